// The rows say what the store holds: a best time is a driven win's, a best lap any driven lap's.
#include "menus/RecordsCard.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"
#include "race/RaceSummary.h"
#include "state/StoreKeys.h"

namespace lap {

std::string RecordsCard::row(int bestMs, int lapMs) {
    std::string s = bestMs > 0 ? RaceSummary::clock(static_cast<float>(bestMs) / 1000.0f) : "NO WIN YET";
    if (lapMs > 0) s += "   LAP " + RaceSummary::clock(static_cast<float>(lapMs) / 1000.0f);
    return s;
}

void RecordsCard::start() {
    if (panel) panel->setActive(false);
}

void RecordsCard::RecordsOn() {
    const Store& store = engine().store();
    for (size_t i = 0; i < times.size() && i < std::size(keys::BestTime); ++i)
        if (times[i]) times[i]->setText(row(store.getInt(keys::BestTime[i]), store.getInt(keys::BestLap[i])));
    if (panel) panel->setActive(true);
}

void RecordsCard::RecordsOff() {
    if (panel) panel->setActive(false);
}

}  // namespace lap
