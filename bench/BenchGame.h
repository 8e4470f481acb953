// The shipped game as the headless app builds it, for the bench programs that
// play whole races: every type registered, the content's scene list, a store
// in `dataDir` (where a won race keeps its ghost too) and the vehicle package.
#pragma once

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/render/TexturePatterns.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/store/Store.h"
#include "platform/vehicle/GamePhysics.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lap::bench {

struct Game {
    TypeRegistry registry;
    std::unique_ptr<ContentLibrary> library;
    std::unique_ptr<ContentScenes> scenes;
    Store store;
    Engine engine;
    GamePhysics physics;  // after the engine, so it goes first

    explicit Game(const std::filesystem::path& dataDir) {
        Paths::data = dataDir;
        registerGeneratedTextures();
        registerAllTypes(registry);
        library = std::make_unique<ContentLibrary>(LAPLINE_CONTENT_DIR, registry);
        std::vector<ContentError> errors;
        if (!library->loadIndex(errors)) std::fprintf(stderr, "bench: the scene list cannot be read\n");
        scenes = std::make_unique<ContentScenes>(*library);
        store.open(dataDir / "progress.db");
        engine.setStore(&store);
        engine.setSceneSource(scenes.get());
        physics.install(engine);
    }
    ~Game() {
        engine.clearScene();
        physics.uninstall();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
};

}  // namespace lap::bench
