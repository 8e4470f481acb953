// Command-line flags through CLI11; every error becomes one line and exit code 2.
#include "app/Options.h"

#include "platform/physics/PhysicsWorld.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>

namespace lap {
namespace {

// Every number from outside is finite: NaN passes every comparison and would
// run a loop forever, so it is refused before any range check.
double finiteValue(const std::string& text, bool& ok) {
    // The whole text must be the number: for "1.5x" strtod stops at the x, so end is not the end
    // of the text. Empty text needs its own test, because there end already equals the end. "inf",
    // "nan" and an overflowing "1e999" all parse but fail isfinite. The returned value means
    // something only when ok is true.
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    ok = !text.empty() && end == text.c_str() + text.size() && std::isfinite(v);
    return v;
}

// A CLI11 validator answers with an empty string to accept and with a message to refuse. Options
// with a range attach this one first, so the range check sees only finite numbers.
const CLI::Validator kFinite(
    [](std::string& text) -> std::string {
        bool ok = false;
        finiteValue(text, ok);
        return ok ? std::string() : "\"" + text + "\" is not a finite number";
    },
    "NUMBER");

// A frame longer than the physics goes in one frame would play another game:
// the world would fall behind the game's clock, and checkpoints passed inside a
// frame would go unseen. Such deltas are refused rather than stretched.
// A tiny one (1e-300, a denormal) would never add up to a --seconds limit.
constexpr double kMaxDt = PhysicsWorld::kMaxSubSteps * static_cast<double>(PhysicsWorld::kFixedStep);
// Also the lowest value the window's frame loop clamps real time to.
constexpr double kMinDt = 1e-4;

// Does its own finite check, so --dt needs no other validator. The 1e-9 keeps a rounding
// difference of that size from refusing a value at the upper limit.
const CLI::Validator kFrameDelta(
    [](std::string& text) -> std::string {
        bool ok = false;
        const double v = finiteValue(text, ok);
        if (ok && v >= kMinDt && v <= kMaxDt + 1e-9) return {};
        // to_string writes six decimals, so a limit of 0.1 comes out as "0.100000" and is cut to
        // "0.1".
        return "a frame delta goes from 0.0001 s (a smaller one would take forever to add up) to " +
               std::to_string(kMaxDt).substr(0, 3) + " s (physics advances at most that much a frame), not " + text;
    },
    "SECONDS");

}  // namespace

// CLI11 writes straight into r.options through the references given here. What one flag can show
// by itself is checked during the parse; text with its own format and rules between flags come
// after it. A stop sets exitCode to 0 or more together with the output to print, and runApp goes
// on only when exitCode is still negative.
ParsedOptions parseOptions(int argc, const char* const* argv) {
    ParsedOptions r;
    Options& o = r.options;
    CLI::App app{"Lapline: three-lap races, ramps, a garage of paints, a chase and an endless road."};
    app.set_version_flag("--version", std::string("lapline ") + LAPLINE_VERSION);
    app.add_flag("--headless", o.headless, "Run without window, sound or GL, at a fixed delta, as fast as possible");
    // Kept as text because it may be an index or a name; which one is decided after the parse.
    std::string sceneText;
    auto* scene =
        app.add_option("--scene", sceneText, "Start at this scene: its index, or its name (for example showroom)");
    // Left unset, there is no limit. Zero is accepted and ends the run before its first frame.
    app.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", o.seconds, "Stop after this many seconds of run time")
        ->check(kFinite)
        ->check(CLI::NonNegativeNumber);
    auto* dt = app.add_option("--dt", o.dt, "Frame delta of a headless run, seconds (default 1/60, 0.0001 to 0.1)")
                   ->check(kFrameDelta);
    auto* script = app.add_option("--script", o.script, "Feed input from this script file")->check(CLI::ExistingFile);
    auto* record =
        app.add_option("--record", o.record, "Record the session (its frame deltas, input and start) into this file");
    // The recording brings its own start scene, input and frame deltas, so flags that would set
    // them are refused rather than silently ignored.
    app.add_option("--replay", o.replay, "Play back a session recorded with --record, to the same trace")
        ->check(CLI::ExistingFile)
        ->excludes(script)
        ->excludes(record)
        ->excludes(scene)
        ->excludes(dt);
    app.add_flag("--trace", o.trace, "Print one line per event to stdout");
    app.add_option("--data-dir", o.dataDir, "Where progress is saved (default $XDG_DATA_HOME/lapline)");
    app.add_option("--content", o.contentDir, "The content folder (default: the one shipped with the build)")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--check-content", o.checkContent, "Load every scene and template, report every problem, exit");
    auto* fs = app.add_flag("--fullscreen", o.fullscreen, "Open the window full screen");
    // The value is not passed on, since a window is already the default; the flag serves to
    // conflict with --fullscreen.
    bool windowed = false;
    app.add_flag("--windowed", windowed, "Open a window (the default)")->excludes(fs);
    std::string size;
    app.add_option("--size", size, "Window size WxH (default 1280x720)");
    app.add_option("--screenshot", o.screenshot, "Save a screenshot to this file at --at seconds, then quit");
    app.add_option("--at", o.screenshotAt,
                   "Run time of the --screenshot, seconds (like script times, it runs on through a pause)")
        ->check(kFinite)
        ->check(CLI::NonNegativeNumber);
    app.add_option("--ads", o.ads, "Ad service: house or none")->check(CLI::IsMember({"house", "none"}));
    app.add_flag("--touch", o.touch, "Show the on-screen driving controls");
    app.add_option("--stats-every", o.statsEvery,
                   "Print object, sequence and memory counts every S seconds (in a window also fps and frame times)")
        ->check(kFinite)
        ->check(CLI::Range(0.01, 1e9));
    std::string renderScale;
    app.add_option("--render-scale", renderScale,
                   "The 3D view's resolution: auto (follows the frame time) or a share from 0.6 to 1");
    // The help and version exceptions derive from ParseError in CLI11, so they must be caught
    // before it. Otherwise --help would end as an error with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        r.exitCode = 0;
        r.output = app.help();
        return r;
    } catch (const CLI::CallForVersion&) {
        r.exitCode = 0;
        r.output = std::string("lapline ") + LAPLINE_VERSION + "\n";
        return r;
    } catch (const CLI::ParseError& e) {
        r.exitCode = 2;
        r.output = std::string("lapline: ") + e.what() + " (see --help)\n";
        return r;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // Exactly three conversions must succeed: "1280x720" gives 3, "1280x" gives 2, and
        // "1280x720p" gives 4 because the p lands in extra. The count is tested first, so the
        // separator and the ranges are looked at only when all three were read.
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 160 ||
            h < 120 || w > 16384 || h > 16384) {
            r.exitCode = 2;
            r.output = "lapline: --size must be WIDTHxHEIGHT, for example 1280x720 (see --help)\n";
            return r;
        }
        o.width = w;
        o.height = h;
    }
    if (!sceneText.empty()) {
        // Nine digits at most keeps stoi within an int. A longer run of digits is not an index but
        // still fits the name pattern, so it is looked up as a name. Whether the scene exists is
        // checked in runApp, once the scene list is loaded.
        bool digits = sceneText.size() <= 9 && sceneText.find_first_not_of("0123456789") == std::string::npos;
        bool name = sceneText.size() <= 100 &&
                    sceneText.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") ==
                        std::string::npos;
        if (digits) {
            o.scene = std::stoi(sceneText);
        } else if (name) {
            o.sceneName = sceneText;
        } else {
            r.exitCode = 2;
            r.output = "lapline: --scene takes a scene index or a scene name such as showroom (see --help)\n";
            return r;
        }
    }
    if (!renderScale.empty()) {
        // "auto" skips the number check and stores 0. That differs from leaving the flag out: the
        // option is then set, so the window layer passes 0 to overrideScale even for a screenshot,
        // which would otherwise get 1.
        bool ok = renderScale == "auto";
        double v = 0;
        if (!ok) {
            v = finiteValue(renderScale, ok);
            ok = ok && v >= 0.6 && v <= 1.0;
        }
        if (!ok) {
            r.exitCode = 2;
            r.output = "lapline: --render-scale takes auto or a number from 0.6 to 1 (see --help)\n";
            return r;
        }
        o.renderScale = v;
    }
    // The time is filled in only when a screenshot is asked for, so the later test for --at
    // without --screenshot still catches a time the user typed.
    if (!o.screenshot.empty() && !o.screenshotAt) o.screenshotAt = 0.0;
    if (o.headless && !o.screenshot.empty()) {
        r.exitCode = 2;
        r.output =
            "lapline: --screenshot needs the window; drop --headless (SDL_VIDEODRIVER=offscreen needs no display)\n";
        return r;
    }
    if (o.screenshotAt && o.screenshot.empty()) {
        r.exitCode = 2;
        r.output = "lapline: --at needs --screenshot FILE (see --help)\n";
        return r;
    }
    // A screenshot run steps 1/60 s a frame.
    const bool pastSeconds = o.screenshotAt && o.seconds && *o.screenshotAt > *o.seconds;
    // With --frames 60 the run reaches 1 s, so --at 1 passes and --at 1.1 is refused. The 1e-9
    // absorbs rounding in the division. The 60 must match the fixed step WindowLayer::run uses for
    // captures.
    const bool pastFrames =
        o.screenshotAt && o.frames && *o.screenshotAt > static_cast<double>(*o.frames) / 60.0 + 1e-9;
    if (pastSeconds || pastFrames) {
        r.exitCode = 2;
        r.output =
            "lapline: --at is after the end of the run set by --seconds or --frames, so no screenshot would be taken\n";
        return r;
    }
    return r;
}

}  // namespace lap
