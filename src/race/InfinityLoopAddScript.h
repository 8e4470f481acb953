// Race placing: late in every frame the three racers nearest this object (the
// race's reference point) get badges 1, 2 and 3; once a second every badge is
// blanked instead. Two markers follow the first-placed car and this object.
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace lap {

class InfinityLoopAddScript : public Behaviour {
public:
    std::vector<ObjectRef> racerCars = std::vector<ObjectRef>(10);  // racers 0 to 9
    TransformRef fastPos;                                           // the car placed first by the latest ranking pass
    TransformRef looperPoint;                                       // moved onto fastPos every frame
    ObjectRef wayPointer;                                           // moved onto this object every frame
    std::vector<float> dist = std::vector<float>(10, 0.0f);         // metres, from the latest ranking pass
    std::vector<int> carPlaceNum;                                   // elements 0 to 2 hold the zero-based places

    void start() override;
    void lateUpdate() override;

private:
    void rankingPass();
    void resetPass();
    void setBadge(size_t racer, int number) const;

    float timer = 0;  // seconds of game time since the last reset pass
};

}  // namespace lap
