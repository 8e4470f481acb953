// The mechanism the selection-driven looks share: pick an entry of a texture
// list by the current selection and put it on one renderer's own material.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"

#include <array>
#include <vector>

namespace lap {

// Entry shown for selections 0 to 7; kUnchanged leaves the material as it is.
inline constexpr int kUnchanged = -1;
using SelectionTable = std::array<int, 8>;

// An empty list, a selection outside 0 to 7, an unchanged entry or an entry
// past the end of the list leave the renderer untouched.
void showSelectionTexture(const SelectionTable& table, const std::vector<TextureRef>& textures,
                          const Ref<MeshRenderer>& rend, int selection);

}  // namespace lap
