// PNG reading and writing (stb_image, stb_image_write), kept behind two
// functions so that only one file compiles the stb code.
#pragma once

#include "platform/render/TexturePatterns.h"

#include <filesystem>
#include <string>

namespace lap {

// The largest side a texture may have, in pixels; larger pictures are refused
// from their header, before anything is decoded.
inline constexpr int kMaxPngSide = 8192;
// False with a reason when the file is not a PNG of an allowed size; with
// `decode`, also when its pixels cannot be decoded (a truncated file).
bool checkPng(const std::filesystem::path& file, bool decode, std::string& error);
// Reads a PNG into bottom-up RGBA rows (texture v = 0 is the picture's bottom).
bool loadPng(const std::filesystem::path& file, Pixels& out, std::string& error);
// Writes top-down RGBA rows as a PNG, making the folder if needed.
bool savePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string& error);

}  // namespace lap
