// The UI through the offscreen driver and by hand-fed pointers: what labels,
// bars and canvas groups paint, the layout maths, and when a button clicks.
#include "../render/RenderTestFixture.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace lap::test {
namespace {

// A rectangle placed by its top-left corner and size, in reference units.
RectTransform* place(GameObject* o, float x, float y, float w, float h) {
    // Anchors that share one point make the size absolute, where spread anchors would add it to
    // the span between them, and a zero pivot makes the offset name the top-left corner itself. An
    // object placed without a parent is therefore measured from the canvas corner.
    auto* r = o->addComponent<RectTransform>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0, 0};
    r->offset = {x, y};
    r->size = {w, h};
    return r;
}

// --- pixels ---------------------------------------------------------------------

class UiPixels : public OffscreenRender {
protected:
    // The renderer is handed the address of a member of this fixture, so the layer has to be taken
    // off again before the fixture goes; TearDown does that first.
    void SetUp() override {
        OffscreenRender::SetUp();
        renderer.addLayer(&ui);
        // 320x180 pixels is the 1280x720 layout at a quarter: 4 units a pixel.
    }
    // The order runs backwards from SetUp: the renderer lets go of the layer, the scene is
    // emptied, and the UI gives up its graphics before the base fixture takes down what it had set
    // up.
    void TearDown() override {
        renderer.removeLayer(&ui);
        engine.clearScene();
        ui.releaseGraphics();
        OffscreenRender::TearDown();
    }
    // Counts pixels in a pixel rectangle that differ clearly from the empty frame.
    int changed(const Screenshot& base, const Screenshot& s, int x0, int y0, int x1, int y1) {
        // The far edges are exclusive, so the rectangle 100..200 x 50..70 holds 100 * 20 = 2000
        // pixels, and one whose far edge lies before its near edge counts as 0.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb8 a = at(base, x, y), b = at(s, x, y);
                // The three channel differences are summed, out of at most 765, so a slight
                // rounding difference between two frames stays below the threshold of 60.
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++n;
            }
        return n;
    }
    Image* bar(float fill, Color c = Color::red()) {
        GameObject* o = engine.createObject("Bar");
        place(o, 400, 200, 400, 80);  // pixels 100..200 x 50..70
        auto* img = o->addComponent<Image>();
        img->color = c;
        img->filled = true;
        img->fillAmount = fill;
        return img;
    }
    UiSystem ui;
};

// The label covers rows 75 to 105. The two strips that must stay untouched stop at row 70 and
// start at row 110, which leaves five rows of slack on either side for soft glyph edges.
TEST_F(UiPixels, ALabelPaintsInsideItsRectangleOnly) {
    Screenshot empty = draw();
    GameObject* o = engine.createObject("Label");
    place(o, 400, 300, 480, 120);  // pixels 100..220 x 75..105
    auto* t = o->addComponent<Text>();
    t->setInitialText("LAP 1/3");
    t->fontSize = 80;
    t->color = Color{1, 0, 0, 1};
    Screenshot s = draw();
    EXPECT_GT(changed(empty, s, 100, 75, 220, 105), 100);
    EXPECT_EQ(changed(empty, s, 0, 0, 320, 70), 0);
    EXPECT_EQ(changed(empty, s, 0, 110, 320, 180), 0);
}

// The paint counter tells a repainted text texture from one that is merely drawn again. Comparing
// the frames as well shows that the new colour did reach the screen although the counter stood
// still.
TEST_F(UiPixels, ALabelIsPaintedAgainOnlyWhenItsTextChanges) {
    GameObject* o = engine.createObject("Label");
    place(o, 0, 0, 1280, 720);
    auto* t = o->addComponent<Text>();
    t->setInitialText("I");
    t->fontSize = 120;
    Screenshot narrow = draw();
    const uint64_t first = ui.textPaints();
    EXPECT_EQ(first, 1u);
    t->color = Color{0, 1, 0, 1};  // a colour change tints the same texture
    t->setText("I");               // the same text again is no change
    Screenshot again = draw();
    EXPECT_EQ(ui.textPaints(), first);
    EXPECT_NE(narrow.rgba, again.rgba);
    // A different string has to raise the counter by exactly one. The pixel count then proves that
    // the new texture is the one on screen and not the old one.
    t->setText("WWWWWW");
    Screenshot wide = draw();
    EXPECT_EQ(ui.textPaints(), first + 1);
    EXPECT_GT(changed(again, wide, 0, 0, 320, 180), 300);
}

TEST_F(UiPixels, FillAmountPaintsThatShareOfTheBarFromTheLeft) {
    struct Case {
        float fill;
        int filledTo;  // pixel column where the red ends
    };
    // The bar starts at column 100 and is 100 pixels wide, so a fill of 0.5 ends at 150. Columns
    // 101 to 148 by rows 52 to 67 are then 48 * 16 = 768 changed pixels, which is (150 - 102) *
    // 16. At a fill of 0 that range is empty and max keeps the expected count at 0 instead of
    // negative; at 1 the range to the right of the fill is the empty one.
    for (Case c : {Case{0.5f, 150}, Case{0.25f, 125}, Case{1.0f, 200}, Case{0.0f, 100}}) {
        engine.clearScene();
        // The reference frame is taken after the scene is cleared, so the bar of the previous case
        // is not part of it.
        Screenshot empty = draw();
        bar(c.fill);
        Screenshot s = draw();
        // Allow a pixel of rounding at each edge.
        EXPECT_EQ(changed(empty, s, 101, 52, c.filledTo - 1, 68), std::max(0, c.filledTo - 102) * 16) << c.fill;
        EXPECT_EQ(changed(empty, s, c.filledTo + 1, 50, 200, 70), 0) << c.fill;
    }
}

TEST_F(UiPixels, CanvasGroupOpacityMultipliesItsWholeSubtree) {
    Screenshot empty = draw();
    GameObject* panel = engine.createObject("Panel");
    // The panel carries the group and nothing that paints, so whatever changes in the frame comes
    // from the alpha reaching the bar below it.
    auto* group = panel->addComponent<CanvasGroup>();
    GameObject* o = engine.createObject("Bar", panel);
    place(o, 400, 200, 400, 80);
    o->addComponent<Image>()->color = Color::red();
    group->alpha = 0;
    EXPECT_EQ(changed(empty, draw(), 0, 0, 320, 180), 0);
    group->alpha = 1;
    EXPECT_GT(changed(empty, draw(), 100, 50, 200, 70), 1500);
    group->alpha = 0.5f;
    // At half opacity the red channel should lie midway between 255 and the background: over a
    // background red of 55 that is (255 + 55) / 2 = 155. The tolerance of 3 takes up the rounding
    // to whole channel values.
    Rgb8 half = at(draw(), 150, 60);
    Rgb8 bg = at(empty, 150, 60);
    EXPECT_NEAR(half.r, (255 + bg.r) / 2, 3);
}

TEST_F(UiPixels, InactiveOrDisabledElementsAreNotDrawn) {
    Screenshot empty = draw();
    Image* img = bar(1.0f);
    img->enabled = false;
    EXPECT_EQ(changed(empty, draw(), 0, 0, 320, 180), 0);
    // The component is switched on again before its object is switched off, so the second check
    // depends on the object's state alone.
    img->enabled = true;
    img->gameObject().setActive(false);
    EXPECT_EQ(changed(empty, draw(), 0, 0, 320, 180), 0);
}

// Both bars cover the same rectangle, so the colour at one pixel inside it tells which was painted
// last.
TEST_F(UiPixels, LaterSiblingsAndChildrenDrawOnTop) {
    GameObject* back = engine.createObject("Back");
    place(back, 400, 200, 400, 80);
    back->addComponent<Image>()->color = Color::red();
    GameObject* front = engine.createObject("Front");
    place(front, 400, 200, 400, 80);
    front->addComponent<Image>()->color = Color::green();
    Rgb8 c = at(draw(), 150, 60);
    EXPECT_GT(c.g, 200);
    EXPECT_LT(c.r, 50);
    // A child of the first draws after its parent but before the second root.
    GameObject* child = engine.createObject("Child", back);
    child->addComponent<Image>()->color = Color{0, 0, 1, 1};
    // The expected order is depth first: Back, Child, then Front. Front's green must still win at
    // this pixel, although Child was created after it.
    c = at(draw(), 150, 60);
    EXPECT_GT(c.g, 200);
}

TEST_F(UiPixels, AnOpaqueFullScreenCardHidesTheViewAndTheElementsUnderItWhichAreNotDrawn) {
    // A red box in the 3D view, a bar over it, the card over both, a label on the card.
    GameObject* cam = engine.createObject("Camera");
    cam->tag = "MainCamera";
    cam->addComponent<Camera>();
    GameObject* box = engine.createObject("Box");
    box->transform().setPosition({0, 0, 5});
    box->addComponent<MeshRenderer>()->material.color = Color::red();
    Image* bar = this->bar(1.0f, Color::green());
    GameObject* card = engine.createObject("Card");
    place(card, 0, 0, 1280, 720);
    Image* cover = card->addComponent<Image>();
    cover->color = Color{0.1f, 0.2f, 0.4f, 1};
    GameObject* label = engine.createObject("Label", card);
    place(label, 400, 300, 480, 120);
    auto* t = label->addComponent<Text>();
    t->setInitialText("TAP TO PLAY");
    t->fontSize = 60;
    struct Case {
        const char* name;
        Color color;
        const char* texture;
        bool hides;
    };
    // To hide what lies beneath, the card needs both a colour with an alpha of 1 and a texture
    // without see-through parts. Each of the two middle rows breaks just one of these conditions,
    // and the last shows that a texture as such does not prevent hiding.
    const Case cases[] = {{"opaque", {0.1f, 0.2f, 0.4f, 1}, "", true},
                          {"see-through colour", {0.1f, 0.2f, 0.4f, 0.9f}, "", false},
                          {"see-through texture", {0.1f, 0.2f, 0.4f, 1}, "ui_round", false},
                          {"opaque texture", {0.1f, 0.2f, 0.4f, 1}, "grass", true}};
    // Draws one frame with fragment counting on and returns the count for the layers, which leaves
    // out the 3D view. Counting goes off again straight away, so the screenshots below are drawn
    // without it.
    auto layerFragments = [&] {
        renderer.setCountFragments(true);
        draw();
        renderer.setCountFragments(false);
        return renderer.stats().fragments.layers;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cover->color = c.color;
        cover->texture = {c.texture};
        const long long withBar = layerFragments();
        // The mesh count belongs to the frame just drawn. Zero means the box was skipped
        // altogether, not merely painted over.
        EXPECT_EQ(renderer.stats().meshesDrawn, c.hides ? 0 : 1);
        bar->gameObject().setActive(false);
        // The card and its label cost the same in both frames, so subtracting leaves the bar's own
        // share: its 100 x 20 pixels, or nothing when it was skipped.
        const long long withoutBar = layerFragments();
        bar->gameObject().setActive(true);
        // The bar under the card is drawn only when it can show.
        EXPECT_EQ(withBar - withoutBar, c.hides ? 0 : 100 * 20);
        if (c.hides) {
            // Skipping the hidden parts must not harm the picture: the middle, where the box would
            // show, is not red, and a spot away from the label still has the card's blue.
            Screenshot shown = draw();
            EXPECT_FALSE(reddish(at(shown, kWidth / 2, kHeight / 2)));
            EXPECT_GT(at(shown, 40, 40).b, 60);
        }
    }
}

TEST_F(UiPixels, TheOverlayCardCoversTheSceneUiWithItsCloseButtonOnTop) {
    Image* under = bar(1.0f, Color::green());
    OverlayCard card;
    card.title = "Lapline Pro";
    card.body = "Ten new paints.\nNo ads.";
    card.accent = Color{1, 0.75f, 0.1f, 1};
    ui.overlay().show(card);
    Screenshot s = draw();
    // The green bar under the card no longer shows as green.
    Rgb8 c = at(s, 150, 60);
    EXPECT_LT(c.g, 120);
    // The layout is in canvas units and the screenshot in pixels, so positions are multiplied by
    // the scale. At 320x180 that is 0.25, which puts the sample 20 units, or 5 pixels, inside the
    // button's left edge.
    CanvasScale cs = ui.canvas();
    UiRect close = Overlay::layout(cs.width, cs.height, false).close;
    Rgb8 b = at(s, static_cast<int>((close.x + 20) * cs.scale), static_cast<int>((close.y + close.h / 2) * cs.scale));
    // The accent of 1, 0.75 and 0.1 comes to about 255, 191 and 26, so these limits accept the
    // accent with some room and reject the bar's green.
    EXPECT_GT(b.r, 200);
    EXPECT_GT(b.g, 140);
    EXPECT_LT(b.b, 80);
    ui.overlay().close();
    EXPECT_GT(at(draw(), 150, 60).g, 200);
    (void)under;
}

TEST_F(UiPixels, ACornerNoteShowsTopLeftUntilCleared) {
    Screenshot empty = draw();
    ui.setCornerNote("60.0 fps   frame 16.7 ms median, 17.9 ms p99");
    Screenshot s = draw();
    // The corner searched is 160 x 20 pixels, or 640 x 80 canvas units. Rows 20 to 40 are left out
    // of both checks, so the exact height of the backing is not fixed here.
    EXPECT_GT(changed(empty, s, 0, 0, 160, 20), 200) << "the note and its backing";
    EXPECT_EQ(changed(empty, s, 0, 40, 320, 180), 0) << "nothing below it";
    ui.setCornerNote("");
    EXPECT_EQ(changed(empty, draw(), 0, 0, 320, 180), 0);
}

// --- layout ----------------------------------------------------------------------

TEST(UiLayout, RectanglesFollowAnchorsPivotAndOffset) {
    // The parent does not start at zero, so a result that forgot to add its corner would fail. For
    // the bottom-right row, x is 100 + 400 - 10 - 100 = 390 and y is 50 + 200 - 10 - 40 = 200. For
    // the row with margins, the width is 400 - 20 = 380, and centring it gives x = 300 - 190 =
    // 110.
    const UiRect parent{100, 50, 400, 200};
    struct Case {
        const char* what;
        Vec2 aMin, aMax, pivot, offset, size;
        UiRect want;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
        {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 40}, {110, 70, 100, 40}},
        {"bottom-right pivot", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {390, 200, 100, 40}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},
        {"stretched across the top", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 55, 400, 30}},
    };
    for (const Case& c : cases) {
        // The rectangle belongs to no object: place works from the fields set here and the parent
        // handed in.
        RectTransform r;
        r.anchorMin = c.aMin;
        r.anchorMax = c.aMax;
        r.pivot = c.pivot;
        r.offset = c.offset;
        r.size = c.size;
        UiRect got = r.place(parent);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.what;
        EXPECT_FLOAT_EQ(got.w, c.want.w) << c.what;
        EXPECT_FLOAT_EQ(got.h, c.want.h) << c.what;
    }
}

// The scale is the smaller of width / 1280 and height / 720, and the canvas grows along the other
// side. For 2340x1080 the ratios are 1.83 and 1.5, so the scale is 1.5 and the canvas is 2340 /
// 1.5 = 1560 wide. For 1024x768 the width decides with 0.8, and the height becomes 768 / 0.8 =
// 960.
TEST(UiLayout, TheReferenceLayoutAlwaysFitsAndKeepsItsAspect) {
    struct Case {
        int w, h;
        float scale, cw, ch;
    } cases[] = {{1280, 720, 1, 1280, 720},
                 {640, 360, 0.5f, 1280, 720},
                 {2340, 1080, 1.5f, 1560, 720},  // a tall phone on its side: wider canvas
                 {1024, 768, 0.8f, 1280, 960}};
    for (const Case& c : cases) {
        CanvasScale s = canvasScale(c.w, c.h);
        EXPECT_FLOAT_EQ(s.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(s.width, c.cw) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(s.height, c.ch) << c.w << "x" << c.h;
    }
}

// --- clicks ----------------------------------------------------------------------

class UiClicks : public ::testing::Test {
protected:
    // The UI keeps reading the pointer state it is given here, so pointers is declared before ui
    // and outlives it. A 1280x720 screen makes the scale 1, so one pair of numbers serves as both
    // pixels and canvas units.
    UiClicks() : ui(&pointers) { ui.setScreenSize(1280, 720); }
    ~UiClicks() override { engine.clearScene(); }
    // The handler holds the counter's address, so the counter has to live for as long as the
    // button can still be clicked.
    Button* button(const std::string& name, float x, float y, float w, float h, int* counter) {
        GameObject* o = engine.createObject(name);
        place(o, x, y, w, h);
        auto* b = o->addComponent<Button>();
        b->onClick.target = o;
        b->onClick.call = [counter] { ++*counter; };
        return b;
    }
    // One frame of pointer input: the given events, then the UI's input step.
    void pointer(PointerEvent::Kind kind, float x, float y, int64_t id = PointerState::kMouse) {
        // Starting a new frame first means the input step sees this one event and none left from
        // the call before.
        pointers.beginFrame();
        if (kind == PointerEvent::Down)
            pointers.down(id, x, y, id != PointerState::kMouse);
        else if (kind == PointerEvent::Up)
            pointers.up(id, x, y);
        else
            pointers.move(id, x, y);
        ui.input(engine);
    }
    // The press and the release arrive in separate frames, so the UI has to remember the press
    // from one input step to the next.
    void click(float x, float y) {
        pointer(PointerEvent::Down, x, y);
        pointer(PointerEvent::Up, x, y);
    }
    Engine engine;
    PointerState pointers;
    UiSystem ui;
};

TEST_F(UiClicks, AClickCallsTheHandlerOnceOnlyWhenPressedAndReleasedInside) {
    struct Case {
        const char* what;
        Vec2 down, up;
        int clicks;
    } cases[] = {
        {"at the centre", {640, 360}, {640, 360}, 1},
        {"near an edge", {541, 321}, {739, 399}, 1},
        {"outside", {400, 360}, {400, 360}, 0},
        {"released outside", {640, 360}, {900, 360}, 0},
        {"pressed outside, released inside", {900, 360}, {640, 360}, 0},
    };
    for (const Case& c : cases) {
        // Clearing also drops the previous case's button, whose handler points at a counter that
        // no longer exists.
        engine.clearScene();
        int n = 0;
        button("Go", 540, 320, 200, 80, &n);
        pointer(PointerEvent::Down, c.down.x, c.down.y);
        pointer(PointerEvent::Up, c.up.x, c.up.y);
        EXPECT_EQ(n, c.clicks) << c.what;
    }
}

// Each step switches off one condition and restores it before the next, so every ignored click has
// a single cause. The last click proves that the button worked all along.
TEST_F(UiClicks, InactiveDisabledOrNonInteractableButtonsDoNotClick) {
    int n = 0;
    Button* b = button("Go", 540, 320, 200, 80, &n);
    b->gameObject().setActive(false);
    click(640, 360);
    b->gameObject().setActive(true);
    b->enabled = false;
    click(640, 360);
    b->enabled = true;
    b->interactable = false;
    click(640, 360);
    EXPECT_EQ(n, 0);
    b->interactable = true;
    click(640, 360);
    EXPECT_EQ(n, 1);
}

// The button and its own object stay switched on; only the parent is off. It is built by hand
// because the helper makes objects without a parent.
TEST_F(UiClicks, AButtonUnderAnInactiveParentDoesNotClick) {
    int n = 0;
    GameObject* panel = engine.createObject("Panel");
    GameObject* o = engine.createObject("Go", panel);
    place(o, 540, 320, 200, 80);
    auto* b = o->addComponent<Button>();
    b->onClick.target = o;
    b->onClick.call = [&n] { ++n; };
    panel->setActive(false);
    click(640, 360);
    EXPECT_EQ(n, 0);
}

// Under spans 540..740 x 320..400 and Over 600..800 x 340..420. Over was created later and so lies
// on top, the same order in which elements are drawn.
TEST_F(UiClicks, OnlyTheTopmostOfOverlappingButtonsClicks) {
    int under = 0, over = 0;
    button("Under", 540, 320, 200, 80, &under);
    button("Over", 600, 340, 200, 80, &over);
    click(650, 360);  // inside both
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);
    click(560, 330);  // inside the lower one only
    EXPECT_EQ(under, 1);
}

// Both fingers land in one frame and lift in the opposite order in the next, so each release has
// to be matched to its press by finger id and not by order.
TEST_F(UiClicks, TwoFingersClickTwoButtons) {
    int a = 0, b = 0;
    button("A", 0, 0, 200, 200, &a);
    button("B", 1000, 0, 200, 200, &b);
    pointers.beginFrame();
    pointers.down(1, 100, 100, true);
    pointers.down(2, 1100, 100, true);
    ui.input(engine);
    pointers.beginFrame();
    pointers.up(2, 1100, 100);
    pointers.up(1, 100, 100);
    ui.input(engine);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(UiClicks, ClicksScaleWithTheWindow) {
    // The scale is now 0.5, so the button covers pixels 270..370 x 160..200. A click at 320, 180
    // maps to 640, 360 in canvas units, while one at 640, 360 maps to 1280, 720, far outside it.
    ui.setScreenSize(640, 360);  // half size: the same button at half the pixels
    int n = 0;
    button("Go", 540, 320, 200, 80, &n);
    click(320, 180);
    EXPECT_EQ(n, 1);
    click(640, 360);  // the reference-space centre is off this button now
    EXPECT_EQ(n, 1);
}

TEST_F(UiClicks, AnOverlayCardTakesEveryClickUntilItsCloseButtonIsPressed) {
    int n = 0, closed = 0;
    button("Go", 540, 320, 200, 80, &n);
    OverlayCard card;
    card.title = "Lapline Pro";
    card.body = "Ten new paints";
    card.onClose = [&closed] { ++closed; };
    ui.overlay().show(card);
    click(640, 360);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(ui.overlay().shown());
    // The scale is 1 in this fixture, so the close button's rectangle can be clicked without
    // converting it to pixels.
    CanvasScale c = ui.canvas();
    UiRect close = Overlay::layout(c.width, c.height, false).close;
    // Pressed on the close button but released off it: still shown.
    pointer(PointerEvent::Down, close.x + 5, close.y + 5);
    pointer(PointerEvent::Up, 10, 10);
    EXPECT_TRUE(ui.overlay().shown());
    click(close.x + close.w / 2, close.y + close.h / 2);
    EXPECT_FALSE(ui.overlay().shown());
    EXPECT_EQ(closed, 1);
    // Closing with no card showing must not run the handler a second time.
    ui.overlay().close();  // nothing left to close
    EXPECT_EQ(closed, 1);
    click(640, 360);
    EXPECT_EQ(n, 1);
}

// The driving buttons show in a scene with a player's car once a finger was
// seen, and go while the game is paused, so the pause panel under them can
// be read and pressed; a tap where a driving button was then reaches the panel.
TEST_F(UiClicks, TheTouchDrivingButtonsHideWhilePaused) {
    engine.createObject("Car")->tag = "Player";
    ui.setTouchControlsForced(true);
    EXPECT_TRUE(ui.touchControlsShown(engine));
    // The rectangle is copied while the driving buttons show, then reused to put Resume exactly
    // beneath the throttle, so one tap position tests which of the two gets it.
    const ScreenRect go = ui.touchControls()[TouchButton::Throttle];
    int resumes = 0;
    button("Resume", go.x, go.y, go.w, go.h, &resumes);
    engine.setTimeScale(0);
    EXPECT_FALSE(ui.touchControlsShown(engine));
    click(go.x + go.w / 2, go.y + go.h / 2);
    EXPECT_EQ(resumes, 1) << "the tap went to a hidden driving button";
    engine.setTimeScale(1);
    EXPECT_TRUE(ui.touchControlsShown(engine));
    click(go.x + go.w / 2, go.y + go.h / 2);
    EXPECT_EQ(resumes, 1) << "playing, the driving button takes it";
}

TEST_F(UiClicks, WhileTiltSteersTheSteeringButtonsStepAsideAndGoAndBrakeStillDrive) {
    engine.createObject("Car")->tag = "Player";
    ui.setTouchControlsForced(true);
    // The layout is copied before tilt steering goes on, because the steering buttons have no
    // width afterwards and their old places could not be found.
    const TouchLayout buttons = ui.touchControls();
    auto centre = [&](TouchButton b) {
        return std::pair{buttons[b].x + buttons[b].w / 2, buttons[b].y + buttons[b].h / 2};
    };
    engine.input().tiltSteering = true;
    // Fingers on GO and on where the left button was; the tilt steers right.
    auto [gx, gy] = centre(TouchButton::Throttle);
    auto [lx, ly] = centre(TouchButton::SteerLeft);
    pointers.beginFrame();
    pointers.down(1, gx, gy, true);
    pointers.down(2, lx, ly, true);
    // The input step adds the buttons to the drive values already there instead of replacing them.
    // Throttle therefore becomes 1 while the tilt's steer of 0.6 must come through unchanged.
    engine.input().extraDrive = DriveInput{0, 0, 0.6f};  // what the tilt gave this frame
    ui.input(engine);
    EXPECT_EQ(ui.touchControls()[TouchButton::SteerLeft].w, 0) << "stepped aside";
    EXPECT_FLOAT_EQ(engine.input().extraDrive.throttle, 1);
    EXPECT_FLOAT_EQ(engine.input().extraDrive.steer, 0.6f) << "the left button's place steers nothing";
    auto [bx, by] = centre(TouchButton::Brake);
    // Finger 1 leaves the throttle and finger 3 lands on the brake. Finger 2 is not lifted and
    // stays where the left button was, which the last check relies on.
    pointers.beginFrame();
    pointers.up(1, gx, gy);
    pointers.down(3, bx, by, true);
    // The drive values are cleared by hand before each input step, so that what is read afterwards
    // comes from this frame alone.
    engine.input().extraDrive = DriveInput{};
    ui.input(engine);
    EXPECT_FLOAT_EQ(engine.input().extraDrive.brake, 1);
    // Buttons chosen again: they are back.
    engine.input().tiltSteering = false;
    engine.input().extraDrive = DriveInput{};
    ui.input(engine);
    // Finger 2 has been down since the first frame, so the returning left button responds to it
    // without a new press; full left is -1.
    EXPECT_FLOAT_EQ(engine.input().extraDrive.steer, -1);
}

}  // namespace
}  // namespace lap::test
