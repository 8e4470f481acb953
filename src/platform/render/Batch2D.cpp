// The 2D batch the UI layers draw through: rectangles in pixels from the top-left
// corner, gathered into one buffer and drawn one call per run of equal texture.
#include "platform/render/Renderer.h"

#include "platform/render/Gl.h"
#include "platform/render/StreamBuffer.h"

namespace lap {

void Renderer::drawRect(float x, float y, float w, float h, const Color& color, const TextureHandle* tex, Vec4 uv) {
    if (w <= 0 || h <= 0 || color.a <= 0) return;
    if (countingLayers_) stats_.fragments.layers += centresIn(x, x + w, width_) * centresIn(y, y + h, height_);
    unsigned id = tex && tex->id ? tex->id : texture("white").id;
    // Quads are kept in one buffer for the whole layer; a texture change only starts a new batch.
    if (uiBatches_.empty() || uiBatches_.back().texture != id)
        uiBatches_.push_back({id, static_cast<int>(ui2d_.size()), 0});
    float u0 = uv.x, v0 = uv.y, u1 = uv.z, v1 = uv.w;
    if (tex && tex->id && !tex->topDown) {  // content textures keep v = 0 at the bottom
        v0 = 1 - v0;
        v1 = 1 - v1;
    }
    UiVertex a{x, y, u0, v0, color.r, color.g, color.b, color.a};
    UiVertex b{x + w, y, u1, v0, color.r, color.g, color.b, color.a};
    UiVertex c{x + w, y + h, u1, v1, color.r, color.g, color.b, color.a};
    UiVertex d{x, y + h, u0, v1, color.r, color.g, color.b, color.a};
    ui2d_.insert(ui2d_.end(), {a, b, c, a, c, d});
    uiBatches_.back().count += 6;
}

void Renderer::flush2D() {
    if (ui2d_.empty()) return;
    glUseProgram(ui_.id);
    glUniform2f(ui_["uScreen"], static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(ui_["uTex"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    streamBuffer(uiVbo_, uiCapacity_, ui2d_.data(), ui2d_.size() * sizeof(UiVertex));
    for (const UiBatch& b : uiBatches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    ui2d_.clear();
    uiBatches_.clear();
}

}  // namespace lap
