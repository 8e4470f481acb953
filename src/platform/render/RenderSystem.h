// The render step of the frame in a window: advances animators and particle
// effects by the game delta, draws the frame, takes any screenshot asked for
// (F12, or one at a set game time), then presents it and sets the 3D view's
// resolution scale for the next frame from how long this one took.
#pragma once

#include "platform/core/Engine.h"
#include "platform/render/RenderScale.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lap {

// Moves every animator and particle emitter of the scene by `dt` seconds of game time.
void stepSceneMotion(Engine& engine, float dt);

class RenderSystem : public EngineSystem {
public:
    // `window` may be null (tests drawing without presenting).
    RenderSystem(Renderer& renderer, Window* window) : renderer_(renderer), window_(window) {}

    void render(Engine& engine) override;

    // Saves the first frame drawn at or after game time `atSeconds` to `file`.
    void captureAt(std::filesystem::path file, double atSeconds);
    bool captureDone() const { return captured_; }
    // The result of the timed capture: empty when it worked.
    const std::string& captureError() const { return captureError_; }
    // F12: a screenshot into this folder, named by the time of day.
    void setScreenshotFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    // Presenting off: the picture stays in the back buffer for readPixels().
    void setPresent(bool on) { present_ = on; }

    // A scale from the command line, which wins over the stored choice; 0
    // follows the frame time whatever the store says.
    void overrideScale(float scale) { override_ = scale; }
    const RenderScale& scale() const { return scale_; }

private:
    Renderer& renderer_;
    Window* window_;
    std::filesystem::path captureFile_, folder_;
    std::optional<double> captureAt_;
    bool captured_ = false;
    std::string captureError_;
    bool present_ = true;
    RenderScale scale_;
    std::optional<float> override_;
    uint64_t lastSwap_ = 0;
};

}  // namespace lap
