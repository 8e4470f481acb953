// The 3D renderer and the 2D drawing the UI uses, on OpenGL ES 3.0 (GLSL ES
// 3.00). It draws every active mesh renderer from the active camera with one
// directional light, ambient light and distance fog, then the one-frame
// diagnostic lines and particles, then the 2D layers (the UI) on top.
// Needs a current GL context (a Window) for everything but construction.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/MeshData.h"
#include "platform/render/TexturePatterns.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lap {

class Engine;
class Renderer;
class Camera;

struct TextureHandle {
    unsigned id = 0;
    int width = 0, height = 0;
    bool alpha = false;
    bool topDown = false;  // rows stored top row first (UI pictures); content textures are bottom-up
    explicit operator bool() const { return id != 0; }
};

// Something drawn in 2D after the 3D scene, in pixels from the top-left corner.
class RenderLayer {
public:
    virtual ~RenderLayer() = default;
    // Before the frame's first draw: the place to upload textures, which with
    // a threaded GL driver waits for everything queued before it.
    virtual void prepare(Renderer& /*renderer*/, Engine& /*engine*/) {}
    // True when, after prepare(), this frame's draw2D() paints every pixel of
    // the picture opaquely: nothing under it can show, so the 3D view is not drawn.
    virtual bool coversPicture() const { return false; }
    virtual void draw2D(Renderer& renderer, Engine& engine) = 0;
};

// Fragment-shader runs of one frame, pass by pass, counted as a GPU runs
// them: every fragment a triangle covers, hidden or not (a fragment the depth
// test rejects still costs its share before it is dropped).
struct FragmentCounts {
    long long solid = 0;       // the solid meshes
    long long sky = 0;         // the sky, behind them
    long long seeThrough = 0;  // see-through meshes
    long long effects = 0;     // diagnostic lines and particles
    long long upscale = 0;     // stretching a scaled 3D view onto the picture
    long long layers = 0;      // the 2D layers (the UI)
    long long total() const { return solid + sky + seeThrough + effects + upscale + layers; }
    long long view() const { return solid + sky + seeThrough + effects; }
};

struct RenderStats {
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int drawCalls = 0;
    int triangles = 0;  // mesh triangles submitted (before back faces are culled)
    int particles = 0;
    int viewWidth = 0, viewHeight = 0;        // pixels of the 3D view (the offscreen target when scaled)
    int pictureWidth = 0, pictureHeight = 0;  // pixels of the whole picture
    // With fragment counting on. The renderer's own count: the 3D passes by
    // the stencil, the stretch and the 2D quads by the pixels they cover.
    FragmentCounts fragments;
    // The driver's own statistics counter on the same passes, where it has
    // one (a desktop GL context with pipeline statistics queries).
    FragmentCounts driverFragments;
    bool driverCounted = false;
    long long pixelsOverdrawn = 0;  // pixels of the 3D view that more than one fragment covered
    // All fragments of the frame (3D, stretch and UI) per pixel of the picture.
    double fragmentsPerPixel() const { return perPixel(fragments.total()); }
    double driverFragmentsPerPixel() const { return perPixel(driverFragments.total()); }
    double perPixel(long long n) const {
        return pictureWidth > 0 && pictureHeight > 0 ? static_cast<double>(n) / (double(pictureWidth) * pictureHeight)
                                                     : 0;
    }
};

// A picture read back from the screen, rows top-down.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The view a camera gives: matrices and the look of the world around it.
struct ViewSetup {
    Mat4 view{1}, projection{1};
    Vec3 position{0};
    Color sky, fog;
    float fogStart = 60, fogEnd = 450;
};

class Renderer {
public:
    Renderer();
    // The one-frame diagnostic lines game code draws: a developer's view, off for
    // players (F3 toggles them in a window).
    bool showDebugLines = false;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The precision surface shading works at (FRAG_PRECISION in the sources):
    // by default mediump on a GPU and highp on a software rasteriser, which
    // runs half floats slowly; set before init() to build one kind (tests).
    enum class Precision { ForDriver, Medium, High };
    Precision fragmentPrecision = Precision::ForDriver;

    // Compiles shaders and makes the shared buffers; false with a reason.
    bool init(std::string& error);
    void shutdown();
    bool ready() const { return ready_; }

    // The size of the picture to draw, in pixels.
    void setViewport(int width, int height);
    int viewportWidth() const { return width_; }
    int viewportHeight() const { return height_; }

    // The 3D view's resolution as a share of the picture's (kMinScale..1): below
    // 1 it is drawn into an offscreen target and stretched onto the picture,
    // under the 2D layers, which always draw at the picture's own resolution.
    static constexpr float kMinScale = 0.5f;
    void setRenderScale(float scale);
    float renderScale() const { return scale_; }
    // Draw the 3D view through the offscreen target even at scale 1 (tests).
    void setForceOffscreen(bool on) { forceOffscreen_ = on; }
    // Counts the fragment-shader runs of the frame into stats(), pass by pass
    // (benchmarks and tests; the counting frame's 3D picture is replaced by
    // the count). `pastDepthOnly` counts only the 3D fragments that pass the
    // depth test, the ones the GPU goes on to shade in full.
    void setCountFragments(bool on, bool pastDepthOnly = false) {
        countFragments_ = on;
        countPastDepthOnly_ = pastDepthOnly;
    }

    // Draws the whole frame (3D, then every layer) without presenting it.
    void renderFrame(Engine& engine);
    void addLayer(RenderLayer* layer) { layers_.push_back(layer); }
    void removeLayer(RenderLayer* layer);

    // --- 2D, inside a layer's draw2D: pixels from the top-left corner ---------
    // A rectangle with a colour and an optional texture; `uv` is (u0, v0, u1, v1)
    // of the texture from its top-left corner. Drawn, in order, at flush2D()
    // (the renderer flushes after each layer).
    void drawRect(float x, float y, float w, float h, const Color& color, const TextureHandle* texture = nullptr,
                  Vec4 uv = {0, 0, 1, 1});
    void flush2D();

    // --- textures ----------------------------------------------------------------
    // A content texture by name: a generated pattern or content/textures/<name>.png,
    // loaded once. An unknown name gives plain white (and one log line).
    const TextureHandle& texture(const std::string& name);
    // Rows top-down, 4 bytes a pixel, `pitch` bytes a row.
    TextureHandle createTexture(int width, int height, const uint8_t* rgba, int pitch, bool topDown);
    void updateTexture(TextureHandle& texture, int width, int height, const uint8_t* rgba, int pitch);
    void destroyTexture(TextureHandle& texture);

    // --- reading back ----------------------------------------------------------------
    Screenshot readPixels() const;
    // Writes the current picture as PNG; false with a reason.
    bool saveScreenshot(const std::filesystem::path& file, std::string& error) const;

    const RenderStats& stats() const { return stats_; }
    // The camera the last frame was drawn from (null: none in the scene).
    const Camera* activeCamera() const { return camera_; }
    // Chooses the camera by the scene rules; null when the scene has none.
    static const Camera* findCamera(const Engine& engine);

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        Vec3 centre{0};  // of the bounding sphere, in the mesh's own space
        float radius = 1;
        const GpuMesh* low = nullptr;  // coarser stand-in when small on the screen
    };
    struct Program {
        unsigned id = 0;
        unsigned vs = 0, fs = 0;  // until finishProgram()
        std::unordered_map<std::string, int> at;
        int operator[](const char* name) const {
            auto it = at.find(name);
            return it == at.end() ? -1 : it->second;
        }
    };
    const GpuMesh* mesh(const std::string& name);
    void upload(GpuMesh& g, const MeshData& data);
    // The sources have no version line: it, FRAG_PRECISION and `defines` go first.
    void startProgram(Program& p, const char* vs, const char* fs, const char* defines = "");
    bool finishProgram(Program& p, std::string& error);
    const char* fragPrecision_ = "highp";  // chosen by init()
    ViewSetup viewFor(const Engine& engine);
    void drawSky(const ViewSetup& v);
    bool bindTarget(int width, int height, bool stencil);
    // The stencil count of the bound 3D target so far; false if it cannot be counted.
    bool countStencil(int width, int height, long long& sum, long long& overdrawn);
    static long long centresIn(float a, float b, int size);
    void gatherMeshes(Engine& engine, const ViewSetup& v);
    void drawItems(bool seeThrough, const ViewSetup& v);
    void drawLines(Engine& engine, const ViewSetup& v);
    void drawParticles(Engine& engine, const ViewSetup& v);
    void logOnce(const std::string& line);

    bool ready_ = false;
    int width_ = 1280, height_ = 720;
    enum Kind { Matt, Shiny, Unlit };  // the three mesh programs
    Program lit_[3], sky_, flat_, ui_, count_;
    float scale_ = 1;
    bool forceOffscreen_ = false, countFragments_ = false, countPastDepthOnly_ = false;
    bool countingLayers_ = false;    // the 2D quads add their pixels to stats_.fragments.layers
    bool driverStatistics_ = false;  // the context has pipeline statistics queries
    unsigned fragmentQuery_ = 0;
    std::vector<uint8_t> countBuffer_;
    // The offscreen 3D target: colour texture, depth (and stencil, the count).
    unsigned targetFbo_ = 0, targetColor_ = 0, targetDepth_ = 0;
    int targetW_ = 0, targetH_ = 0;
    bool targetStencil_ = false;
    int screenFbo_ = 0;  // the picture's framebuffer (not 0 on every platform)
    unsigned skyVao_ = 0;
    unsigned dynVao_ = 0, dynVbo_ = 0;  // lines and particles
    unsigned uiVao_ = 0, uiVbo_ = 0;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::unordered_map<std::string, TextureHandle> textures_;
    std::vector<std::string> logged_;
    std::vector<RenderLayer*> layers_;
    RenderStats stats_;
    const Camera* camera_ = nullptr;
    Engine* engine_ = nullptr;

    struct UiVertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    std::vector<UiVertex> ui2d_;
    struct UiBatch {
        unsigned texture;
        int first, count;
    };
    std::vector<UiBatch> uiBatches_;
    struct DrawItem {
        Mat4 model;
        const GpuMesh* mesh;
        const TextureHandle* texture;
        const void* renderer;
        float depth;   // metres from the camera to the bounding sphere's centre
        float radius;  // of the world bounding sphere, metres
        int kind;      // Kind: the program
        int band;      // draw order of solid things: near bands first, the ground last
    };
    std::vector<DrawItem> opaqueItems_, transparentItems_;
    std::vector<uint8_t> instances_;
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0, uiCapacity_ = 0, dynCapacity_ = 0;  // bytes of buffer storage
    std::vector<float> dynScratch_;
};

}  // namespace lap
