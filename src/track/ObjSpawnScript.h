// Dresses a ground tile with scenery each time it passes the trailing trigger:
// one copy of the scenery template on each of the tile's two spawn points.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace lap {

class ObjSpawnScript : public Behaviour {
public:
    TemplateRef envrObj;  // the scenery template

    void onTriggerEnter(Collider& other) override;
};

}  // namespace lap
