// The buy button of the selection screen: shows the stored balance and sells
// the selection being browsed for 200 points. A press the balance cannot pay
// for says so, with the points still missing, for a few seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace lap {

class CollectSellScript : public Behaviour {
public:
    Ref<Text> pointText;  // "TOTAT POINT : <balance>"
    Ref<Text> shortText;  // "<n> MORE POINTS NEEDED", shown after a refused press; its object is switched

    void start() override;
    void update() override;
    void CollectCar();

private:
    Sequence CallCollect();
    Sequence ShowShort();
    void showShort(bool on);
    int a = 0;           // the balance, read on start and reduced by each purchase
    bool once = false;   // a purchase was made less than 1 s ago
    int shortShows = 0;  // refused presses so far; only the latest one hides the note
};

}  // namespace lap
