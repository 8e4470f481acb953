// Meshes that game code builds while a scene runs (roads from their centre
// lines), kept by name so a MeshRenderer can draw one like a built-in shape.
// Names carry what the mesh was made from, so a name always means one mesh.
#pragma once

#include "platform/render/MeshData.h"

#include <string>
#include <string_view>

namespace lap::meshes {

// Keeps `data` under `name`; a name already taken keeps its first mesh.
void put(const std::string& name, MeshData data);
// The mesh kept under `name`, or null.
const MeshData* find(std::string_view name);
bool has(std::string_view name);

}  // namespace lap::meshes
