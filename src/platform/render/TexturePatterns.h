// Textures made in code: the generated patterns every scene may name without
// a file ("white", "checker"...), and the pictures behind the shipped texture
// files (car paints, tyres, road, result banners, menu pieces), which the
// content tool writes as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lap {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows bottom-up (row 0 is texture v = 0), 4 bytes a pixel
    bool hasAlpha() const;
};

// Names that exist without a file; registerGeneratedTextures() adds them to the
// scene loader's list at start-up.
const std::vector<std::string>& generatedTextureNames();
void registerGeneratedTextures();
// The pattern of that name, or false when there is none.
bool makeGeneratedTexture(std::string_view name, Pixels& out);

// The pictures of the shipped texture files, by file name without ".png".
const std::vector<std::string>& shippedTextureNames();
bool makeShippedTexture(std::string_view name, Pixels& out);

}  // namespace lap
