// Selections 6 and 7 have no paint of their own: the car keeps what it wears.
// The table holds the entry of the texture list for each selection, 0 to 7.
#include "garage/CarPaint.h"

#include "garage/CarSellection.h"
#include "garage/SelectionTexture.h"

namespace lap {

namespace {
constexpr SelectionTable kEntries{0, 1, 2, 3, 4, 5, kUnchanged, kUnchanged};
}  // namespace

void CarPaint::update() { showSelectionTexture(kEntries, textures, rend, CarSellection::colorPoint); }

}  // namespace lap
