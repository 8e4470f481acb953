// The place badge on an opponent car: shows `enemynum` and its bar while the
// number is below 4, and is blank from 4 up. Race placing and the opponent's
// lap trigger write the number; the badge only shows it.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lap {

class EnemyCanvas : public Behaviour {
public:
    int enemynum = 0;  // 1 to 3 shown; 4 and up: no place. Set to 4 on start
    Ref<Text> enemyLapText;
    Ref<Image> bar;

    void start() override;
    void update() override;
};

}  // namespace lap
