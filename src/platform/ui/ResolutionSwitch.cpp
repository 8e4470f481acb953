// Flips the stored choice between following the frame time and full scale.
#include "platform/ui/ResolutionSwitch.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderScale.h"
#include "platform/store/Store.h"

namespace lap {

void ResolutionSwitch::Toggle() {
    Store& store = engine().store();
    store.setInt(RenderScale::kStoreKey, store.getInt(RenderScale::kStoreKey) > 0 ? 0 : 100);
}

void ResolutionSwitch::update() {
    if (label) label->setText(engine().store().getInt(RenderScale::kStoreKey) > 0 ? "FULL" : "AUTO");
}

}  // namespace lap
