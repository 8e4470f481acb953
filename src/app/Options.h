// The command line, parsed and checked before anything else happens, so a bad
// flag never touches the store.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lap {

struct Options {
    bool headless = false;
    int scene = 0;
    std::string sceneName;  // --scene by name ("showroom"): resolved once the scene list is read
    std::optional<long long> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 60.0;
    std::string script;
    std::string record;  // write the session's recording here
    std::string replay;  // play this recording back instead of taking input
    bool trace = false;
    std::string dataDir;
    std::string contentDir;
    bool checkContent = false;
    // Window and platform flags (ignored headless, where no window opens).
    bool fullscreen = false;
    int width = 1280, height = 720;
    std::string screenshot;
    std::optional<double> screenshotAt;
    std::string ads = "house";
    bool touch = false;
    // The 3D view's resolution scale, 0.6 to 1; 0 follows the frame time (--render-scale auto).
    std::optional<double> renderScale;
    // Print a "stats" line every this many seconds of run time (soak runs); a
    // window adds its frame figures, one line each.
    std::optional<double> statsEvery;
};

struct ParsedOptions {
    Options options;
    int exitCode = -1;   // >= 0: stop now with this code (help, version, bad flag)
    std::string output;  // what to print before stopping (stdout for 0, stderr otherwise)
};

ParsedOptions parseOptions(int argc, const char* const* argv);

}  // namespace lap
