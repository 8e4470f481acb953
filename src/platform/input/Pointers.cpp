// Pointer bookkeeping: held pointers and this frame's events.
#include "platform/input/Pointers.h"

#include <algorithm>

namespace lap {

// Looks the id up among the held pointers first, so a second down without an up between overwrites
// that entry instead of adding a twin. Each id is in held_ at most once, which lets move() and
// up() stop at the first match.
void PointerState::down(int64_t id, float x, float y, bool touch) {
    if (touch) touchSeen_ = true;
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Pointer& p) { return p.id == id; });
    if (it != held_.end())
        *it = {id, x, y, touch};
    else
        held_.push_back({id, x, y, touch});
    events_.push_back({PointerEvent::Down, id, x, y});
}

void PointerState::move(int64_t id, float x, float y) {
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Pointer& p) { return p.id == id; });
    if (it == held_.end()) return;  // hovering mouse: nothing is pressed
    it->x = x;
    it->y = y;
    events_.push_back({PointerEvent::Move, id, x, y});
}

// An up for an id that is not held, as after cancelAll(), is dropped and yields no Up event.
void PointerState::up(int64_t id, float x, float y) {
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Pointer& p) { return p.id == id; });
    if (it == held_.end()) return;
    held_.erase(it);
    events_.push_back({PointerEvent::Up, id, x, y});
}

}  // namespace lap
