// A UI button: clicking or tapping it calls the behaviour handler the scene
// file bound to it (a headless script presses it by object name).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Handler.h"

namespace lap {

class Button : public Component {
public:
    Handler onClick;
    bool interactable = true;

    // Calls the handler once, if the button can be pressed now.
    bool click() {
        if (!interactable || !enabled || !objectActive()) return false;
        engine().noteClick(gameObject());
        onClick();
        return true;
    }

protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace lap
