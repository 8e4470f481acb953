// A selection outside 0 to 7 leaves every panel as it is.
// Panels are set in order, speedPanel1 first, so exactly one ends up shown.
#include "garage/SpeedFrameScript.h"

#include "garage/CarSellection.h"
#include "platform/core/GameObject.h"

namespace lap {

void SpeedFrameScript::update() {
    const int k = CarSellection::colorPoint;
    if (k < 0 || k > 7) return;
    const ObjectRef* panels[8] = {&speedPanel1, &speedPanel2, &speedPanel3, &speedPanel4,
                                  &speedPanel5, &speedPanel6, &speedPanel7, &speedPanel8};
    for (int i = 0; i < 8; ++i)
        if (*panels[i]) (*panels[i])->setActive(i == k);
}

}  // namespace lap
