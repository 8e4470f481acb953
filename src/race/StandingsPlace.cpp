// Nearer the race's reference point ahead means farther along the road. The
// label is written only when the place changes, so a steady race costs no
// string work.
#include "race/StandingsPlace.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "race/InfinityLoopAddScript.h"

namespace lap {

int StandingsPlace::placeOf(const std::vector<float>& distances, int racer) {
    if (racer < 0 || racer >= static_cast<int>(distances.size())) return 0;
    const float mine = distances[static_cast<size_t>(racer)];
    int place = 1;
    for (int i = 0; i < static_cast<int>(distances.size()); ++i) {
        const float d = distances[static_cast<size_t>(i)];
        if (d < mine || (d == mine && i < racer)) ++place;
    }
    return place;
}

std::string StandingsPlace::describe(int place, int racers) {
    const int tens = place % 100 / 10, unit = place % 10;
    const char* suffix = tens == 1 ? "th" : unit == 1 ? "st" : unit == 2 ? "nd" : unit == 3 ? "rd" : "th";
    return std::to_string(place) + suffix + " / " + std::to_string(racers);
}

void StandingsPlace::update() {
    const InfinityLoopAddScript* ranking = placing ? placing->getComponent<InfinityLoopAddScript>() : nullptr;
    if (!ranking || !label) return;
    const int racers = static_cast<int>(ranking->racerCars.size());
    const int place = placeOf(ranking->dist, racer);
    if (place == shown_ || place < 1) return;
    shown_ = place;
    label->setText(describe(place, racers));
}

}  // namespace lap
