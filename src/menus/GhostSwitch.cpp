// Flips the stored choice; races read it when they start.
#include "menus/GhostSwitch.h"

#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "state/StoreKeys.h"

namespace lap {

void GhostSwitch::Toggle() {
    Store& store = engine().store();
    store.setInt(keys::GhostsOff, store.getInt(keys::GhostsOff) > 0 ? 0 : 1);
}

void GhostSwitch::update() {
    if (label) label->setText(engine().store().getInt(keys::GhostsOff) > 0 ? "OFF" : "ON");
}

}  // namespace lap
