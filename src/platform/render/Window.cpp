// Window creation through SDL2 with an ES 3.0 context, and frame pacing.
#include "platform/render/Window.h"

#include "platform/render/Gl.h"
#include "platform/render/QuietStderr.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace lap {

namespace {
// Seconds since the process started, from the kernel's record of it (ticks of
// 1/100 s on Linux and Android); 0 where there is no /proc.
double processAgeSeconds() {
#if defined(__linux__)
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char buf[1024] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // The name in brackets may hold spaces: fields count from its closing bracket.
    const char* p = std::strrchr(buf, ')');
    if (!p) return 0;
    unsigned long long start = 0;
    // After ")": state is field 3; starttime is field 22.
    if (std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &start) != 1)
        return 0;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    double age =
        static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - static_cast<double>(start) / ticks;
    return age > 0 ? age : 0;
#else
    return 0;
#endif
}
}  // namespace

Window::~Window() { close(); }

const char* Window::pacingName(Pacing p) {
    switch (p) {
        case Pacing::AdaptiveVsync:
            return "adaptive vsync";
        case Pacing::Vsync:
            return "vsync";
        case Pacing::FrameCap:
            return "60 fps cap";
        case Pacing::None:
            return "none";
    }
    return "?";
}

bool Window::open(const WindowOptions& o, std::string& error) {
    close();
#if defined(__linux__) && !defined(__ANDROID__)
    // Mesa: run the GL driver on its own thread, as phone drivers do, so the
    // game thread only queues its calls. A value set by the user wins.
    setenv("mesa_glthread", "true", 0);
#endif
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("the video system cannot start: ") + SDL_GetError();
        return false;
    }
    ownsVideo_ = true;
    // SDL falls back to drawing offscreen when there is no display at all; a
    // game nobody can see is a fault unless that was asked for.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0 && !(asked && SDL_strcmp(asked, "offscreen") == 0)) {
        error = "no display is available (SDL_VIDEODRIVER=offscreen draws without one)";
        close();
        return false;
    }
    // SDL unloads the GL driver with the last GL window; keep it loaded for
    // the run, so a window opened again later does not load it afresh.
    static const bool driverPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverPinned;
    auto profile = [](bool desktop) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            desktop ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, desktop ? 4 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desktop ? 5 : 0);
    };
    profile(o.desktopGl);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        error = std::string("the window cannot open: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_ && o.desktopGl) {
        profile(false);
        context_ = SDL_GL_CreateContext(window_);
    }
    profile(false);  // the next window is the game's again
    if (!context_) {
        error = std::string("OpenGL ES 3.0 is not available: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    if (epoxy_gl_version() < 30) {
        error = "the graphics driver offers no OpenGL ES 3.0";
        close();
        return false;
    }
    // A picture at once, before shaders compile and the scene loads: the
    // window shows the game's dark backdrop instead of garbage or nothing.
    glClearColor(0.05f, 0.07f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
    if (firstFrame_ == 0) firstFrame_ = processAgeSeconds();
    if (!o.vsync) {
        SDL_GL_SetSwapInterval(0);
        pacing_ = Pacing::None;
    } else if (SDL_GL_SetSwapInterval(-1) == 0) {
        pacing_ = Pacing::AdaptiveVsync;
    } else if (SDL_GL_SetSwapInterval(1) == 0) {
        pacing_ = Pacing::Vsync;
    } else {
        SDL_GL_SetSwapInterval(0);
        pacing_ = Pacing::FrameCap;
    }
    lastSwap_ = SDL_GetPerformanceCounter();
    return true;
}

void Window::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // SDL's video stays up for the rest of the run: quitting it unloads the GL
    // driver, and a window opened again later (tests, a new display) reloads it.
    ownsVideo_ = false;
}

void Window::swap() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    lastWait_ = 0;
    if (pacing_ == Pacing::Vsync || pacing_ == Pacing::AdaptiveVsync) {
        // A driver may take the swap interval and not wait (SDL's offscreen
        // driver, some virtual displays): frames then run by the thousand a
        // second and queue up in the GL driver. Swaps that keep coming faster
        // than any display refreshes mean the cap has to do the pacing.
        const double since = static_cast<double>(SDL_GetPerformanceCounter() - lastSwap_) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        quickSwaps_ = since < 0.0035 ? quickSwaps_ + 1 : 0;
        if (quickSwaps_ >= 30) pacing_ = Pacing::FrameCap;
    }
    if (pacing_ == Pacing::FrameCap) {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastSwap_) / freq;
        double left = kCapSeconds - elapsed;
        if (left > 0) lastWait_ = left;
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
        while (static_cast<double>(SDL_GetPerformanceCounter() - lastSwap_) / freq < kCapSeconds) {}
    }
    lastSwap_ = SDL_GetPerformanceCounter();
}

int Window::pixelWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

float Window::pixelsPerMm() const {
    float dpi = 0;
    if (!window_ || SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr) != 0) return 0;
    // Below 50 or above 1000 dots an inch a display is guessing, not measuring.
    return dpi >= 50 && dpi <= 1000 ? dpi / 25.4f : 0;
}

float Window::pixelsPerPoint() const {
    if (!window_) return 1;
    int pw = 0, ph = 0, w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &w, &h);
    return w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
}

}  // namespace lap
