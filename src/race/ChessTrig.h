// A checkpoint of the chase mode: the player's first entry counts it in
// ChessingScript.chessCount. On the finish checkpoint the player entering
// wins the run and a car tagged "Enemy" entering loses it.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class ChessTrig : public Behaviour {
public:
    bool winPoint = false;  // this checkpoint is the finish

    void onTriggerEnter(Collider& other) override;

private:
    bool once = false;  // the player's car has been counted here
};

}  // namespace lap
