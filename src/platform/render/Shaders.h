// The renderer's GLSL ES 3.00 sources. The lit sources carry no version line:
// the renderer puts it first, with the defines of the variant it builds.
#pragma once

namespace lap::glsl {

extern const char* const kLitVs;
extern const char* const kLitFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kFlatVs;
extern const char* const kFlatFs;
extern const char* const kUiVs;
extern const char* const kUiFs;
extern const char* const kCountVs;
extern const char* const kCountFs;

}  // namespace lap::glsl
