// Named bool parameters that drive simple motions set in the scene file: a
// spin about a local axis and an up-and-down bob. Each motion runs while its
// parameter is true (or always, when no parameter is named); when it stops,
// the object returns to the pose it had when the motion began.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace lap {

class Animator : public Component {
public:
    void setBool(std::string_view name, bool value) {
        for (auto& p : params_)
            if (p.first == name) {
                p.second = value;
                return;
            }
        params_.emplace_back(std::string(name), value);
    }
    bool getBool(std::string_view name) const {
        for (auto& p : params_)
            if (p.first == name) return p.second;
        return false;
    }

    std::string spinParam;   // empty: spins whenever spinSpeed is not 0
    Vec3 spinAxis{0, 1, 0};  // local axis
    float spinSpeed = 0;     // degrees per second of game time
    std::string bobParam;    // empty: bobs whenever bobHeight is not 0
    float bobHeight = 0;     // metres, up and down from the rest height
    float bobSpeed = 1;      // cycles per second of game time

    // Advances the motions by `dt` seconds of game time (the render system calls it).
    void step(float dt);

protected:
    void onAttach() override;
    void onDetach() override;

private:
    bool motionOn(const std::string& param, bool hasMotion) const {
        return hasMotion && (param.empty() || getBool(param));
    }
    std::vector<std::pair<std::string, bool>> params_;
    bool spinning_ = false, bobbing_ = false;
    Quat spinRest_{1, 0, 0, 0};
    Vec3 bobRest_{0, 0, 0};
    float spinAngle_ = 0, bobPhase_ = 0;
};

}  // namespace lap
