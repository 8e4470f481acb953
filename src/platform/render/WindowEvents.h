// The input step of a windowed frame: SDL's events (keys, mouse, touch, pads)
// into the engine's input, scaled to the window's picture, and the app going
// to the background or being ended, which saves what progress is pending.
// A replay takes its input from the recording: the window then only listens
// for being closed.
#pragma once

#include "platform/core/Engine.h"

namespace lap {

class SdlInput;
class Window;

class WindowEvents : public EngineSystem {
public:
    WindowEvents(Window& window, SdlInput& input, bool replaying)
        : window_(window), input_(input), replaying_(replaying) {}
    void input(Engine& engine) override;

private:
    Window& window_;
    SdlInput& input_;
    bool replaying_;
};

}  // namespace lap
