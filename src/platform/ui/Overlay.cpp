// The overlay card: showing, closing and its layout.
#include "platform/ui/Overlay.h"

#include <algorithm>
#include <utility>

namespace lap {

void Overlay::show(OverlayCard card) {
    // Replacing a card runs the old card's onClose before the new one is stored, and raises the
    // version twice.
    if (shown_) close();
    card_ = std::move(card);
    shown_ = true;
    closeHeld_ = false;
    ++version_;
}

void Overlay::close() {
    if (!shown_) return;
    shown_ = false;
    closeHeld_ = false;
    ++version_;
    // Moved out first: the handler may show another card.
    auto done = std::move(card_.onClose);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    card_.onClose = nullptr;
    if (done) done();
}

Overlay::Layout Overlay::layout(float cw, float ch, bool withImage) {
    Layout l;
    l.screen = {0, 0, cw, ch};
    // On a 1280x720 canvas the card is 860x600 at (210, 60).
    float w = std::min(cw - 80, 860.0f), h = std::min(ch - 60, 600.0f);
    l.card = {(cw - w) / 2, (ch - h) / 2, w, h};
    float y = l.card.y + 40;
    if (withImage) {
        l.image = {l.card.x + w / 2 - 110, y, 220, 140};
        y += 160;
    }
    l.title = {l.card.x + 40, y, w - 80, 70};
    y += 90;
    l.close = {l.card.x + w / 2 - 150, l.card.y + h - 40 - 90, 300, 90};
    // The body fills what is left above the button: at 1280x720 with an image, y is 350 and the
    // button starts at 530, leaving 160.
    l.body = {l.card.x + 40, y, w - 80, std::max(40.0f, l.close.y - 20 - y)};
    return l;
}

bool Overlay::pointerDown(float x, float y, float cw, float ch) {
    if (!shown_) return false;
    closeHeld_ = layout(cw, ch, !card_.image.empty()).close.contains(x, y);
    return true;
}

bool Overlay::pointerUp(float x, float y, float cw, float ch) {
    if (!shown_) return false;
    bool inside = layout(cw, ch, !card_.image.empty()).close.contains(x, y);
    bool wasHeld = closeHeld_;
    // A release ends the press wherever it lands, so sliding off the button cancels it.
    closeHeld_ = false;
    if (wasHeld && inside) close();
    return true;
}

}  // namespace lap
