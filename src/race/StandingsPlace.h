// The player's own place among all the racers, for the standings panel
// ("4th / 10"): worked out from the distances race placing measures, for
// display only; the place badges keep their own rules.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace lap {

class Text;

class StandingsPlace : public Behaviour {
public:
    ObjectRef placing;  // the object with the race's InfinityLoopAddScript
    Ref<Text> label;    // shows the place
    int racer = 0;      // the player's index among the racers

    void update() override;

    // 1 for the leader; among equal distances the lower index is ahead.
    static int placeOf(const std::vector<float>& distances, int racer);
    // "1st / 10", "2nd / 10", "3rd / 10", "4th / 10" ...
    static std::string describe(int place, int racers);

private:
    int shown_ = 0;
};

}  // namespace lap
