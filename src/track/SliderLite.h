// Makes the canvas group on its object pulse: it fades in over one second,
// drops back to clear and fades in again, for as long as the object is active.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/CanvasGroup.h"

namespace lap {

class SliderLite : public Behaviour {
public:
    float timer = 0;  // phase of the pulse, seconds; the scene may give a starting phase

    void start() override;
    void update() override;

private:
    Ref<CanvasGroup> sliderFrame;
};

}  // namespace lap
