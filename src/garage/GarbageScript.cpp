// Selection 2 shares entry 3 with selection 3; entry 2 is never shown.
// The table holds the entry of the texture list for each selection, 0 to 7.
#include "garage/GarbageScript.h"

#include "garage/CarSellection.h"
#include "garage/SelectionTexture.h"

namespace lap {

namespace {
constexpr SelectionTable kEntries{0, 1, 3, 3, 4, 5, 6, 7};
}  // namespace

void GarbageScript::update() { showSelectionTexture(kEntries, textures, rend, CarSellection::colorPoint); }

}  // namespace lap
