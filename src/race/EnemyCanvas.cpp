// The place badge, rewritten every frame from its number.
#include "race/EnemyCanvas.h"

#include <charconv>
#include <string_view>

namespace lap {

namespace {
constexpr int kBlankFrom = 4;
}

void EnemyCanvas::start() {
    enemynum = kBlankFrom;
    if (bar) bar->enabled = false;
}

void EnemyCanvas::update() {
    // Signed test: 0 and negative numbers are shown as they are.
    if (enemynum < kBlankFrom) {
        char buf[16];
        auto r = std::to_chars(buf, buf + sizeof buf, enemynum);
        if (enemyLapText) enemyLapText->setText(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
        if (bar) bar->enabled = true;
    } else {
        if (enemyLapText) enemyLapText->setText("");
        if (bar) bar->enabled = false;
    }
}

}  // namespace lap
