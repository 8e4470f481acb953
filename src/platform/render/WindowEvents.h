// The input step of a windowed frame: SDL's events (keys, mouse, touch, pads)
// into the engine's input, scaled to the window's picture, and the app going
// to the background or being ended, which saves what progress is pending.
#pragma once

#include "platform/core/Engine.h"

namespace lap {

class SdlInput;
class Window;

class WindowEvents : public EngineSystem {
public:
    WindowEvents(Window& window, SdlInput& input) : window_(window), input_(input) {}
    void input(Engine& engine) override;

private:
    Window& window_;
    SdlInput& input_;
};

}  // namespace lap
