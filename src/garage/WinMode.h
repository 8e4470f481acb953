// A read-only display of progress: the stored point balance and the stored
// play time as hours:minutes:seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace lap {

class WinMode : public Behaviour {
public:
    Ref<Text> pointText;
    Ref<Text> timerText;

    void start() override;
    void update() override;

private:
    int a = 0;        // balance read on start
    float timer = 0;  // play time read on start, seconds
};

}  // namespace lap
