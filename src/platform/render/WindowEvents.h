// The input step of a windowed frame: SDL's events (keys, mouse, touch, pads)
// into the engine's input, scaled to the window's picture, and the app going
// to the background or being ended, which saves what progress is pending,
// and the steering by tilt when the player chose it.
// A replay takes its input from the recording: the window then only listens
// for being closed.
#pragma once

#include "platform/core/Engine.h"
#include "platform/render/BackgroundSave.h"

#include <memory>

namespace lap {

class SdlInput;
class Window;

class WindowEvents : public EngineSystem {
public:
    WindowEvents(Window& window, SdlInput& input, bool replaying)
        : window_(window), input_(input), replaying_(replaying) {}
    void input(Engine& engine) override;
    const BackgroundSave* backgroundSave() const { return saver_.get(); }

private:
    Window& window_;
    SdlInput& input_;
    bool replaying_;
    std::unique_ptr<BackgroundSave> saver_;  // from the first frame, on the engine's store
    const GameObject* player_ = nullptr;     // the player's car last frame, to see a race start
    int scene_ = -1;
};

}  // namespace lap
