// The UI: lays out every UI element of the scene against the canvas, draws
// images, labels and buttons in hierarchy order (later siblings on top), turns
// pointer presses into button clicks, shows the on-screen driving controls,
// and draws the overlay card above everything. Works without a renderer too
// (layout and clicks only), so headless runs and tests can use it.
#pragma once

#include "platform/core/Engine.h"
#include "platform/input/Pointers.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lap {

class Text;
class Image;
class Button;
class CanvasGroup;
class TextPainter;

class UiSystem : public EngineSystem, public RenderLayer {
public:
    // `pointers` is where the window puts mouse and touch input (null: none).
    explicit UiSystem(PointerState* pointers = nullptr);
    ~UiSystem() override;

    void setPointers(PointerState* pointers) { pointers_ = pointers; }
    // Frees the label textures while the GL context is still there.
    void releaseGraphics();

    // The picture size in pixels; a drawing renderer sets it from its viewport.
    void setScreenSize(int pixelWidth, int pixelHeight);
    CanvasScale canvas() const { return canvasScale(screenW_, screenH_); }

    // Input step: overlay first, then the touch controls, then buttons.
    void input(Engine& engine) override;
    void sceneUnloading(Engine& engine) override;
    void prepare(Renderer& renderer, Engine& engine) override;
    void draw2D(Renderer& renderer, Engine& engine) override;
    // An opaque image fills the screen (a full-screen card): the 3D view and
    // every element under it are hidden, and left undrawn.
    bool coversPicture() const override { return covered_; }

    Overlay& overlay() { return overlay_; }
    // One line across the top of the screen, above the scene's UI and below an
    // overlay card (progress not being saved...); empty: none. Takes no input.
    void setNotice(const std::string& text) { notice_ = text; }
    const std::string& notice() const { return notice_; }
    // A line of diagnostics in the top-left corner, above the scene's UI and
    // below the overlay card (the F3 frame figures); empty: none.
    void setCornerNote(const std::string& text) { note_ = text; }
    const std::string& cornerNote() const { return note_; }
    // Show the driving controls even before a finger touches the screen (--touch).
    void setTouchControlsForced(bool on) { touchForced_ = on; }
    // Shown when forced or once a touch was seen, in a scene with a "Player" car.
    bool touchControlsShown(const Engine& engine) const;
    TouchLayout touchControls() const;
    // The display's pixels per millimetre (0: unknown), to size the touch buttons.
    void setPixelsPerMm(float pixelsPerMm) { pixelsPerMm_ = pixelsPerMm; }

    // Texts turned into textures so far (labels, overlay, touch buttons).
    uint64_t textPaints() const;

    // Where an object's element is on the screen, in pixels (after the last
    // layout); false when the object has no laid-out UI element.
    bool screenRect(const Engine& engine, const GameObject& object, ScreenRect& out);

private:
    struct Node {
        GameObject* object;
        int parent;  // index into nodes_, -1 for a root
        RectTransform* rect;
        Text* text;
        Image* image;
        Button* button;
        CanvasGroup* group;
        // Filled by layout():
        UiRect box;    // reference units
        float alpha;   // the product of the canvas groups above and here
        bool visible;  // active in the hierarchy
    };
    void rebuild(const Engine& engine);
    void layout(const Engine& engine);
    Button* buttonAt(float x, float y) const;  // reference units, the topmost clickable
    void drawTouchControls(Renderer& r, const Engine& engine);
    int labelPixels(const Text& text) const;
    void drawOverlay(Renderer& r);
    void drawNotice(Renderer& r);
    void drawCornerNote(Renderer& r);

    PointerState* pointers_;
    std::vector<Node> nodes_;
    uint32_t builtVersion_ = ~0u;
    size_t builtObjects_ = ~size_t(0);
    const Engine* builtFor_ = nullptr;
    int screenW_ = 1280, screenH_ = 720;
    Overlay overlay_;
    std::string notice_;
    bool touchForced_ = false;
    float pixelsPerMm_ = 0;
    bool tiltSteering_ = false;  // from the engine's input, each input step
    std::string note_;
    // Pointer id -> the button it went down on, while it is held.
    std::unordered_map<int64_t, Handle> captured_;
    std::unique_ptr<TextPainter> painter_;
    uint32_t lastCollected_ = ~0u;
    std::vector<const Button*> pressedScratch_;
    // From prepare(): the topmost element that covers the screen opaquely,
    // where draw2D() starts (0 when none covers it).
    size_t firstDrawn_ = 0;
    bool covered_ = false;
};

}  // namespace lap
