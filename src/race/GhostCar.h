// A translucent car that drives the race's best run again, beside the player:
// no collider, not among the racers, touching no rule of the race. It also
// keeps the player's own run as it goes, and saves it as the race's ghost
// when a win driven to the line beats the record, or when the race has no
// ghost it can use. A ghost file that is not right is ignored with one line.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "race/GhostRun.h"

#include <array>
#include <vector>

namespace lap {

class MeshRenderer;

class GhostCar : public Behaviour {
public:
    ObjectRef record;                      // the object with the race's RaceRecord
    ObjectRef model;                       // the car that drives the ghost's path
    float alpha = 0.45f;                   // its opacity, away from the player's car
    Color tint{0.92f, 0.97f, 1.0f, 1.0f};  // its one colour: a pale, flat white no car of the field wears
    float hideMetres = 7;                  // this close to the camera it is not drawn
    float fadeMetres = 8;                  // and over this many metres more it comes in

    void start() override;
    void update() override;

    bool showing() const { return showing_; }
    const GhostRun& shown() const { return shown_; }

private:
    void keepPose(float t);
    void saveRun(float t);
    void place(float t);

    int race_ = -1;
    static constexpr float kCarLength = 4.5f;  // metres: over the player's car it is not drawn
    ObjectRef player_;
    ObjectRef camera_;
    GhostRun shown_;  // the best run, driven by the model
    GhostRun kept_;   // this run, as it goes
    size_t cursor_ = 0;
    static constexpr float kTolerance = 0.08f;  // metres
    std::array<GhostPose, 64> recent_{};        // frames since the last pose kept
    size_t recentCount_ = 0;
    bool showing_ = false;
    bool usable_ = false;  // the race has a ghost file this game can use
    bool saved_ = false;
    std::vector<MeshRenderer*> renderers_;
    float shownAlpha_ = -1;
};

}  // namespace lap
