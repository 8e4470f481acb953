// The wrong-way sign: a ray 100 m ahead lights the warning image when the
// first thing it meets bears the reference object's name, and puts it out
// when it meets anything else.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lap {

class Image;

class WrongWayIndictorScript : public Behaviour {
public:
    TransformRef backRefPos;  // only its name is used
    Ref<Image> crossWay;      // the warning; its component is switched, not its object

    void start() override;
    void update() override;
};

}  // namespace lap
