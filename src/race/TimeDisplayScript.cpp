// Countdown and distance labels of a chase checkpoint. The whole parts of the
// fields are taken before formatting, so 65.5 reads 00:01:05, not 00:01:06.
#include "race/TimeDisplayScript.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "state/SceneIndex.h"
#include "state/Tags.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace lap {

namespace {

constexpr float kRate = 10.0f;  // countdown units per second of game time

// Field value 0..59 as an int; `whole` is non-negative.
int field(float whole) { return static_cast<int>(std::fmod(whole, 60.0f)); }

}  // namespace

void TimeDisplayScript::start() { player = engine().findWithTag(tags::Player); }

void TimeDisplayScript::update() {
    timer -= kRate * engine().deltaTime();
    if (timer <= 0) {
        timer = 0;
        engine().loadScene(scenes::Lost);
        return;
    }

    char buf[64];
    const int hours = field(std::floor(timer / 3600.0f));
    const int minutes = field(std::floor(timer / 60.0f));
    const int seconds = static_cast<int>(std::floor(std::fmod(timer, 60.0f)));
    int n = std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hours, minutes, seconds);
    if (countDownText) countDownText->setText(std::string_view(buf, static_cast<size_t>(n)));

    if (player && displayDisText) {
        // "####": the nearest whole metre, halves away from zero; nothing below 0.5.
        const float d = std::round(distance(transform().position(), player->transform().position()));
        n = d >= 1.0f ? std::snprintf(buf, sizeof buf, "%.0f mtr", static_cast<double>(d))
                      : std::snprintf(buf, sizeof buf, " mtr");
        displayDisText->setText(std::string_view(buf, static_cast<size_t>(n)));
    }
}

}  // namespace lap
