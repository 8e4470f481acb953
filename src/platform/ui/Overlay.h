// A full-screen card drawn on top of everything else (ads, notices): a title,
// some text and a close button. While a card is shown it takes every click and
// touch, so nothing under it can be pressed. The UI system draws it; anyone
// holding the UiSystem can show one:
//
//   engine.system<UiSystem>()->overlay().show({.title = "Lapline Pro",
//       .body = "Ten new paints.\nNo ads.", .onClose = [] { ... }});
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

#include <cstdint>
#include <functional>
#include <string>

namespace lap {

struct OverlayCard {
    std::string title;                 // large, at the top of the card
    std::string body;                  // smaller; '\n' starts a new line
    std::string closeLabel = "Close";  // the button's text
    Color background{0.07f, 0.09f, 0.15f, 0.97f};
    Color accent{0.98f, 0.74f, 0.10f, 1};  // the close button and title rule
    std::string image;                     // optional texture name shown above the text
    // Called once when the card goes: the close button, or close().
    std::function<void()> onClose;
};

class Overlay {
public:
    // Shows `card`, replacing (and closing) any card shown before.
    void show(OverlayCard card);
    // Hides the card and calls its onClose once; nothing when none is shown.
    void close();
    bool shown() const { return shown_; }
    const OverlayCard& card() const { return card_; }
    // Rises whenever a card is shown or closed (the UI re-renders its text then).
    uint32_t version() const { return version_; }

    struct Layout {
        UiRect screen, card, image, title, body, close;
    };
    // Where the parts go on a canvas of `canvasW` x `canvasH` reference units.
    static Layout layout(float canvasW, float canvasH, bool withImage);

    // Pointer handling, in reference units: a press and release both inside the
    // close button closes the card. Returns true while the card is shown (the
    // pointer is taken).
    bool pointerDown(float x, float y, float canvasW, float canvasH);
    bool pointerUp(float x, float y, float canvasW, float canvasH);
    bool closePressed() const { return closeHeld_; }

private:
    OverlayCard card_;
    bool shown_ = false;
    bool closeHeld_ = false;
    uint32_t version_ = 0;
};

}  // namespace lap
