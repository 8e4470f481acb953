// Mouse and touch pointers as the UI sees them: the fingers (and the mouse's
// left button) held down now, and the downs, moves and ups of this frame, in
// picture pixels from the top-left corner.
#pragma once

#include <cstdint>
#include <vector>

namespace lap {

struct PointerEvent {
    enum Kind : uint8_t { Down, Move, Up } kind;
    int64_t id;  // the mouse is -1; fingers keep their id from down to up
    float x, y;  // pixels
};

struct Pointer {
    int64_t id;
    float x, y;
    bool touch;
};

class PointerState {
public:
    static constexpr int64_t kMouse = -1;

    void beginFrame() { events_.clear(); }
    void down(int64_t id, float x, float y, bool touch);
    void move(int64_t id, float x, float y);
    void up(int64_t id, float x, float y);
    // Lifts every pointer (focus lost, scene change) without reporting ups.
    void cancelAll() { held_.clear(); }

    const std::vector<PointerEvent>& events() const { return events_; }
    const std::vector<Pointer>& held() const { return held_; }
    // True once any finger has touched the screen in this run.
    bool touchSeen() const { return touchSeen_; }

private:
    std::vector<PointerEvent> events_;
    std::vector<Pointer> held_;
    bool touchSeen_ = false;
};

}  // namespace lap
