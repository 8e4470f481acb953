// Layout, drawing and clicks of the UI, the touch driving controls and the overlay.
#include "platform/ui/UiSystem.h"

#include "platform/core/GameObject.h"
#include "platform/render/ComponentIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/UiIndex.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace lap {

namespace {
// Runs the UI of a scene from one flat list of nodes in which parents come before children.
// rebuild() makes the list when the set of elements changes, and layout() refreshes boxes, alpha
// and visibility in a forward pass. Input walks the list backwards to find the topmost button,
// while drawing walks it forwards so that later nodes land on top. Layout works in reference units
// and pointers and drawing in pixels, with the canvas scale converting between them. prepare()
// finds what covers the screen and makes label textures ahead of draw2D(), which starts from the
// node it found.
Color times(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
}  // namespace

UiSystem::UiSystem(PointerState* pointers) : pointers_(pointers) {}
UiSystem::~UiSystem() = default;

// The next prepare() or draw2D() makes a new painter, so textPaints() then counts from 0 again.
void UiSystem::releaseGraphics() { painter_.reset(); }

uint64_t UiSystem::textPaints() const { return painter_ ? painter_->paints() : 0; }

void UiSystem::setScreenSize(int w, int h) {
    screenW_ = std::max(1, w);
    screenH_ = std::max(1, h);
}

// The nodes hold raw pointers into the scene, so they must not outlast it. Resetting the built
// version makes the next layout() collect the elements afresh, and dropping the captures keeps a
// press begun in the old scene from clicking in the new one.
void UiSystem::sceneUnloading(Engine&) {
    captured_.clear();
    nodes_.clear();
    builtVersion_ = ~0u;
}

void UiSystem::rebuild(const Engine& engine) {
    // The object count is compared as well because adding a plain object does not raise the UI
    // counter, and the engine because the counter is shared between engines.
    if (builtVersion_ == uiStructureVersion() && builtObjects_ == engine.objectCount() && builtFor_ == &engine) return;
    builtVersion_ = uiStructureVersion();
    builtObjects_ = engine.objectCount();
    builtFor_ = &engine;
    nodes_.clear();
    // Every object with a UI part, and the objects above it (they carry activity and layout).
    std::unordered_set<const GameObject*> wanted;
    auto mark = [&](const Component* c) {
        // Stops at the first object already marked, since its ancestors were marked along with it.
        // This keeps shared parents from being climbed once per child.
        for (const GameObject* o = &c->gameObject(); o && wanted.insert(o).second; o = o->parent()) {}
    };
    for (auto* c : ComponentIndex<Text>::of(engine)) mark(c);
    for (auto* c : ComponentIndex<Image>::of(engine)) mark(c);
    for (auto* c : ComponentIndex<Button>::of(engine)) mark(c);
    for (auto* c : ComponentIndex<RectTransform>::of(engine)) mark(c);
    if (wanted.empty()) return;
    // Depth-first in hierarchy order: parents before children, earlier siblings first.
    struct Todo {
        GameObject* o;
        int parent;
    };
    std::vector<Todo> stack;
    const auto& roots = engine.roots();
    // Pushed in reverse so that the stack pops them in order: roots A, B go on as B, A, and A's
    // whole subtree is listed before B is popped.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (wanted.count(*it)) stack.push_back({*it, -1});
    while (!stack.empty()) {
        Todo t = stack.back();
        stack.pop_back();
        Node n{t.o,
               t.parent,
               t.o->getComponent<RectTransform>(),
               t.o->getComponent<Text>(),
               t.o->getComponent<Image>(),
               t.o->getComponent<Button>(),
               t.o->getComponent<CanvasGroup>(),
               {},
               1,
               false};
        nodes_.push_back(n);
        // Children refer to their parent by index, because the vector may move its nodes as it
        // grows.
        int self = static_cast<int>(nodes_.size() - 1);
        for (size_t i = t.o->childCount(); i-- > 0;)
            if (wanted.count(t.o->child(i))) stack.push_back({t.o->child(i), self});
    }
}

void UiSystem::layout(const Engine& engine) {
    rebuild(engine);
    CanvasScale c = canvas();
    UiRect canvasRect{0, 0, c.width, c.height};
    // One pass is enough: a parent's index is lower than its children's, so its box and alpha are
    // already up to date here.
    for (Node& n : nodes_) {
        const Node* p = n.parent >= 0 ? &nodes_[static_cast<size_t>(n.parent)] : nullptr;
        UiRect parentBox = p ? p->box : canvasRect;
        // An object without a RectTransform passes its parent's box through unchanged.
        n.box = n.rect ? n.rect->place(parentBox) : parentBox;
        float a = p ? p->alpha : 1.0f;
        // Groups multiply down the tree: 0.5 inside 0.5 leaves 0.25.
        if (n.group) a *= std::clamp(n.group->alpha, 0.0f, 1.0f);
        n.alpha = a;
        n.visible = n.object->activeInHierarchy();
    }
}

Button* UiSystem::buttonAt(float x, float y) const {
    // Backwards through the draw order, so the button drawn last wins where two overlap. Nodes
    // without a usable button are skipped and do not stop the search.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        if (!n.button || !n.visible || !n.button->enabled || !n.button->interactable) continue;
        if (n.box.contains(x, y)) return n.button;
    }
    return nullptr;
}

bool UiSystem::touchControlsShown(const Engine& engine) const {
    if (!touchForced_ && !(pointers_ && pointers_->touchSeen())) return false;
    // Game time stands still only in a pause: the pause panel is then the whole
    // screen's business, and driving buttons over it would hide and steal its presses.
    if (engine.timeScale() <= 0) return false;
    return engine.findWithTag("Player") != nullptr;
}

TouchLayout UiSystem::touchControls() const {
    CanvasScale c = canvas();
    TouchLayout l = touchLayout(static_cast<float>(screenW_), static_cast<float>(screenH_), c.scale, pixelsPerMm_);
    // An emptied rectangle has zero width, which drawTouchControls() takes as a button to leave
    // out.
    if (tiltSteering_)  // the phone's tilt steers: the steering buttons step aside
        for (TouchButton b : {TouchButton::SteerLeft, TouchButton::SteerRight}) l.buttons[static_cast<size_t>(b)] = {};
    return l;
}

void UiSystem::input(Engine& engine) {
    // Copied before the early return, so touchControls() follows the setting even when there is no
    // pointer source.
    tiltSteering_ = engine.input().tiltSteering;
    if (!pointers_) return;
    layout(engine);
    CanvasScale c = canvas();
    // Decided once for the whole step: a click handled below does not change which controls this
    // step's events are tested against.
    const bool touchOn = touchControlsShown(engine) && !overlay_.shown();
    TouchLayout touch = touchControls();
    auto onTouchControl = [&](float x, float y) {
        if (!touchOn) return false;
        for (auto& b : touch.buttons)
            if (b.contains(x, y)) return true;
        return false;
    };
    for (const PointerEvent& e : pointers_->events()) {
        // The overlay and the buttons work in reference units, the touch controls in pixels: at
        // scale 1.5 an event at x = 300 is tested at 200 against buttons but at 300 against touch
        // controls.
        float rx = e.x / c.scale, ry = e.y / c.scale;
        if (e.kind == PointerEvent::Down) {
            if (overlay_.pointerDown(rx, ry, c.width, c.height)) continue;
            if (onTouchControl(e.x, e.y)) continue;
            layout(engine);  // an earlier click this frame may have changed the scene
            // A handle is kept, not a pointer, because the button may be destroyed before the
            // pointer is released.
            if (Button* b = buttonAt(rx, ry)) captured_[e.id] = b->handle();
        } else if (e.kind == PointerEvent::Up) {
            if (overlay_.pointerUp(rx, ry, c.width, c.height)) {
                // The overlay took the release, so the button under it gets no click, and the
                // capture must not linger for a later press with the same id.
                captured_.erase(e.id);
                continue;
            }
            auto it = captured_.find(e.id);
            if (it == captured_.end()) continue;
            Handle h = it->second;
            // Dropped before click() runs, so the press is used up whatever the click does to the
            // scene.
            captured_.erase(it);
            auto* b = static_cast<Button*>(static_cast<Component*>(HandleTable::get(h)));
            if (!b) continue;
            // The button may have moved, or been hidden or disabled, while it was held. buttonAt()
            // checks all of this again on the new layout, so such a press ends without a click.
            layout(engine);
            // Released inside the same button it went down on: one click.
            if (buttonAt(rx, ry) == b) b->click();
        }
    }
    if (touchOn) {
        DriveInput d = touchDrive(touch, pointers_->held());
        // Combined with what is already in extraDrive instead of replacing it.
        engine.input().extraDrive = combineDrive(engine.input().extraDrive, d);
    }
}

// Objects that are inactive, or listed only because an element lies below them, have a node too
// and so also get a rectangle.
bool UiSystem::screenRect(const Engine& engine, const GameObject& object, ScreenRect& out) {
    layout(engine);
    CanvasScale c = canvas();
    for (const Node& n : nodes_)
        if (n.object == &object) {
            out = {n.box.x * c.scale, n.box.y * c.scale, n.box.w * c.scale, n.box.h * c.scale};
            return true;
        }
    return false;
}

int UiSystem::labelPixels(const Text& t) const {
    // Past a few hundred pixels a font costs memory and shows nothing more.
    float px = t.fontSize * canvas().scale;
    // Rounding a NaN or infinity to an integer has no defined result, so those become 1 pixel.
    // Otherwise size 32 at scale 1.5 gives 48.
    return std::isfinite(px) ? std::clamp(static_cast<int>(std::lround(px)), 1, 512) : 1;
}

void UiSystem::prepare(Renderer& r, Engine& engine) {
    setScreenSize(r.viewportWidth(), r.viewportHeight());
    // Textures belong to the renderer that made them, so a different renderer needs a painter of
    // its own.
    if (!painter_ || &painter_->renderer() != &r) painter_ = std::make_unique<TextPainter>(r);
    layout(engine);
    // The topmost element that hides everything under it: an opaque image, no
    // fill cut, no see-through texture, covering every pixel of the screen.
    firstDrawn_ = 0;
    covered_ = false;
    const float s = canvas().scale;
    // From the top down, so the first match is the highest cover and the search can end there.
    for (size_t i = nodes_.size(); i-- > 0;) {
        const Node& n = nodes_[i];
        const Image* img = n.image;
        // The 0.999 limits let through values that miss 1 only by float rounding.
        if (!n.visible || !img || !img->enabled || n.alpha < 0.999f || img->color.a < 0.999f) continue;
        if (img->filled && img->fillAmount < 1) continue;
        if (!img->texture.empty() && r.texture(img->texture.name).alpha) continue;
        const float half = 0.5f;
        // Layout divided the screen by the scale and this multiplies it back, so the edges may be
        // off by a rounding error; half a pixel absorbs it.
        if (n.box.x * s > half || n.box.y * s > half || (n.box.x + n.box.w) * s < static_cast<float>(screenW_) - half ||
            (n.box.y + n.box.h) * s < static_cast<float>(screenH_) - half)
            continue;
        firstDrawn_ = i;
        covered_ = true;
        break;
    }
    // Labels whose text changed become textures now, before any 3D drawing.
    for (const Node& n : nodes_)
        if (n.text && n.visible && n.text->enabled && n.alpha > 0.001f && !n.text->text().empty())
            painter_->label(*n.text, labelPixels(*n.text));
}

void UiSystem::draw2D(Renderer& r, Engine& engine) {
    setScreenSize(r.viewportWidth(), r.viewportHeight());
    if (!painter_ || &painter_->renderer() != &r) painter_ = std::make_unique<TextPainter>(r);
    // Moves made since prepare() are picked up here; the list itself is rebuilt only if the set of
    // elements changed.
    layout(engine);
    const CanvasScale c = canvas();
    const float s = c.scale;
    // Pressed look: a button held down by a pointer that is still inside it.
    std::vector<const Button*>& pressed = pressedScratch_;
    pressed.clear();
    if (pointers_)
        for (const Pointer& p : pointers_->held()) {
            auto it = captured_.find(p.id);
            if (it == captured_.end()) continue;
            auto* b = static_cast<const Button*>(static_cast<Component*>(HandleTable::get(it->second)));
            if (b && buttonAt(p.x / s, p.y / s) == b) pressed.push_back(b);
        }

    // firstDrawn_ came from prepare(); if the list has since become too short for it, drawing
    // starts from the bottom.
    for (size_t i = firstDrawn_ < nodes_.size() ? firstDrawn_ : 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (!n.visible || n.alpha <= 0.001f) continue;
        float x = n.box.x * s, y = n.box.y * s, w = n.box.w * s, h = n.box.h * s;
        if (n.image && n.image->enabled) {
            Color col = withAlpha(n.image->color, n.alpha);
            bool isPressed = n.button && std::find(pressed.begin(), pressed.end(), n.button) != pressed.end();
            // Pressed and non-interactable cannot both hold, as buttonAt() never returns a button
            // that is not interactable. Both looks darken the colour and leave its alpha alone.
            if (isPressed)
                col = times(col, 0.72f);
            else if (n.button && !n.button->interactable)
                col = times(col, 0.6f);
            const TextureHandle* tex = n.image->texture.empty() ? nullptr : &r.texture(n.image->texture.name);
            if (n.image->filled) {
                float f = std::clamp(n.image->fillAmount, 0.0f, 1.0f);
                // The rectangle and its share of the texture shrink together, so the image is cut
                // off instead of squeezed: a fill of 0.25 on a 200 pixel box draws 50 pixels
                // showing the left quarter.
                r.drawRect(x, y, w * f, h, col, tex, {0, 0, f, 1});
            } else {
                r.drawRect(x, y, w, h, col, tex);
            }
        }
        if (n.text && n.text->enabled && !n.text->text().empty()) {
            const TextureHandle& t = painter_->label(*n.text, labelPixels(*n.text));
            if (t) {
                float tw = static_cast<float>(t.width), th = static_cast<float>(t.height);
                float tx = n.text->align == TextAlign::Left    ? x
                           : n.text->align == TextAlign::Right ? x + w - tw
                                                               : x + (w - tw) / 2;
                float ty = y + (h - th) / 2;
                // Whole pixels keep the texture's pixels lined up with the screen's; a fraction
                // would blur the letters.
                tx = std::round(tx);
                ty = std::round(ty);
                if (n.text->shadow) {
                    // Scales with the screen but never vanishes: 3 pixels at scale 1.5, still 1 at
                    // scale 0.2.
                    float o = std::max(1.0f, std::round(2 * s));
                    r.drawRect(tx + o, ty + o, tw, th, Color{0, 0, 0, 0.55f * n.text->color.a * n.alpha}, &t);
                }
                r.drawRect(tx, ty, tw, th, withAlpha(n.text->color, n.alpha), &t);
            }
        }
    }
    // From here on each layer covers the ones before it, so this order decides what ends up on
    // top.
    if (touchControlsShown(engine) && !overlay_.shown()) drawTouchControls(r, engine);
    if (!notice_.empty()) drawNotice(r);
    if (!note_.empty()) drawCornerNote(r);
    if (overlay_.shown()) drawOverlay(r);
    // A label that goes away raises the UI counter on detaching, so dead textures need looking for
    // only after a rebuild. This comes after the drawing, when no texture reference from this
    // frame is still in use.
    if (builtVersion_ != lastCollected_) {
        painter_->collect();
        lastCollected_ = builtVersion_;
    }
}

void UiSystem::drawCornerNote(Renderer& r) {
    const float s = canvas().scale;
    const int px = std::max(10, static_cast<int>(std::lround(22 * s)));
    const TextureHandle& t = painter_->string("corner.note", note_, px, false, TextAlign::Left);
    if (!t) return;
    const float pad = std::round(8 * s), tw = static_cast<float>(t.width), th = static_cast<float>(t.height);
    // At scale 1 pad is 8: the box starts at 8, 8 and the text at 16, 12, which leaves 8 pixels
    // either side of it and 4 above and below.
    r.drawRect(pad, pad, tw + 2 * pad, th + pad, Color{0, 0, 0, 0.6f});
    r.drawRect(2 * pad, std::round(1.5f * pad), tw, th, Color::white(), &t);
}

void UiSystem::drawTouchControls(Renderer& r, const Engine& engine) {
    TouchLayout l = touchControls();
    // Forced controls can be shown without a pointer source; this empty list then stands for no
    // fingers down.
    static const std::vector<Pointer> none;
    auto on = touchPressed(l, pointers_ ? pointers_->held() : none);
    // Keys and pads light the buttons too, so every way of driving shows the same.
    DriveInput d = engine.input().drive();
    // The 0.3 threshold keeps a slight deflection of an analogue stick or trigger from lighting a
    // button.
    on[static_cast<size_t>(TouchButton::SteerLeft)] =
        on[static_cast<size_t>(TouchButton::SteerLeft)] || d.steer < -0.3f;
    on[static_cast<size_t>(TouchButton::SteerRight)] =
        on[static_cast<size_t>(TouchButton::SteerRight)] || d.steer > 0.3f;
    on[static_cast<size_t>(TouchButton::Brake)] = on[static_cast<size_t>(TouchButton::Brake)] || d.brake > 0.3f;
    on[static_cast<size_t>(TouchButton::Throttle)] =
        on[static_cast<size_t>(TouchButton::Throttle)] || d.throttle > 0.3f;
    const TextureHandle& round = r.texture("ui_round");
    static const std::string labels[4] = {"<", ">", "BRAKE", "GO"};
    // One cache key per button: with a shared key each would replace the texture of the one
    // before, costing four renders a frame.
    static const std::string keys[4] = {"touch.left", "touch.right", "touch.brake", "touch.go"};
    for (size_t i = 0; i < 4; ++i) {
        const ScreenRect& b = l.buttons[i];
        if (b.w <= 0) continue;
        Color fill = on[i] ? Color{1, 1, 1, 0.55f} : Color{1, 1, 1, 0.22f};
        if (i == 3) fill = on[i] ? Color{0.3f, 0.95f, 0.4f, 0.75f} : Color{0.3f, 0.95f, 0.4f, 0.35f};
        if (i == 2) fill = on[i] ? Color{1.0f, 0.35f, 0.3f, 0.75f} : Color{1.0f, 0.35f, 0.3f, 0.35f};
        r.drawRect(b.x, b.y, b.w, b.h, fill, &round);
        // The labels keep their share of the button, whatever its size.
        int px = std::max(1, static_cast<int>(std::lround(b.w * (i < 2 ? 64.0f : 30.0f) / 150)));
        const TextureHandle& t = painter_->string(keys[i], labels[i], px, true, TextAlign::Center);
        if (t)
            r.drawRect(std::round(b.x + (b.w - t.width) / 2), std::round(b.y + (b.h - t.height) / 2),
                       static_cast<float>(t.width), static_cast<float>(t.height), Color{1, 1, 1, 0.9f}, &t);
    }
}

void UiSystem::drawNotice(Renderer& r) {
    const CanvasScale c = canvas();
    const float s = c.scale;
    const TextureHandle& t = painter_->string("notice", notice_, std::max(1, static_cast<int>(std::lround(26 * s))),
                                              true, TextAlign::Center);
    // The bar is drawn even when the text has no texture; only the text depends on it.
    const float h = std::round(44 * s);
    r.drawRect(0, 0, c.width * s, h, Color{0.55f, 0.08f, 0.06f, 0.88f});
    if (t)
        r.drawRect(std::round((c.width * s - t.width) / 2), std::round((h - t.height) / 2), static_cast<float>(t.width),
                   static_cast<float>(t.height), Color::white(), &t);
}

void UiSystem::drawOverlay(Renderer& r) {
    const CanvasScale c = canvas();
    const float s = c.scale;
    const OverlayCard& card = overlay_.card();
    // The same canvas size goes to the overlay's pointer handling in input(), so the close button
    // is pressed where it is drawn.
    Overlay::Layout l = Overlay::layout(c.width, c.height, !card.image.empty());
    auto px = [&](const UiRect& b, const Color& col, const TextureHandle* t = nullptr) {
        r.drawRect(b.x * s, b.y * s, b.w * s, b.h * s, col, t);
    };
    // Centres the text in its box by its real pixel size. Each caller needs its own key, as the
    // painter keeps one texture per key.
    auto text = [&](const char* key, const std::string& str, const UiRect& b, float size, bool bold, Color col) {
        const TextureHandle& t =
            painter_->string(key, str, std::max(1, static_cast<int>(std::lround(size * s))), bold, TextAlign::Center);
        if (!t) return;
        float tx = std::round(b.x * s + (b.w * s - t.width) / 2), ty = std::round(b.y * s + (b.h * s - t.height) / 2);
        r.drawRect(tx, ty, static_cast<float>(t.width), static_cast<float>(t.height), col, &t);
    };
    // Back to front: the dimmed screen, the card, then its contents.
    px(l.screen, Color{0, 0, 0, 0.6f});
    const TextureHandle& panel = r.texture("ui_panel");
    px(l.card, card.background, &panel);
    if (!card.image.empty()) px(l.image, Color::white(), &r.texture(card.image));
    text("overlay.title", card.title, l.title, 52, true, Color::white());
    // A rule 120 wide, centred 6 units below the title: a title box at x = 400, 480 wide, puts it
    // from 580 to 700.
    px({l.title.x + l.title.w / 2 - 60, l.title.y + l.title.h + 6, 120, 5}, card.accent);
    text("overlay.body", card.body, l.body, 30, false, Color{0.85f, 0.88f, 0.95f, 1});
    Color btn = overlay_.closePressed() ? times(card.accent, 0.72f) : card.accent;
    px(l.close, btn, &panel);
    text("overlay.close", card.closeLabel, l.close, 36, true, Color{0.08f, 0.08f, 0.1f, 1});
}

}  // namespace lap
