// The buy button of the selection screen: shows the stored balance and sells
// the selection being browsed for 200 points to a balance of more than 200.
// A press the balance cannot pay for does nothing; the screen says what buying
// needs in a steady line beside the button instead.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace lap {

class CollectSellScript : public Behaviour {
public:
    Ref<Text> pointText;  // "TOTAT POINT : <balance>"

    void start() override;
    void update() override;
    void CollectCar();

private:
    Sequence CallCollect();
    int a = 0;          // the balance, read on start and reduced by each purchase
    bool once = false;  // a purchase was made less than 1 s ago
};

}  // namespace lap
