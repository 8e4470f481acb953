// Script commands run at the input step of the first frame whose run time has
// reached their time, in file order.
#include "app/ScriptPlayer.h"

#include "platform/ui/Button.h"

#include <cstdio>

namespace lap {
namespace {
Button* findButton(GameObject* o, std::string_view name) {
    if (!o->activeInHierarchy()) return nullptr;
    if (o->name == name)
        if (auto* b = o->getComponent<Button>()) return b;
    for (size_t i = 0; i < o->childCount(); ++i)
        if (Button* b = findButton(o->child(i), name)) return b;
    return nullptr;
}
}  // namespace

bool pressButton(Engine& engine, std::string_view objectName) {
    for (GameObject* r : engine.roots())
        if (Button* b = findButton(r, objectName)) return b->click();
    return false;
}

void ScriptPlayer::input(Engine& engine) {
    clock_ += engine.time().unscaledDeltaTime;
    Input& in = engine.input();
    // Keys tapped last frame come up; held keys come up when their time is over.
    // Holds of one key add up: it comes up when the last of them ends.
    for (size_t i = 0; i < holds_.size();) {
        if (holds_[i].until < 0 || clock_ + 1e-9 >= holds_[i].until) {
            const Key key = holds_[i].key;
            holds_[i] = holds_.back();
            holds_.pop_back();
            bool stillHeld = false;
            for (const Held& h : holds_)
                stillHeld = stillHeld || (h.key == key && h.until >= 0 && clock_ + 1e-9 < h.until);
            if (!stillHeld) in.setKey(key, false);
        } else {
            ++i;
        }
    }
    while (next_ < commands_.size() && commands_[next_].at <= clock_ + 1e-9) {
        const ScriptCommand& c = commands_[next_++];
        switch (c.kind) {
            case ScriptCommand::Kind::Press:
                if (!pressButton(engine, c.object))
                    std::fprintf(stderr, "lapline: script line %d: no active button named \"%s\"\n", c.line,
                                 c.object.c_str());
                break;
            case ScriptCommand::Kind::Key:
                in.setKey(c.key, true);
                holds_.push_back({c.key, -1});
                break;
            case ScriptCommand::Kind::Hold:
                in.setKey(c.key, true);
                holds_.push_back({c.key, c.at + c.seconds});
                break;
            case ScriptCommand::Kind::Autodrive:
                in.autodrive = c.on;
                break;
            case ScriptCommand::Kind::Quit:
                engine.quit();
                break;
        }
    }
}

}  // namespace lap
