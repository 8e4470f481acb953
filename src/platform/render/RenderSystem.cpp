// Animation and particle steps, drawing, screenshots and presenting.
#include "platform/render/RenderSystem.h"

#include "platform/render/Animator.h"
#include "platform/render/ComponentIndex.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/store/Store.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace lap {

// Runs a frame in an order that matters: motion is stepped before drawing, the scale is chosen
// before the draw that uses it, and screenshots are read before the swap, while the picture is
// still in the back buffer. After a swap the measured work time goes to the scale, which the next
// frame hands to the renderer. A timed capture waits in members until the game time reaches it.
void stepSceneMotion(Engine& engine, float dt) {
    for (Animator* a : ComponentIndex<Animator>::of(engine))
        if (a->enabled && a->objectActive()) a->step(dt);
    for (ParticleEmitter* p : ComponentIndex<ParticleEmitter>::of(engine)) p->step(dt);
}

void RenderSystem::captureAt(std::filesystem::path file, double atSeconds) {
    captureFile_ = std::move(file);
    captureAt_ = atSeconds;
    captured_ = false;
}

void RenderSystem::render(Engine& engine) {
    stepSceneMotion(engine, engine.deltaTime());
    if (window_) renderer_.setViewport(window_->pixelWidth(), window_->pixelHeight());
    // Chosen anew each frame, so a changed setting shows at the next draw. Repeated follow() calls
    // return at once and keep the frames gathered so far.
    if (override_) {
        if (*override_ > 0)
            scale_.fix(*override_);
        else
            scale_.follow();
    } else if (int chosen = engine.store().getInt(RenderScale::kStoreKey); chosen > 0) {
        // A stored 75 gives 0.75; fix() clamps, so 30 gives 0.6.
        scale_.fix(static_cast<float>(chosen) / 100.0f);
    } else {
        scale_.follow();
    }
    renderer_.setRenderScale(scale_.scale());
    renderer_.renderFrame(engine);

    // The slack absorbs rounding: for a mark of 2.0, a run time of 1.9999995 counts as reached.
    if (captureAt_ && !captured_ && engine.runTime() + 1e-6 >= *captureAt_) {
        // Set before saving, so a failed save is not tried again every frame.
        captured_ = true;
        if (!renderer_.saveScreenshot(captureFile_, captureError_) && captureError_.empty())
            captureError_ = "the screenshot could not be saved";
    }
    if (engine.input().keyDown(Key::F3)) renderer_.showDebugLines = !renderer_.showDebugLines;
    if (engine.input().keyDown(Key::F12) && !folder_.empty()) {
        std::time_t now = std::time(nullptr);
        char name[64];
        std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S", std::localtime(&now));
        std::filesystem::path file = folder_ / (std::string(name) + ".png");
        std::error_code ec;
        // Two in one second: the second one gets a number, nothing is overwritten.
        for (int n = 2; std::filesystem::exists(file, ec) && n < 1000; ++n)
            file = folder_ / (std::string(name) + "-" + std::to_string(n) + ".png");
        std::string error;
        if (renderer_.saveScreenshot(file, error))
            std::fprintf(stderr, "lapline: screenshot saved to %s\n", file.string().c_str());
        else
            std::fprintf(stderr, "lapline: the screenshot was not saved: %s\n", error.c_str());
    }
    if (window_ && present_) {
        window_->swap();
        // The frame's work is the time since the last swap less any wait the
        // frame cap added; a display's own wait (vsync) cannot be told apart,
        // which the scale's step-by-step rises allow for.
        const uint64_t now = SDL_GetPerformanceCounter();
        // Zero means no swap yet, so the first frame has no interval to measure.
        if (lastSwap_) {
            const double seconds =
                static_cast<double>(now - lastSwap_) / static_cast<double>(SDL_GetPerformanceFrequency());
            // With 20 ms between swaps and 6 ms waited, 14 ms is judged.
            scale_.frame(seconds - window_->lastWaitSeconds(), Window::kCapSeconds);
        }
        lastSwap_ = now;
    }
}

}  // namespace lap
