// One table for the whole run: a road's meshes are made once per layout and
// drawn again whenever that race is loaded.
#include "platform/render/MeshLibrary.h"

#include <map>

namespace lap::meshes {
namespace {
std::map<std::string, MeshData, std::less<>>& table() {
    static std::map<std::string, MeshData, std::less<>> t;
    return t;
}
}  // namespace

void put(const std::string& name, MeshData data) { table().try_emplace(name, std::move(data)); }

const MeshData* find(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

bool has(std::string_view name) { return find(name) != nullptr; }

}  // namespace lap::meshes
