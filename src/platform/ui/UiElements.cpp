// Attach hooks of the UI components and the rectangle maths of the layout.
#include "platform/core/Engine.h"
#include "platform/render/ComponentIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiIndex.h"

#include <algorithm>

namespace lap {

namespace {
// Registers UI components per engine as they attach and detach, and turns anchors and screen sizes
// into rectangles. Each hook also raises one counter shared by all engines, which tells the UI
// system that its element list is out of date.
uint32_t gUiVersion = 0;
}

uint32_t uiStructureVersion() { return gUiVersion; }
void touchUiStructure() { ++gUiVersion; }

#define LAP_UI_HOOKS(T)                            \
    void T::onAttach() {                           \
        ComponentIndex<T>::add(engine(), this);    \
        touchUiStructure();                        \
    }                                              \
    void T::onDetach() {                           \
        ComponentIndex<T>::remove(engine(), this); \
        touchUiStructure();                        \
    }
LAP_UI_HOOKS(Text)
LAP_UI_HOOKS(Image)
LAP_UI_HOOKS(Button)
LAP_UI_HOOKS(CanvasGroup)
LAP_UI_HOOKS(RectTransform)
#undef LAP_UI_HOOKS

UiRect RectTransform::place(const UiRect& p) const {
    float ax0 = p.x + p.w * anchorMin.x, ay0 = p.y + p.h * anchorMin.y;
    float ax1 = p.x + p.w * anchorMax.x, ay1 = p.y + p.h * anchorMax.y;
    float w = std::max(0.0f, (ax1 - ax0) + size.x), h = std::max(0.0f, (ay1 - ay0) + size.y);
    // The pivot sits at the same fraction of the anchor span, moved by the offset.
    float px = ax0 + (ax1 - ax0) * pivot.x + offset.x, py = ay0 + (ay1 - ay0) * pivot.y + offset.y;
    // With a parent 1280 wide, anchors 0 to 1, size.x -40, pivot 0.5 and no offset: w = 1240, px =
    // 640, x = 20, an inset of 20 on both sides.
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

CanvasScale canvasScale(int pixelWidth, int pixelHeight) {
    CanvasScale c;
    float w = static_cast<float>(std::max(1, pixelWidth)), h = static_cast<float>(std::max(1, pixelHeight));
    // The smaller ratio wins, so the 1280x720 reference always fits: 1920x1440 gives scale 1.5 and
    // a canvas of 1280x960.
    c.scale = std::min(w / 1280.0f, h / 720.0f);
    c.width = w / c.scale;
    c.height = h / c.scale;
    return c;
}

}  // namespace lap
