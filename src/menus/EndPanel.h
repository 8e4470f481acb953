// The quit panel: Escape or a button opens it, one of its buttons quits the
// app at once, another closes it. While it is in a scene, the time scale is 1.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class EndPanel : public Behaviour {
public:
    ObjectRef endPanel;

    void start() override;
    void update() override;
    void EndOn();        // quits the app
    void EndOff();       // closes the quit panel
    void EndScreenOn();  // opens the quit panel
};

}  // namespace lap
