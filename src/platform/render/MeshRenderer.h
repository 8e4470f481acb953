// Draws a mesh with a material the renderer owns, so changing this
// renderer's main texture changes no other object.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

namespace lap {

struct Material {
    TextureRef mainTexture;  // empty: plain colour
    Color color = Color::white();
};

class MeshRenderer : public Component {
public:
    std::string mesh = "box";  // a built-in mesh ("box", "cylinder", ...) or a mesh file name
    Material material;
};

}  // namespace lap
