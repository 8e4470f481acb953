// One pass stands for the repeated refresh: every repetition picks the same entry.
// An empty or short list, or a selection without an entry, keeps the current look.
#include "garage/SelectionTexture.h"

namespace lap {

void showSelectionTexture(const SelectionTable& table, const std::vector<TextureRef>& textures,
                          const Ref<MeshRenderer>& rend, int selection) {
    if (textures.empty()) return;
    if (selection < 0 || selection >= static_cast<int>(table.size())) return;
    const int entry = table[static_cast<size_t>(selection)];
    if (entry == kUnchanged || static_cast<size_t>(entry) >= textures.size()) return;
    if (rend) rend->material.mainTexture = textures[static_cast<size_t>(entry)];
}

}  // namespace lap
