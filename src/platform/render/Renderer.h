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
    virtual void draw2D(Renderer& renderer, Engine& engine) = 0;
};

struct RenderStats {
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int drawCalls = 0;
    int triangles = 0;  // mesh triangles submitted (before back faces are culled)
    int particles = 0;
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

    // Compiles shaders and makes the shared buffers; false with a reason.
    bool init(std::string& error);
    void shutdown();
    bool ready() const { return ready_; }

    // The size of the picture to draw, in pixels.
    void setViewport(int width, int height);
    int viewportWidth() const { return width_; }
    int viewportHeight() const { return height_; }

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
        float radius = 1;
        const GpuMesh* low = nullptr;  // coarser stand-in when small on the screen
    };
    struct Program {
        unsigned id = 0;
        std::unordered_map<std::string, int> at;
        int operator[](const char* name) const {
            auto it = at.find(name);
            return it == at.end() ? -1 : it->second;
        }
    };
    const GpuMesh* mesh(const std::string& name);
    void upload(GpuMesh& g, const MeshData& data);
    bool makeProgram(Program& p, const char* vs, const char* fs, std::string& error);
    ViewSetup viewFor(const Engine& engine);
    void drawSky(const ViewSetup& v);
    void drawMeshes(Engine& engine, const ViewSetup& v);
    void drawLines(Engine& engine, const ViewSetup& v);
    void drawParticles(Engine& engine, const ViewSetup& v);
    void logOnce(const std::string& line);

    bool ready_ = false;
    int width_ = 1280, height_ = 720;
    Program lit_, sky_, flat_, ui_;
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
        float depth;   // metres from the camera, for see-through things
        float radius;  // of the world bounding sphere, metres
    };
    struct Run {
        size_t from, to;
        float biggest;
    };
    std::vector<DrawItem> opaqueItems_, transparentItems_, sortedItems_;
    std::vector<Run> runs_;
    std::vector<uint8_t> instances_;
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0, uiCapacity_ = 0, dynCapacity_ = 0;  // bytes of buffer storage
    std::vector<float> dynScratch_;
};

}  // namespace lap
