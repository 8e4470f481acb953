// PNG reading and writing (stb_image, stb_image_write), kept behind two
// functions so that only one file compiles the stb code.
#pragma once

#include "platform/render/TexturePatterns.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace lap {

// The largest side a texture may have, in pixels: every OpenGL ES 3.0 phone takes
// 2048, and one such picture is 16 MB once loaded. Larger pictures are refused
// from their header, before anything is decoded.
inline constexpr int kMaxPngSide = 2048;
// The memory a PNG takes once loaded as a texture (RGBA, with its mipmaps when
// its sides are powers of two), from its header; 0 when it is not a PNG the game
// can use at all.
std::size_t pngTextureBytes(const std::filesystem::path& file);
// False with a reason when the file is not a PNG of an allowed size; with
// `decode`, also when its pixels cannot be decoded (a truncated file).
bool checkPng(const std::filesystem::path& file, bool decode, std::string& error);
// Reads a PNG into bottom-up RGBA rows (texture v = 0 is the picture's bottom).
bool loadPng(const std::filesystem::path& file, Pixels& out, std::string& error);
// Writes top-down RGBA rows as a PNG, making the folder if needed.
bool savePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string& error);

}  // namespace lap
