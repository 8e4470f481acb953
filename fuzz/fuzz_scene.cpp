// Feeds arbitrary bytes to the scene loader as a scene file, with the shipped
// templates and every real component type available to it.
#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/scene/ContentLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static lap::TypeRegistry* registry = [] {
        auto* r = new lap::TypeRegistry;
        lap::registerAllTypes(*r);
        return r;
    }();
    lap::ContentLibrary library(LAPLINE_CONTENT_DIR, *registry);
    lap::Engine engine;
    std::vector<lap::ContentError> errors;
    library.buildSceneText("fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size), engine, errors);
    for (auto& e : errors) (void)e.text();
    // A scene that loaded must also run a few frames.
    if (errors.empty())
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
    return 0;
}
