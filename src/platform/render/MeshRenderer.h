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
    Vec2 tiling{1, 1};   // texture repeats across the mesh's 0..1 texture space
    float shine = 0;     // 0 matt .. 1 glossy (car paint)
    bool unlit = false;  // ignores the light and fog (glowing signs, sky cards)
};

class MeshRenderer : public Component {
public:
    // A built-in mesh ("box", "cylinder", "sphere", "plane", "wedge", "car_body",
    // "wheel") or a file content/meshes/<name>.obj.
    std::string mesh = "box";
    Material material;

protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace lap
