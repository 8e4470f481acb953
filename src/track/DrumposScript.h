// A drum obstacle: shows its effect while the player drives through it, lets
// its parts go soft 3 s after the player has left and removes itself 5 s after.
// Every third drum to start also shows its slider hint.
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace lap {

class DrumposScript : public Behaviour {
public:
    ObjectRef effect;             // shown while the player is inside
    std::vector<ObjectRef> boxs;  // the solid parts, each with a box collider
    ObjectRef slider;             // the hint every third drum shows

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    Sequence DownMove();
    bool once = false;  // set 3 s after the player left: parts stop being solid
};

}  // namespace lap
