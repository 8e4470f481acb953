// Start-up order matters for "nothing lost": flags, script and content are all
// checked before the store is opened, so a mistake there never writes progress.
#include "app/App.h"

#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/store/Store.h"
#include "platform/vehicle/GamePhysics.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace lap {
namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "lapline: %s\n", message.c_str());
    return 2;
}

bool readFile(const std::string& path, std::string& out, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buf;
    buf << in.rdbuf();
    out = buf.str();
    return out.size() <= limit;
}

}  // namespace

int runApp(int argc, const char* const* argv) {
    ParsedOptions parsed = parseOptions(argc, argv);
    if (parsed.exitCode >= 0) {
        std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const Options& opt = parsed.options;

    Paths::content = opt.contentDir.empty() ? std::filesystem::path(LAPLINE_CONTENT_DIR) : std::filesystem::path(opt.contentDir);
    Paths::data = opt.dataDir.empty() ? Paths::defaultDataDir() : std::filesystem::path(opt.dataDir);

    TypeRegistry registry;
    registerAllTypes(registry);
    ContentLibrary library(Paths::content, registry);

    if (opt.checkContent) {
        auto errors = library.checkAll();
        for (auto& e : errors) std::printf("%s\n", e.text().c_str());
        if (errors.empty()) std::printf("content: %d scenes, no problems\n", library.sceneCount());
        return errors.empty() ? 0 : 1;
    }

    std::vector<ScriptCommand> commands;
    if (!opt.script.empty()) {
        std::string text;
        if (!readFile(opt.script, text, 16u << 20)) return fail("cannot read the script " + opt.script);
        ScriptParse p = parseScript(text);
        if (!p.error.empty()) return fail(opt.script + ": " + p.error);
        commands = std::move(p.commands);
    }

    std::vector<ContentError> indexErrors;
    if (!library.loadIndex(indexErrors)) {
        return fail(indexErrors.empty() ? "the scene list cannot be read" : indexErrors.front().text());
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

    Store store;
    store.open(Paths::data / "progress.db");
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
    GamePhysics physics;  // declared after the engine, so it goes first
    physics.install(engine);
    physics.vehicles().setSpeedTrace(opt.trace);

    // The ad buttons find it with engine.system<AdService>(). No window yet: a
    // house ad is a trace line until the UI layer calls setWindowed(true) and draws its card.
    std::unique_ptr<AdService> ads = makeAdService(opt.ads, engine, /*windowed=*/false);
    if (ads) engine.addSystem(ads.get());

    if (!opt.headless)
        std::fprintf(stderr, "lapline: this build has no window yet; running headless.\n");

    std::string error;
    if (!engine.loadSceneNow(opt.scene, error)) {
        store.flush();
        return fail("scene " + std::to_string(opt.scene) + " cannot be loaded: " + error);
    }

    const float dt = static_cast<float>(opt.dt);
    double runTime = 0;
    long long frames = 0;
    while (!engine.quitRequested()) {
        if (opt.frames && frames >= *opt.frames) break;
        if (opt.seconds && runTime + 1e-9 >= *opt.seconds) break;
        engine.frame(dt);
        ++frames;
        runTime += dt;
    }
    engine.clearScene();
    store.flush();
    std::fflush(stdout);
    return 0;
}

}  // namespace lap
