// The choice lives in the progress store, so it outlasts the run.
#include "platform/ui/SettingSwitch.h"

#include "platform/core/Engine.h"
#include "platform/store/Store.h"

namespace lap {

int SettingSwitch::current() const {
    const int v = key.empty() ? 0 : engine().store().getInt(key);
    return v >= 0 && v < static_cast<int>(choices.size()) ? v : 0;
}

void SettingSwitch::Toggle() {
    if (key.empty() || choices.empty()) return;
    engine().store().setInt(key, (current() + 1) % static_cast<int>(choices.size()));
}

void SettingSwitch::update() {
    if (label && !choices.empty()) label->setText(choices[static_cast<size_t>(current())]);
}

}  // namespace lap
