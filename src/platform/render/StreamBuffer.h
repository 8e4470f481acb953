// Streaming per-frame vertex data (instances, lines, particles, 2D quads)
// into GL buffers that keep their storage, shared by the 3D passes and the 2D batch.
#pragma once

#include "platform/render/Gl.h"

#include <algorithm>
#include <cstddef>

namespace lap {

// Streams `bytes` into a buffer that keeps its storage from frame to frame:
// re-allocating it every frame costs the driver far more than overwriting it.
inline void streamBuffer(unsigned buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace lap
