// Keeps count of UI components coming and going, so the UI system rebuilds its
// list of elements only when the set changes.
#pragma once

#include <cstdint>

namespace lap {

// Rises whenever a Text, Image, Button, CanvasGroup or RectTransform is
// attached or detached in any engine.
uint32_t uiStructureVersion();
void touchUiStructure();

}  // namespace lap
