// Where a UI element sits: a rectangle placed against its parent's rectangle
// (the canvas for top-level elements), in units of the 1280x720 reference
// layout, origin at the top-left corner, y growing downwards.
//
//   anchors: points of the parent, (0,0) its top-left and (1,1) its bottom-right;
//            apart, they stretch the element with the parent
//   pivot:   the point of the element that `offset` moves, (0.5,0.5) its centre
//   size:    added to the span between the anchors (the whole size when they meet)
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lap {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;  // reference units (or pixels, once scaled)
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{0, 0};   // reference units from the anchor point to the pivot
    Vec2 size{200, 60};  // reference units

    // This element's rectangle inside `parent`.
    UiRect place(const UiRect& parent) const;

protected:
    void onAttach() override;
    void onDetach() override;
};

// The canvas: how reference units map to the picture. The 1280x720 layout
// always fits; the canvas grows along the longer side of other shapes, so the
// UI keeps its aspect when the window is resized.
struct CanvasScale {
    float scale = 1;                   // pixels per reference unit
    float width = 1280, height = 720;  // canvas size in reference units
};
CanvasScale canvasScale(int pixelWidth, int pixelHeight);

}  // namespace lap
