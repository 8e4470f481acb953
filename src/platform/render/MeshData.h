// Mesh geometry on the CPU side: the built-in shapes made in code and a small
// Wavefront OBJ reader for mesh files in content/meshes/. Sizes in metres;
// faces wind counter-clockwise seen from outside (in raw coordinates).
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lap {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles
    float radius() const;           // of the bounding sphere about the origin
    // A bounding sphere about the middle of the vertices' box: tight for meshes
    // built away from their origin (a stretch of road made at load time).
    void bounds(Vec3& centre, float& radius) const;
};

// Unit shapes centred on the origin: "box" (1 m cube), "cylinder" (radius 0.5,
// height 1, along Y), "sphere" (radius 0.5), "plane" (1 x 1 on XZ, facing up),
// "wedge" (a ramp rising towards +Z), "car_body" (a 1.8 x 1.2 x 4.2 m car shell
// with its floor at y = 0) and "wheel" (a tyre along X, radius 0.5, width 0.4).
bool isBuiltinMesh(std::string_view name);
MeshData makeBuiltinMesh(std::string_view name);
// A coarser version of a curved built-in shape, for when it is small on the
// screen; false for shapes that have none (boxes, planes, files).
bool hasLowDetailMesh(std::string_view name);
MeshData makeLowDetailMesh(std::string_view name);

// The most vertices an OBJ mesh may make (32 MB of them), and as many of each of
// its lists of positions, normals and texture coordinates.
inline constexpr size_t kMaxObjVertices = 1'000'000;
// Reads an OBJ file (v, vt, vn and polygon f lines; other lines are skipped).
// OBJ is right-handed, so Z is flipped into the game's frame. False with a
// one-sentence reason when the file is missing or malformed.
bool loadObjMesh(const std::filesystem::path& file, MeshData& out, std::string& error);
bool parseObjMesh(std::string_view text, MeshData& out, std::string& error);

}  // namespace lap
