// The number is the same speed the game's rules use: the rigid body's speed x 3.6.
#include "platform/vehicle/SpeedReadout.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

#include <charconv>
#include <cmath>

namespace lap {

void SpeedReadout::start() {
    // Looked up just once, and a label already set is kept.
    if (!label) label = Ref<Text>(gameObject().getComponent<Text>());
}

void SpeedReadout::update() {
    sinceLast_ += engine().time().unscaledDeltaTime;
    // The first update writes at once. Later the leftover time is dropped, so 0.04 s frames write
    // every 0.12 s.
    if (!first_ && sinceLast_ < interval) return;
    first_ = false;
    sinceLast_ = 0;
    // The tagged object is not stored in car, so each write finds the current one.
    GameObject* c = car ? car.get() : engine().findWithTag("Player");
    if (!c) car = ObjectRef();
    auto* vc = c ? c->getComponent<VehicleController>() : nullptr;
    if (!label || !vc) return;
    char buf[16];
    int kmh = static_cast<int>(std::lround(vc->currentSpeed()));
    // to_chars adds no terminating zero, so the length comes from its end pointer.
    auto end = std::to_chars(buf, buf + sizeof buf, kmh).ptr;
    label->setText(std::string_view(buf, static_cast<size_t>(end - buf)));
}

}  // namespace lap
