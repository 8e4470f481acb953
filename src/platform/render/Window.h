// The game window and its OpenGL ES 3.0 context (SDL2). Frame pacing: adaptive
// vsync where the driver has it, else vsync, else (or when the driver's vsync
// does not wait) a frame cap that sleeps.
// Works with SDL's offscreen video driver, which needs no display.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace lap {

struct WindowOptions {
    int width = 1280, height = 720;  // window size in screen points
    bool fullscreen = false;
    bool hidden = false;  // tests and benchmarks
    bool vsync = true;    // false: no pacing at all (captures, benchmarks)
    // A desktop OpenGL core context that runs the same ES 3.00 shaders, for
    // benchmarks that read the driver's own statistics counters; falls back to
    // ES 3.0 where there is none.
    bool desktopGl = false;
    std::string title = "Lapline";
};

enum class Pacing { AdaptiveVsync, Vsync, FrameCap, None };

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL's video, opens the window and makes its GL context current.
    bool open(const WindowOptions& options, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Presents the frame, then waits out the rest of the frame when pacing is FrameCap.
    void swap();
    // Seconds the last swap() slept to keep the frame cap (0 for other pacing).
    double lastWaitSeconds() const { return lastWait_; }
    // Seconds from the start of the process to the first picture on screen: a
    // cleared frame that open() presents before any shader is compiled (0 when
    // the system cannot say when the process started).
    double firstFrameSeconds() const { return firstFrame_; }
    Pacing pacing() const { return pacing_; }
    static const char* pacingName(Pacing p);

    // The size of the picture in pixels (may differ from the window's points on high-DPI screens).
    int pixelWidth() const;
    int pixelHeight() const;
    // Window points to picture pixels, for mouse positions.
    float pixelsPerPoint() const;
    // Picture pixels per millimetre of the display the window is on; 0 when the
    // display does not say (SDL's offscreen driver, some virtual displays).
    float pixelsPerMm() const;
    SDL_Window* sdl() const { return window_; }

    static constexpr double kCapSeconds = 1.0 / 60.0;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Pacing pacing_ = Pacing::None;
    uint64_t lastSwap_ = 0;
    double lastWait_ = 0;
    int quickSwaps_ = 0;  // swaps in a row that came faster than a display refreshes
    double firstFrame_ = 0;
    bool ownsVideo_ = false;
};

}  // namespace lap
