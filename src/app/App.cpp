// Start-up order matters for "nothing lost": flags, script and content are all
// checked before the store is opened, so a mistake there never writes progress.
#include "app/App.h"

#include "app/AdPresenter.h"
#include "app/ContentChecks.h"
#include "app/Replay.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/StatusNotice.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/FrameStats.h"
#include "platform/core/Paths.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/GamePhysics.h"
#include "state/SceneIndex.h"

#include "platform/audio/AudioSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowEvents.h"
#include "platform/render/TexturePatterns.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <fstream>
#include <iostream>
#include <sstream>

namespace lap {
namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "lapline: %s\n", message.c_str());
    return 2;
}

void printStats(const Engine& engine, double runTime);
void printFrameFigures(const FrameFigures& f, double firstFrameSeconds);
std::string frameFiguresNote(const FrameFigures& f);

// --- the window ------------------------------------------------------------------
// Everything a windowed run adds to the engine: the window and its GL context,
// SDL events (keys, mouse, touch, pads), the UI, rendering and sound.

class WindowLayer {
public:
    // Opens the window, GL, input, UI and sound and joins them to the engine.
    bool open(Engine& engine, UiSystem& ui, const Options& opt, std::string& error) {
        engine_ = &engine;
        WindowOptions wo;
        wo.width = opt.width;
        wo.height = opt.height;
        wo.fullscreen = opt.fullscreen;
        // A capture runs as fast as it can; play is paced to the display.
        wo.vsync = opt.screenshot.empty();
        if (!window_.open(wo, error)) return false;
        if (!renderer_.init(error)) return false;
        input_.start();
        const bool replaying = !opt.replay.empty();
        events_ = std::make_unique<WindowEvents>(window_, input_, replaying);
        ui_ = &ui;
        if (!replaying) ui.setPointers(&input_.pointers());
        ui.setTouchControlsForced(opt.touch);
        ui.setPixelsPerMm(window_.pixelsPerMm());
        renderer_.addLayer(&ui);
        render_ = std::make_unique<RenderSystem>(renderer_, &window_);
        render_->setScreenshotFolder(Paths::data);
        if (!opt.screenshot.empty()) render_->captureAt(opt.screenshot, opt.screenshotAt.value_or(0.0));
        // A capture is the same picture on every machine: full scale unless asked.
        if (opt.renderScale)
            render_->overrideScale(static_cast<float>(*opt.renderScale));
        else if (!opt.screenshot.empty())
            render_->overrideScale(1.0f);
        audio_.open();  // no device: silent
        engine.addSystem(events_.get());
        engine.addSystem(render_.get());
        engine.addSystem(&audio_);
        return true;
    }

    // The frame loop: real time between frames in whole microseconds, clamped
    // to 0.1 s so that a stall cannot launch a car; a --screenshot run steps
    // 1/60 s exactly so the picture at its time is the same on every machine;
    // a replay steps the deltas it recorded.
    int run(const Options& opt, ReplayPlayer* replay, std::string& error) {
        Engine& engine = *engine_;
        const bool capture = !opt.screenshot.empty();
        auto last = std::chrono::steady_clock::now();
        double nextStats = 0, nextNote = 0;
        long long frames = 0;
        bool figuresShown = false;
        while (!engine.quitRequested() && !(replay && replay->done())) {
            if (opt.frames && frames >= *opt.frames) break;
            if (opt.seconds && engine.runTime() + 1e-9 >= *opt.seconds) break;
            const auto now = std::chrono::steady_clock::now();
            const double real = std::chrono::duration<double>(now - last).count();
            last = now;
            if (frames > 0) frameStats_.add(real);  // the first one only measures the set-up
            float delta =
                capture ? 1.0f / 60.0f : static_cast<float>(std::round(std::clamp(real, 1e-4, 0.1) * 1e6) / 1e6);
            if (replay) delta = replay->delta();
            engine.frame(delta);
            ++frames;
            const double runTime = engine.runTime();
            // F3 shows the frame figures with the diagnostic rays, a few times a second.
            if (engine.input().keyDown(Key::F3)) {
                figuresShown = !figuresShown;
                nextNote = runTime;
                if (!figuresShown) ui_->setCornerNote("");
            }
            if (figuresShown && runTime + 1e-9 >= nextNote) {
                ui_->setCornerNote(frameFiguresNote(frameStats_.figures()));
                nextNote = runTime + 0.25;
            }
            if (opt.statsEvery && runTime + 1e-9 >= nextStats) {
                printStats(engine, runTime);
                printFrameFigures(frameStats_.figures(), window_.firstFrameSeconds());
                nextStats += *opt.statsEvery;
            }
            if (capture && render_->captureDone()) {
                if (!render_->captureError().empty()) {
                    error = render_->captureError();
                    return 1;
                }
                std::fprintf(stderr, "lapline: screenshot saved to %s\n", opt.screenshot.c_str());
                break;
            }
        }
        if (capture && !render_->captureDone()) {
            char at[64];
            std::snprintf(at, sizeof at, "%.3f s", engine.runTime());
            error = std::string("the game ended at ") + at + ", before the --at time, so no screenshot was taken";
            return 1;
        }
        return 0;
    }

    // Leaves the engine: the scene goes first, while the systems still listen.
    void close() {
        if (!engine_) return;
        engine_->clearScene();
        for (EngineSystem* s : {static_cast<EngineSystem*>(events_.get()), static_cast<EngineSystem*>(render_.get()),
                                static_cast<EngineSystem*>(&audio_)})
            if (s) engine_->removeSystem(s);
        if (ui_) {
            renderer_.removeLayer(ui_);
            ui_->releaseGraphics();
            ui_->setPointers(nullptr);
        }
        renderer_.shutdown();
        window_.close();
        engine_ = nullptr;
    }
    ~WindowLayer() { close(); }

private:
    Engine* engine_ = nullptr;
    Window window_;
    Renderer renderer_;
    SdlInput input_;
    UiSystem* ui_ = nullptr;
    std::unique_ptr<WindowEvents> events_;
    std::unique_ptr<RenderSystem> render_;
    AudioSystem audio_;
    FrameStats frameStats_;  // real frame times, for F3 and --stats-every
};

// `--scene showroom`: the index of the scene list entry of that name, or -1.
int sceneByName(const ContentLibrary& library, const std::string& name) {
    for (int i = 0; i < library.sceneCount(); ++i)
        if (library.sceneName(i) == name) return i;
    return -1;
}

// Names the renderer makes in code ("particle", "shadow"...) count as
// textures for the scene loader.
void registerGeneratedContent() { registerGeneratedTextures(); }

// "stats <run seconds> objects <n> sequences <n> rss_kb <n>", for soak runs.
void printStats(const Engine& engine, double runTime) {
    long rssKb = -1;
#ifdef __linux__
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        long pages = 0, resident = 0;
        if (std::fscanf(f, "%ld %ld", &pages, &resident) == 2) rssKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
        std::fclose(f);
    }
#endif
    std::printf("stats %.1f objects %zu sequences %zu rss_kb %ld\n", runTime, engine.objectCount(),
                engine.liveSequences(), rssKb);
    std::fflush(stdout);
}

// A window's frame figures after its "stats" line, one "<name> <value>" line
// each; first-frame-ms is the time from the start of the process to the first
// picture on screen.
void printFrameFigures(const FrameFigures& f, double firstFrameSeconds) {
    std::printf("fps %.1f\n", f.fps);
    std::printf("frame-ms-median %.2f\n", f.medianMs);
    std::printf("frame-ms-p99 %.2f\n", f.p99Ms);
    std::printf("first-frame-ms %.0f\n", firstFrameSeconds * 1000);
    std::fflush(stdout);
}

std::string frameFiguresNote(const FrameFigures& f) {
    char line[96];
    std::snprintf(line, sizeof line, "%.1f fps   frame %.1f ms median, %.1f ms p99", f.fps, f.medianMs, f.p99Ms);
    return line;
}

}  // namespace

int runApp(int argc, const char* const* argv) {
    ParsedOptions parsed = parseOptions(argc, argv);
    if (parsed.exitCode >= 0) {
        std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const Options& opt = parsed.options;

    Paths::content =
        opt.contentDir.empty() ? std::filesystem::path(LAPLINE_CONTENT_DIR) : std::filesystem::path(opt.contentDir);
    Paths::data = opt.dataDir.empty() ? Paths::defaultDataDir() : std::filesystem::path(opt.dataDir);
    Paths::dataReadOnly = !opt.replay.empty();

    registerGeneratedContent();
    TypeRegistry registry;
    registerAllTypes(registry);
    ContentLibrary library(Paths::content, registry);
    library.setRules(gameContentRules());

    if (opt.checkContent) {
        auto errors = library.checkAll();
        for (auto& e : errors) std::printf("%s\n", e.text().c_str());
        if (errors.empty()) std::printf("content: %d scenes, no problems\n", library.sceneCount());
        return errors.empty() ? 0 : 1;
    }

    std::vector<ScriptCommand> commands;
    if (!opt.script.empty()) {
        std::string text;
        std::string why;
        if (!readWholeFile(opt.script, 16u << 20, text, why)) return fail("the script cannot be used: " + why);
        ScriptParse p = parseScript(text);
        if (!p.error.empty()) return fail(opt.script + ": " + p.error);
        commands = std::move(p.commands);
    }

    // A replay is read whole, and refused at its first wrong line, before anything runs.
    Recording recording;
    const bool replaying = !opt.replay.empty();
    if (replaying) {
        std::string text, why;
        if (!readWholeFile(opt.replay, 256u << 20, text, why)) return fail("the replay cannot be used: " + why);
        if (!parseRecording(text, LAPLINE_VERSION, recording, why)) return fail(opt.replay + " is refused: " + why);
    }

    std::vector<ContentError> indexErrors;
    if (!library.loadIndex(indexErrors)) {
        return fail(indexErrors.empty() ? "the scene list cannot be read" : indexErrors.front().text());
    }
    if (library.sceneCount() == 0)
        return fail("scenes/index.json lists no scenes; the game needs at least one to start");
    if (!opt.sceneName.empty()) {
        int found = sceneByName(library, opt.sceneName);
        if (found < 0) return fail("there is no scene named " + opt.sceneName + " in scenes/index.json");
        parsed.options.scene = found;
    }
    std::string contentPrint;
    if (replaying || !opt.record.empty()) contentPrint = contentFingerprint(Paths::content);
    if (replaying) {
        if (recording.content != contentPrint)
            return fail(opt.replay +
                        " is refused: it was recorded with other scenes and templates than this game's, and a replay "
                        "plays only on the content that recorded it");
        parsed.options.scene = recording.scene;
        if (!recording.ended)
            std::fprintf(stderr,
                         "lapline: %s has no end line (the session stopped without closing it); its %zu frames play\n",
                         opt.replay.c_str(), recording.frames.size());
    }
    if (opt.scene >= library.sceneCount())
        return fail("there is no scene " + std::to_string(opt.scene) + "; the game has " +
                    std::to_string(library.sceneCount()) + " (0 to " + std::to_string(library.sceneCount() - 1) + ")");

    Engine engine;
    ContentScenes scenes(library);
    engine.setSceneSource(&scenes);
    if (opt.trace) {
        engine.setTraceSink([](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        });
    } else {
        engine.setLogSink([](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        });
    }

    Recorder recorder;
    if (!opt.record.empty()) {
        std::string why;
        if (!recorder.open(opt.record, why)) return fail("the session cannot be recorded: " + why);
    }

    // A replay plays on a copy of the progress it recorded, in memory: the
    // player's own store is never opened, let alone written.
    Store store;
    if (replaying) {
        for (const ReplayKey& k : recording.store) {
            if (k.isFloat)
                store.setFloat(k.key, k.f);
            else
                store.setInt(k.key, k.i);
        }
    } else {
        store.open(Paths::data / "progress.db");
    }
    if (opt.trace)
        store.setChangeListener([&engine](std::string_view key, std::string_view value) {
            std::string ev = "store ";
            ev += key;
            ev += ' ';
            ev += value;
            engine.trace(ev);
        });
    engine.setStore(&store);

    ScriptPlayer player(std::move(commands));
    engine.addSystem(&player);
    std::unique_ptr<ReplayPlayer> replayer;
    if (replaying) {
        replayer = std::make_unique<ReplayPlayer>(recording);
        engine.addSystem(replayer.get());
    }
    GamePhysics physics;  // declared after the engine, so it goes first
    physics.install(engine);
    physics.vehicles().setSpeedTrace(opt.trace);

    // The ad buttons find it with engine.system<AdService>(). No window yet: a
    // house ad is a trace line until the UI layer calls setWindowed(true) and draws its card.
    std::unique_ptr<AdService> ads = makeAdService(opt.ads, engine, /*windowed=*/false);
    if (ads) engine.addSystem(ads.get());

    // The UI runs headless too (layout and the overlay), drawing only in a window.
    // It joins after the window's event step, which fills the pointers it reads.
    UiSystem ui;
    std::string error;
    WindowLayer window;
    if (!opt.headless && !window.open(engine, ui, opt, error)) {
        window.close();
        store.flush();
        return fail("the game window cannot open (" + error +
                    "); run with --headless, or set SDL_VIDEODRIVER=offscreen for screenshots");
    }
    engine.addSystem(&ui);
    StatusNotice notice(store, ui);
    engine.addSystem(&notice);

    // A scene that cannot be loaded during play brings the player back to the
    // title with one line on screen and in the log; an empty world has no way out.
    bool cannotGoOn = false;
    engine.setSceneLoadFailed([&](int index, const std::string& why) {
        std::string back;
        if (index != scenes::Title) {
            engine.log("Scene " + std::to_string(index) + " could not be loaded (" + why +
                       "), so the game goes back to the title.");
            if (engine.loadSceneNow(scenes::Title, back)) {
                notice.flash("Scene " + std::to_string(index) + " could not be loaded: back to the title");
                return;
            }
        }
        std::fprintf(stderr,
                     "lapline: scene %d cannot be loaded (%s) and the title cannot be reached; the game stops.\n",
                     index, (back.empty() ? why : back).c_str());
        cannotGoOn = true;
        engine.quit();
    });
    // In a window our own ads are cards on screen rather than trace lines.
    std::unique_ptr<AdPresenter> adCards;
    // A replay shows none: a card's close button is the viewer's, not the session's.
    if (auto* house = dynamic_cast<HouseAdService*>(ads.get()); house && !opt.headless && !replaying) {
        house->setWindowed(true);
        adCards = std::make_unique<AdPresenter>(*house, ui);
        engine.addSystem(adCards.get());
    }

    // Last of all, so that it sees what every other system did to the input.
    if (!opt.record.empty()) {
        recorder.begin(engine, store, contentPrint, opt.scene, !opt.headless);
        engine.addSystem(&recorder);
    }

    if (!engine.loadSceneNow(opt.scene, error)) {
        window.close();
        store.flush();
        return fail("scene " + std::to_string(opt.scene) + " cannot be loaded: " + error);
    }

    int code = 0;
    if (!opt.headless) {
        code = window.run(opt, replayer.get(), error);
        if (code != 0) std::fprintf(stderr, "lapline: %s\n", error.c_str());
        window.close();
    } else {
        const float dt = static_cast<float>(opt.dt);
        double nextStats = 0;
        long long frames = 0;
        while (!engine.quitRequested() && !(replayer && replayer->done())) {
            if (opt.frames && frames >= *opt.frames) break;
            if (opt.seconds && engine.runTime() + 1e-9 >= *opt.seconds) break;
            engine.frame(replayer ? replayer->delta() : dt);
            // A finished frame's trace is out before the next begins: a run killed
            // mid-frame leaves the trace of every frame it completed (and saved).
            if (opt.trace) std::fflush(stdout);
            ++frames;
            const double runTime = engine.runTime();
            if (opt.statsEvery && runTime + 1e-9 >= nextStats) {
                printStats(engine, runTime);
                nextStats += *opt.statsEvery;
            }
        }
    }
    if (!opt.record.empty()) {
        engine.removeSystem(&recorder);
        std::string why;
        if (!recorder.finish(why)) {
            std::fprintf(stderr, "lapline: %s\n", why.c_str());
            if (code == 0) code = 1;
        }
    }
    if (replayer) {
        std::string astray = replayer->wentAstray();
        const bool cut = opt.headless && !opt.frames && !opt.seconds && !replayer->done();
        if (astray.empty() && cut)
            astray = "the game stopped after frame " + std::to_string(replayer->framesPlayed()) + " of " +
                     std::to_string(recording.frames.size());
        if (!astray.empty()) {
            std::fprintf(stderr, "lapline: the replay went another way than the session it recorded: %s\n",
                         astray.c_str());
            if (code == 0) code = 1;
        }
    }
    engine.clearScene();
    if (adCards) engine.removeSystem(adCards.get());
    engine.removeSystem(&notice);
    engine.removeSystem(&ui);
    store.flush();
    std::fflush(stdout);
    return cannotGoOn && code == 0 ? 1 : code;
}

}  // namespace lap
