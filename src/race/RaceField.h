// The field of a race: the rivals' pace for this race, each rival's own
// character on top of it (strong on the straights, in the bends, under
// braking), and a grid that mixes them with the player's car in the back half
// of a close pack. Every attempt at a race draws afresh from a count of
// attempts kept in the store, so a retry is not a replay, while the same
// saved progress and the same input give the same race.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <vector>

namespace lap {

class RaceField : public Behaviour {
public:
    ObjectRef player;               // the player's car
    std::vector<ObjectRef> rivals;  // the computer-driven cars
    // This race's pace, the middle of the field.
    float topSpeed = 130;  // km/h on a straight
    float cornerGrip = 7;  // m/s² of sideways pull in a bend
    float brakeDecel = 7;  // m/s² braking for a bend
    // Each rival's strengths, by its index in `rivals`: shares of the race's pace.
    std::vector<float> topShare, gripShare, brakeShare;
    float spread = 0.012f;  // each attempt moves a rival's top speed and grip by up to this share
    // The grid: slot 0 in front, two abreast, the second column a little back.
    float gridFront = 38;       // x of slot 0, metres
    float rowSpacing = 8;       // metres from row to row
    float stagger = 4;          // metres the second column stands back
    float columnOffset = 3.5f;  // metres either side of the road's middle
    int playerFrom = 5;         // the player's slot is drawn from here to the last
    float gridShake = 0.03f;    // how far from slow-to-fast the grid's order is shaken, in shares of pace

    void start() override;
    void update() override;

    // The attempt this race is (0 for the first ever) and what it was drawn from.
    int attempt() const { return attempt_; }
    uint64_t seed() const { return seed_; }
    // Slot of each car: element 0 the player's, then the rivals' in order.
    const std::vector<int>& slots() const { return slots_; }
    // A rival's pace as drawn for this attempt: how much quicker than the
    // race's own pace it laps the road alone (1 the same), known from the
    // first frame on.
    float pace(size_t rival) const { return rival < pace_.size() ? pace_[rival] : 0; }

    static uint64_t seedOf(int attempt, int scene);

private:
    void drawGrid();
    void placeOnGrid();
    int attempt_ = 0;
    uint64_t seed_ = 0;
    uint64_t rng_ = 0;  // the draw, on from the seed
    std::vector<int> slots_;
    std::vector<float> pace_;
    bool placed_ = false;
};

}  // namespace lap
