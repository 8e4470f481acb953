// How long a frame takes to draw: the showroom plus 300 extra meshes and 30 UI
// elements (one label changing every frame) at 1280x720, offscreen. Reports the
// median whole frame (game step, drawing, GPU finish, present) and the CPU time
// of building and submitting it, and the ratio of that CPU time to a 60 fps
// frame budget.
#include "app/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TexturePatterns.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>
#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace lap {
namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double wallSeconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// The render step with a stopwatch on the CPU part.
class TimedRender : public EngineSystem {
public:
    TimedRender(Renderer& r, Window& w) : renderer(r), window(w) {}
    void render(Engine& engine) override {
        double t0 = threadSeconds();
        stepSceneMotion(engine, engine.deltaTime());
        renderer.setViewport(window.pixelWidth(), window.pixelHeight());
        renderer.renderFrame(engine);
        cpu.push_back(threadSeconds() - t0);
        glFinish();
        window.swap();
    }
    Renderer& renderer;
    Window& window;
    std::vector<double> cpu;
};

struct Scene {
    Window window;
    Renderer renderer;
    UiSystem ui;
    Engine engine;
    TypeRegistry registry;
    std::unique_ptr<TimedRender> timed;
    Text* speed = nullptr;
    bool ok = false;

    Scene() {
        std::string error;
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        if (!window.open(o, error) || !renderer.init(error)) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return;
        }
        Paths::content = LAPLINE_CONTENT_DIR;
        registerGeneratedTextures();
        registerAllTypes(registry);
        ContentLibrary lib(LAPLINE_CONTENT_DIR, registry);
        std::vector<ContentError> errs;
        if (!lib.buildSceneFile("scenes/showroom.json", engine, errs)) {
            std::fprintf(stderr, "render_bench: %s\n", errs.empty() ? "showroom failed" : errs[0].text().c_str());
            return;
        }
        // 300 meshes along the road ahead of the camera, a mix of shapes and textures.
        const char* meshes[] = {"box", "cylinder", "sphere", "wedge", "wheel"};
        const char* textures[] = {"checker", "stripes", "grid", "", "noise"};
        for (int i = 0; i < 300; ++i) {
            GameObject* g = engine.createObject("Extra" + std::to_string(i));
            float side = (i % 2 ? 1.0f : -1.0f) * (9.0f + static_cast<float>((i * 7) % 13));
            g->transform().setPosition({4.0f + static_cast<float>(i) * 0.6f, 0.6f + static_cast<float>(i % 3), side});
            g->transform().setLocalScale(Vec3(0.8f + static_cast<float>(i % 4) * 0.3f));
            auto* r = g->addComponent<MeshRenderer>();
            r->mesh = meshes[i % 5];
            r->material.mainTexture = {textures[(i / 5) % 5]};
            r->material.color = Color{0.3f + static_cast<float>(i % 7) * 0.1f, 0.5f, 0.9f - static_cast<float>(i % 5) * 0.1f, 1};
        }
        // 30 UI elements: 20 images (10 of them filled bars) and 10 labels.
        GameObject* hud = engine.createObject("Hud");
        for (int i = 0; i < 30; ++i) {
            GameObject* e = engine.createObject("Ui" + std::to_string(i), hud);
            auto* rt = e->addComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0, 0};
            rt->pivot = {0, 0};
            rt->offset = {20.0f + static_cast<float>(i % 6) * 200, 160.0f + static_cast<float>(i / 6) * 80};
            rt->size = {180, 60};
            if (i < 20) {
                auto* img = e->addComponent<Image>();
                img->color = Color{0.1f, 0.1f, 0.2f, 0.6f};
                img->filled = i % 2 == 0;
                img->fillAmount = 0.3f + 0.03f * static_cast<float>(i);
                if (i % 4 == 1) img->texture = {"ui_panel"};
            } else {
                auto* t = e->addComponent<Text>();
                t->setInitialText("Label " + std::to_string(i));
                t->fontSize = 28;
                if (!speed) speed = t;
            }
        }
        renderer.addLayer(&ui);
        timed = std::make_unique<TimedRender>(renderer, window);
        engine.addSystem(&ui);
        engine.addSystem(timed.get());
        ok = true;
    }
    ~Scene() {
        engine.clearScene();
        if (timed) engine.removeSystem(timed.get());
        engine.removeSystem(&ui);
        renderer.removeLayer(&ui);
        ui.releaseGraphics();
        renderer.shutdown();
        window.close();
    }
    void frame(int n) {
        speed->setText(std::to_string(n % 200) + " km/h");  // one label re-rendered every frame
        engine.frame(1.0f / 60);
    }
};

Scene* gScene = nullptr;
std::vector<double> gFrames;

void BM_Frame(benchmark::State& state) {
    if (!gScene || !gScene->ok) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        double t0 = wallSeconds();
        gScene->frame(n++);
        double dt = wallSeconds() - t0;
        gFrames.push_back(dt);
        state.SetIterationTime(dt);
    }
    state.counters["meshes"] = gScene->renderer.stats().meshesDrawn;
    state.counters["draw_calls"] = gScene->renderer.stats().drawCalls;
    state.counters["triangles"] = gScene->renderer.stats().triangles;
}
BENCHMARK(BM_Frame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

using lap::bench::median;

}  // namespace
}  // namespace lap

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);  // measured without a display, always the same way
    benchmark::Initialize(&argc, argv);
    lap::Scene scene;
    lap::gScene = &scene;
    if (scene.ok)
        for (int i = 0; i < 30; ++i) scene.frame(i);  // warm caches: meshes, textures, fonts
    if (scene.timed) scene.timed->cpu.clear();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!scene.ok) return 1;
    double frameMs = lap::median(lap::gFrames) * 1000, cpuMs = lap::median(scene.timed->cpu) * 1000;
    std::printf("median frame: %.3f ms (goal under 8 ms)\n", frameMs);
    std::printf("median render cpu (build and submit): %.3f ms (goal under 1 ms)\n", cpuMs);
    std::printf("ratio render-cpu/frame-budget: %.4f\n", cpuMs / 16.67);
    return 0;
}
