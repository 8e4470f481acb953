// Names of content files that components refer to (textures, sounds, meshes).
// A name is relative to its content folder and can never leave it.
#pragma once

#include <string>
#include <string_view>

namespace lap {

// "paint_red" names content/textures/paint_red.png; a few generated patterns
// ("white", "checker"...) exist without a file.
struct TextureRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TextureRef&) const = default;
};

// "engine" names content/sounds/engine.ogg or .wav.
struct SoundRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const SoundRef&) const = default;
};

// True when `name` is a plain relative name: letters, digits, '_', '-', '.'
// and '/' between parts, with no empty, "." or ".." part. Everything the
// loader accepts passes this, so no content name can reach outside content/.
bool isSafeContentName(std::string_view name);

}  // namespace lap
