// Always the following selection's entry; selection 7 wraps to entry 0.
// The table holds the entry of the texture list for each selection, 0 to 7.
#include "garage/VictoryScript.h"

#include "garage/CarSellection.h"
#include "garage/SelectionTexture.h"

namespace lap {

namespace {
constexpr SelectionTable kEntries{1, 2, 3, 4, 5, 6, 7, 0};
}  // namespace

void VictoryScript::update() { showSelectionTexture(kEntries, textures, rend, CarSellection::colorPoint); }

}  // namespace lap
