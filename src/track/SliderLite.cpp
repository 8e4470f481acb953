// The opacity written is the phase itself, so the frame that passes 1 shows a
// value slightly above 1 once before the phase wraps to 0.
#include "track/SliderLite.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace lap {

void SliderLite::start() { sliderFrame = gameObject().getComponent<CanvasGroup>(); }

void SliderLite::update() {
    timer += engine().deltaTime();
    if (sliderFrame) sliderFrame->alpha = timer;
    if (timer > 1) timer = 0;
}

}  // namespace lap
