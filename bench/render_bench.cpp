// How long frames take to draw, offscreen: the showroom plus 300 extra meshes
// and 30 UI elements (one label changing every frame) at 1280x720, and a race
// of the shipped game with its ten cars at a phone's 2340x1080 at full scale.
// Reports whole frames (game step, drawing, GPU finish, present) against a
// 60 fps budget, the CPU time of building and submitting them, fragment-shader
// runs per pixel, and what one fragment of each material costs the GPU.
#include "app/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TexturePatterns.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/GamePhysics.h"

#include <SDL.h>
#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

namespace lap {
namespace {

constexpr double kBudgetMs = 1000.0 / 60;
using bench::median;

double clockSeconds(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double threadSeconds() { return clockSeconds(CLOCK_THREAD_CPUTIME_ID); }
// Every thread of the process: the game's and the software GPU's.
double processSeconds() { return clockSeconds(CLOCK_PROCESS_CPUTIME_ID); }
double wallSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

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

// A hidden window of a given size with a renderer, the UI and an engine.
struct View {
    Window window;
    Renderer renderer;
    UiSystem ui;
    Engine engine;
    TypeRegistry registry;
    std::unique_ptr<TimedRender> timed;
    bool ok = false;

    View(int width, int height) {
        std::string error;
        WindowOptions o;
        o.width = width;
        o.height = height;
        o.hidden = true;
        o.vsync = false;
        o.desktopGl = true;  // the driver's own fragment counter, to check the renderer's against
        if (!window.open(o, error) || !renderer.init(error)) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return;
        }
        Paths::content = LAPLINE_CONTENT_DIR;
        registerGeneratedTextures();
        registerAllTypes(registry);
        renderer.addLayer(&ui);
        timed = std::make_unique<TimedRender>(renderer, window);
        ok = true;
    }
    // Joins the UI and the timed render step; systems of the scene go before.
    void start() {
        engine.addSystem(&ui);
        engine.addSystem(timed.get());
    }
    ~View() {
        engine.clearScene();
        if (timed) engine.removeSystem(timed.get());
        engine.removeSystem(&ui);
        renderer.removeLayer(&ui);
        ui.releaseGraphics();
        renderer.shutdown();
        window.close();
    }
    // Fragment-shader runs per pixel of the next frame (3D, stretch and UI).
    double countFrame() {
        renderer.setCountFragments(true);
        engine.frame(1.0f / 60);
        renderer.setCountFragments(false);
        counted = renderer.stats();
        return counted.fragmentsPerPixel();
    }
    RenderStats counted;
};

struct Showroom : View {
    Text* speed = nullptr;
    Showroom() : View(1280, 720) {
        if (!ok) return;
        ok = false;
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
            r->material.color =
                Color{0.3f + static_cast<float>(i % 7) * 0.1f, 0.5f, 0.9f - static_cast<float>(i % 5) * 0.1f, 1};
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
        start();
        ok = true;
    }
    void frame(int n) {
        speed->setText(std::to_string(n % 200) + " km/h");  // one label re-rendered every frame
        engine.frame(1.0f / 60);
    }
};

// The first race of the shipped game as the app runs it, computer drivers at
// every wheel, twelve seconds in (the cars spread along the road ahead).
struct PhoneRace : View {
    Store store;
    std::unique_ptr<ContentLibrary> library;
    std::unique_ptr<ContentScenes> scenes;
    GamePhysics physics;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "lapline-render-bench";

    // Scene `scene` of the shipped game, `seconds` in, with the touch buttons a phone shows.
    explicit PhoneRace(int scene = 7, float seconds = 12) : View(2340, 1080) {
        if (!ok) return;
        ok = false;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        library = std::make_unique<ContentLibrary>(LAPLINE_CONTENT_DIR, registry);
        std::vector<ContentError> errors;
        if (!library->loadIndex(errors)) return;
        scenes = std::make_unique<ContentScenes>(*library);
        store.open(dir / "progress.db");
        engine.setStore(&store);
        engine.setSceneSource(scenes.get());
        physics.install(engine);
        engine.input().autodrive = true;
        std::string error;
        if (!engine.loadSceneNow(scene, error)) {
            std::fprintf(stderr, "render_bench: scene %d does not load: %s\n", scene, error.c_str());
            return;
        }
        ui.setTouchControlsForced(true);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.frame(1.0f / 60);  // no drawing yet
        start();
        ok = true;
    }
    ~PhoneRace() {
        engine.clearScene();
        physics.uninstall();
        store.flush();
    }
};

std::unique_ptr<Showroom> gShowroom;
std::unique_ptr<PhoneRace> gRace;
std::vector<double> gShowroomFrames, gShowroomCpu, gRaceFrames, gRaceCpu;
// Fragments per pixel of a counted frame: the driver's counter where it has
// one, else the renderer's own count.
double framePerPixel(const RenderStats& s) {
    return s.driverCounted ? s.driverFragmentsPerPixel() : s.fragmentsPerPixel();
}

double gShowroomFpp = 0, gRaceFpp = 0, gRaceRenderCpu = 0;
RenderStats gRaceCounted, gShowroomCounted;

void setCounters(benchmark::State& state, const RenderStats& s, double fragmentsPerPixel) {
    state.counters["meshes"] = s.meshesDrawn;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["fragments_per_pixel"] = fragmentsPerPixel;
}

void BM_Frame(benchmark::State& state) {
    if (!gShowroom) {
        gShowroom = std::make_unique<Showroom>();
        if (gShowroom->ok) {
            for (int i = 0; i < 30; ++i) gShowroom->frame(i);  // warm caches: meshes, textures, fonts
            gShowroom->countFrame();
            gShowroomCounted = gShowroom->counted;
            gShowroomFpp = framePerPixel(gShowroomCounted);
            gShowroom->timed->cpu.clear();
        }
    }
    if (!gShowroom->ok) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        double t0 = wallSeconds();
        gShowroom->frame(n++);
        double dt = wallSeconds() - t0;
        gShowroomFrames.push_back(dt);
        state.SetIterationTime(dt);
    }
    setCounters(state, gShowroom->renderer.stats(), gShowroomFpp);
}
BENCHMARK(BM_Frame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PhoneRaceFrame(benchmark::State& state) {
    if (!gRace) {
        if (gShowroom) gShowroomCpu = gShowroom->timed->cpu;
        gShowroom.reset();  // one window at a time
        gRace = std::make_unique<PhoneRace>();
        if (gRace->ok) {
            for (int i = 0; i < 10; ++i) gRace->engine.frame(1.0f / 60);
            gRace->countFrame();
            gRaceCounted = gRace->counted;
            gRaceFpp = framePerPixel(gRaceCounted);
            gRace->timed->cpu.clear();
        }
    }
    if (!gRace->ok) {
        state.SkipWithError("no offscreen GL context or no race");
        return;
    }
    for (auto _ : state) {
        double t0 = wallSeconds(), c0 = processSeconds();
        gRace->engine.frame(1.0f / 60);
        double dt = wallSeconds() - t0;
        gRaceFrames.push_back(dt);
        gRaceCpu.push_back(processSeconds() - c0);
        state.SetIterationTime(dt);
    }
    setCounters(state, gRace->renderer.stats(), gRaceFpp);
}
BENCHMARK(BM_PhoneRaceFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The phone race at each resolution scale: the fragments of a frame by the
// driver's counter where it has one (else the renderer's), and the CPU time of
// every thread (the software GPU's included) a frame costs.
const float kScales[] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f};
struct ScaleFigures {
    double fragmentsPerPixel = 0, coreMs = 0, wallMs = 0;
};
ScaleFigures gScale[5];

void BM_PhoneRaceScale(benchmark::State& state) {
    if (!gRace) {
        state.SkipWithError("the phone race did not run");
        return;
    }
    // One frame of the race drawn again and again, so every scale draws the same picture.
    const size_t k = static_cast<size_t>(state.range(0));
    Renderer& r = gRace->renderer;
    r.setRenderScale(kScales[k]);
    auto draw = [&] {
        r.renderFrame(gRace->engine);
        glFinish();
        gRace->window.swap();
    };
    for (int i = 0; i < 3; ++i) draw();  // the target at its size
    r.setCountFragments(true);
    r.renderFrame(gRace->engine);
    r.setCountFragments(false);
    gScale[k].fragmentsPerPixel = framePerPixel(r.stats());
    std::vector<double> core, wall;
    for (auto _ : state) {
        double t0 = wallSeconds(), c0 = processSeconds();
        draw();
        const double dt = wallSeconds() - t0;
        wall.push_back(dt);
        core.push_back(processSeconds() - c0);
        state.SetIterationTime(dt);
    }
    r.setRenderScale(1);
    gScale[k].coreMs = median(core) * 1000;
    gScale[k].wallMs = median(wall) * 1000;
    state.counters["fragments_per_pixel"] = gScale[k].fragmentsPerPixel;
    state.counters["core_ms"] = gScale[k].coreMs;
    state.SetLabel("scale " + std::to_string(kScales[k]).substr(0, 3));
}
BENCHMARK(BM_PhoneRaceScale)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// What one fragment of a material costs: a wall filling the 2340x1080 view,
// drawn at scales 1 and 0.5 of it; the difference in CPU time of every thread
// (the software GPU's included) over the difference in fragments.
struct Material3 {
    const char* name;
    float shine;
    bool unlit;
};
const Material3 kMaterials[] = {{"matt", 0, false}, {"shiny", 0.8f, false}, {"unlit", 0, true}};
double gCoreNs[3] = {};

void BM_FragmentCost(benchmark::State& state) {
    const Material3& m = kMaterials[state.range(0)];
    static std::unique_ptr<View> view;
    if (!view) {
        if (gRace) gRaceRenderCpu = median(gRace->timed->cpu);
        gShowroom.reset();
        gRace.reset();  // one window at a time
        view = std::make_unique<View>(2340, 1080);
    }
    if (!view->ok) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Engine engine;
    GameObject* cam = engine.createObject("Camera");
    cam->tag = "MainCamera";
    cam->addComponent<Camera>()->fogStart = 1;  // the fog term is worked out everywhere
    GameObject* wall = engine.createObject("Wall");
    wall->transform().setPosition({0, 0, 3});
    wall->transform().setLocalScale({40, 40, 0.5f});
    auto* r = wall->addComponent<MeshRenderer>();
    r->material.mainTexture = {"checker"};
    r->material.tiling = {8, 8};
    r->material.shine = m.shine;
    r->material.unlit = m.unlit;
    Renderer& renderer = view->renderer;
    renderer.setForceOffscreen(true);
    std::vector<double> cost[2];
    long long fragments[2] = {};
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            renderer.setRenderScale(k == 0 ? 1.0f : 0.5f);
            double c0 = processSeconds();
            renderer.renderFrame(engine);
            glFinish();
            cost[k].push_back(processSeconds() - c0);
        }
    }
    for (int k = 0; k < 2; ++k) {
        renderer.setRenderScale(k == 0 ? 1.0f : 0.5f);
        renderer.setCountFragments(true);
        renderer.renderFrame(engine);
        renderer.setCountFragments(false);
        fragments[k] = renderer.stats().fragments.total();
    }
    renderer.setRenderScale(1);
    renderer.setForceOffscreen(false);
    engine.clearScene();
    const double ns =
        (bench::median(cost[0]) - bench::median(cost[1])) * 1e9 / static_cast<double>(fragments[0] - fragments[1]);
    gCoreNs[state.range(0)] = ns;
    state.counters["core_ns_per_fragment"] = ns;
    state.SetLabel(m.name);
}
BENCHMARK(BM_FragmentCost)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Every shipped scene a player sees at a phone's size: fragments per pixel of
// one frame, and what a fragment costs there (the CPU time of every thread a
// frame takes, over its fragments).
struct SceneFigures {
    const char* name;
    int scene;
    float seconds;
    RenderStats counted;
    double coreMs = 0;
};
SceneFigures gScenes[] = {{"title", 0, 2, {}, 0},   {"garage", 1, 2, {}, 0},  {"chase", 2, 8, {}, 0},
                          {"endless", 3, 8, {}, 0}, {"race0", 7, 12, {}, 0},  {"race3", 10, 12, {}, 0},
                          {"race5", 12, 12, {}, 0}, {"race7", 14, 12, {}, 0}, {"won", 6, 2, {}, 0}};

void BM_PhoneScene(benchmark::State& state) {
    if (gRace) gRaceRenderCpu = median(gRace->timed->cpu);
    gShowroom.reset();
    gRace.reset();  // one window at a time
    SceneFigures& f = gScenes[state.range(0)];
    PhoneRace view(f.scene, f.seconds);
    if (!view.ok) {
        state.SkipWithError("no offscreen GL context or no scene");
        return;
    }
    for (int i = 0; i < 5; ++i) view.engine.frame(1.0f / 60);
    view.countFrame();
    f.counted = view.counted;
    std::vector<double> core;
    for (auto _ : state) {
        double c0 = processSeconds();
        view.engine.frame(1.0f / 60);
        core.push_back(processSeconds() - c0);
    }
    f.coreMs = median(core) * 1000;
    state.counters["fragments_per_pixel"] = framePerPixel(f.counted);
    state.SetLabel(f.name);
}
BENCHMARK(BM_PhoneScene)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
}  // namespace lap

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);  // measured without a display, always the same way
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    using namespace lap;
    if (gShowroomFrames.empty() && gRaceFrames.empty()) return 1;
    if (gShowroom) gShowroomCpu = gShowroom->timed->cpu;
    const double frameMs = median(gShowroomFrames) * 1000;
    const double raceMs = median(gRaceFrames) * 1000;
    const double cpuMs = median(gShowroomCpu) * 1000;
    std::printf("showroom: median frame %.3f ms at 1280x720, %.2f fragments per pixel\n", frameMs,
                framePerPixel(gShowroomCounted));
    std::printf("phone race: median frame %.3f ms at 2340x1080, %.2f fragments per pixel, %.1f core-ms a frame\n",
                raceMs, framePerPixel(gRaceCounted), median(gRaceCpu) * 1000);
    auto passes = [](const char* scene, const RenderStats& s) {
        auto line = [&](const char* who, const FragmentCounts& f) {
            std::printf(
                "%s: fragments per pixel by %s: %.3f (solid %.3f, sky %.3f, see-through %.3f, effects %.3f, "
                "upscale %.3f, UI %.3f)\n",
                scene, who, s.perPixel(f.total()), s.perPixel(f.solid), s.perPixel(f.sky), s.perPixel(f.seeThrough),
                s.perPixel(f.effects), s.perPixel(f.upscale), s.perPixel(f.layers));
        };
        line("the renderer's count", s.fragments);
        if (s.driverCounted) line("the driver's counter", s.driverFragments);
    };
    if (gShowroomFpp > 0) passes("showroom", gShowroomCounted);
    if (gRaceFpp > 0) passes("phone race", gRaceCounted);
    std::printf("phone race: render cpu (build and submit) %.3f ms\n",
                (gRace ? median(gRace->timed->cpu) : gRaceRenderCpu) * 1000);
    for (int i = 0; i < 3; ++i) std::printf("fragment cost, %s: %.1f core-ns\n", kMaterials[i].name, gCoreNs[i]);
    for (size_t k = 0; k < 5; ++k)
        if (gScale[k].coreMs > 0)
            std::printf(
                "phone race at scale %.1f: %.3f fragments per pixel, %.1f core-ms, %.2f ms a frame; "
                "against scale 1: fragments %.3f, core time %.3f\n",
                kScales[k], gScale[k].fragmentsPerPixel, gScale[k].coreMs, gScale[k].wallMs,
                gScale[k].fragmentsPerPixel / std::max(gScale[0].fragmentsPerPixel, 1e-9),
                gScale[k].coreMs / std::max(gScale[0].coreMs, 1e-9));
    for (const SceneFigures& f : gScenes) {
        if (f.coreMs <= 0) continue;
        const double fpp = framePerPixel(f.counted);
        const long long n = f.counted.driverCounted ? f.counted.driverFragments.total() : f.counted.fragments.total();
        std::printf(
            "scene %s at 2340x1080: %.3f fragments per pixel (%s), the renderer's own count %.3f; "
            "%.1f core-ms a frame, %.1f core-ns a fragment\n",
            f.name, fpp, f.counted.driverCounted ? "the driver's counter" : "the renderer's count",
            f.counted.fragmentsPerPixel(), f.coreMs, n > 0 ? f.coreMs * 1e6 / static_cast<double>(n) : 0.0);
    }
    std::printf("ratio render-cpu/frame-budget: %.4f\n", cpuMs / kBudgetMs);
    std::printf("ratio render-frame/frame-budget: %.4f\n", frameMs / kBudgetMs);
    std::printf("ratio phone-race-frame/frame-budget: %.4f\n", raceMs / kBudgetMs);
    if (gRace || gRaceFpp > 0) {
        const RenderStats& r = gRaceCounted;
        if (r.driverCounted)
            std::printf("ratio phone-race-own-count/driver-count: %.4f\n",
                        static_cast<double>(r.fragments.total()) / static_cast<double>(r.driverFragments.total()));
        std::printf("ratio phone-race-fragments-per-pixel: %.4f\n", framePerPixel(r));
    }
    if (gScale[0].coreMs > 0 && gScale[4].coreMs > 0) {
        std::printf("ratio scale-0.6/scale-1 fragments: %.4f\n",
                    gScale[4].fragmentsPerPixel / gScale[0].fragmentsPerPixel);
        std::printf("ratio scale-0.6/scale-1 core-time: %.4f\n", gScale[4].coreMs / gScale[0].coreMs);
    }
    return 0;
}
