// The GPU's copies of meshes and textures: uploaded once on first use by name
// (built-in shapes, generated patterns or content files) and kept until shutdown,
// plus the textures the UI creates and updates itself.
#include "platform/render/Renderer.h"

#include "platform/core/Assets.h"
#include "platform/core/Paths.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/StbImage.h"

namespace lap {

// Turns a name into something drawable: a lookup in meshes_ or textures_ comes first, and only a
// miss makes or reads the data and sends it to GL. A failed name is remembered too: a mesh stays
// as an entry with vao 0 and comes back as null, while a texture is stored as white and can still
// be drawn. A mesh built by game code must therefore be in the library before its name is first
// asked for. Callers keep pointers into both maps, so entries must not move when others are added.
const Renderer::GpuMesh* Renderer::mesh(const std::string& name) {
    auto it = meshes_.find(name);
    if (it != meshes_.end()) return it->second.vao ? &it->second : nullptr;
    MeshData data;
    // The entry is made before loading, so the early return below leaves it with vao 0, which the
    // lookup above reads as failed.
    GpuMesh& g = meshes_[name];
    if (isBuiltinMesh(name)) {
        data = makeBuiltinMesh(name);
    } else if (const MeshData* built = meshes::find(name)) {
        data = *built;
    } else {
        std::string error;
        // The name is checked before it becomes part of a path; a refused name leaves `error`
        // empty, which picks the message.
        if (!isSafeContentName(name) ||
            !loadObjMesh(Paths::content / "meshes" / (name + (name.ends_with(".obj") ? "" : ".obj")), data, error)) {
            logOnce("mesh \"" + name + "\" cannot be drawn: " + (error.empty() ? "it is not a content name" : error));
            return nullptr;
        }
    }
    upload(g, data);
    if (hasLowDetailMesh(name)) {
        GpuMesh& low = meshes_[name + "@low"];
        upload(low, makeLowDetailMesh(name));
        g.low = &low;
    }
    return &g;
}

void Renderer::upload(GpuMesh& g, const MeshData& data) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    // The vertex array records the index buffer and the attribute layout, so it must be bound
    // before both are set.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Attributes 3 to 11 advance once per instance: model matrix 3-6, normal matrix 7-9, colour
    // 10, parameters 11. Their pointers are set in drawItems for each run.
    for (unsigned a = 3; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.count = static_cast<int>(data.indices.size());
    data.bounds(g.centre, g.radius);
}

TextureHandle Renderer::createTexture(int width, int height, const uint8_t* rgba, int pitch, bool topDown) {
    TextureHandle t;
    glGenTextures(1, &t.id);
    t.topDown = topDown;
    updateTexture(t, width, height, rgba, pitch);
    return t;
}

// Replaces the whole image, so the size may change. `pitch` is in bytes and must be a multiple of
// 4; `rgba` is read here on the CPU as well.
void Renderer::updateTexture(TextureHandle& t, int width, int height, const uint8_t* rgba, int pitch) {
    if (!t.id) glGenTextures(1, &t.id);
    t.width = width;
    t.height = height;
    t.alpha = false;
    // One texel that is not fully opaque is enough to send a mesh using this texture to the
    // blended, sorted list.
    for (int y = 0; y < height && !t.alpha; ++y)
        for (int x = 0; x < width; ++x)
            if (rgba[static_cast<size_t>(y) * pitch + x * 4 + 3] != 255) {
                t.alpha = true;
                break;
            }
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL counts row length in pixels: a pitch of 512 bytes gives 128. It is global state, so it is
    // reset after the upload.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // A power of two shares no bit with the number below it: 256 & 255 is 0, but 300 & 299 is 296.
    bool pot = (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
    if (!t.topDown && pot) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        // GL's default minifying filter needs mipmaps, and without them the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Renderer::destroyTexture(TextureHandle& t) {
    if (t.id && ready_) glDeleteTextures(1, &t.id);
    // Clearing the handle makes a second call harmless; other copies of it still hold the deleted
    // id.
    t = TextureHandle{};
}

const TextureHandle& Renderer::texture(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    Pixels px;
    // Generated patterns come first, so a content file of the same name is not looked at.
    bool ok = makeGeneratedTexture(name, px);
    if (!ok && isSafeContentName(name)) {
        std::string error;
        ok = loadPng(Paths::content / "textures" / (name + ".png"), px, error);
        if (!ok) logOnce("texture \"" + name + "\" cannot be read (" + error + "); drawing it white");
    } else if (!ok) {
        logOnce("texture \"" + name + "\" is not a content name; drawing it white");
    }
    if (!ok) makeGeneratedTexture("white", px);
    TextureHandle t = createTexture(px.width, px.height, px.rgba.data(), px.width * 4, false);
    return textures_[name] = t;
}

}  // namespace lap
