// The title's records card: the best time and the best lap of each of the
// eight races, read from the store each time the card opens.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace lap {

class RecordsCard : public Behaviour {
public:
    ObjectRef panel;               // the card; hidden when the scene starts
    std::vector<Ref<Text>> times;  // a row for each race, 0 to 7

    void start() override;
    void RecordsOn();   // button handler: fills the rows and shows the card
    void RecordsOff();  // button handler

    // "2:48.31   LAP 0:55.20", "NO WIN YET   LAP 0:55.20" or "NO WIN YET"; milliseconds, 0: none.
    static std::string row(int bestMs, int lapMs);
};

}  // namespace lap
