// The count only grows during a run, but a count past the last gate (the
// finish counts too) still reads as all gates reached, never "5 / 4".
#include "menus/GateCountText.h"

#include "race/ChessingScript.h"

#include <algorithm>
#include <string>

namespace lap {

void GateCountText::update() {
    const int n = std::clamp(ChessingScript::chessCount, 0, std::max(gates, 0));
    if (n == written || !countText) return;
    written = n;
    countText->setText(std::to_string(n) + " / " + std::to_string(gates));
}

}  // namespace lap
