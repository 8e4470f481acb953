// Reading the GPU's results back: screenshots of the picture, and the count of
// fragment-shader runs a counting frame leaves in the offscreen target's stencil.
#include "platform/render/Renderer.h"

#include "platform/render/Gl.h"
#include "platform/render/Shaders.h"
#include "platform/render/StbImage.h"

#include <algorithm>
#include <cmath>

namespace lap {

// Reads the stencil counts of the bound target: each of the eight bits adds its
// value into red where it is set, and red is read back. The colour is lost; the
// depth and the stencil are kept, so the frame's passes go on counting.
bool Renderer::countStencil(int width, int height, long long& sum, long long& overdrawn) {
    std::string error;
    if (!count_.id) {
        startProgram(count_, glsl::kCountVs, glsl::kCountFs);
        if (!finishProgram(count_, error)) {
            glDeleteProgram(count_.id);
            count_ = Program{};
        }
    }
    if (!count_.id) {
        logOnce("fragments cannot be counted: " + error);
        return false;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(count_.id);
    glBindVertexArray(skyVao_);
    for (int bit = 0; bit < 8; ++bit) {
        glStencilFunc(GL_EQUAL, 1 << bit, static_cast<GLuint>(1 << bit));
        glUniform1f(count_["uValue"], static_cast<float>(1 << bit) / 255.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    countBuffer_.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, countBuffer_.data());
    sum = overdrawn = 0;
    for (size_t i = 0; i < countBuffer_.size(); i += 4) {
        sum += countBuffer_[i];
        overdrawn += countBuffer_[i] > 1;
    }
    return true;
}

// How many pixel centres the span a..b covers within 0..size: the pixels a
// rectangle's fragments fall on.
long long Renderer::centresIn(float a, float b, int size) {
    auto first = [&](float e) { return std::clamp(static_cast<long long>(std::ceil(e - 0.5f)), 0LL, (long long)size); };
    return std::max(0LL, first(b) - first(a));
}

Screenshot Renderer::readPixels() const {
    Screenshot s;
    s.width = width_;
    s.height = height_;
    s.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    std::vector<uint8_t> raw(s.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(&raw[static_cast<size_t>(height_ - 1 - y) * row], row, &s.rgba[static_cast<size_t>(y) * row]);
    for (size_t i = 3; i < s.rgba.size(); i += 4) s.rgba[i] = 255;
    return s;
}

bool Renderer::saveScreenshot(const std::filesystem::path& file, std::string& error) const {
    Screenshot s = readPixels();
    return savePng(file, s.width, s.height, s.rgba.data(), error);
}

}  // namespace lap
