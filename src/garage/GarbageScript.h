// A look that follows the selection the player chose in the garage.
// Polled every frame, so a change of the selection shows in the next frame.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"

#include <vector>

namespace lap {

class GarbageScript : public Behaviour {
public:
    std::vector<TextureRef> textures;
    Ref<MeshRenderer> rend;

    void update() override;
};

}  // namespace lap
