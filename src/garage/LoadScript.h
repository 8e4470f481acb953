// The loading screen before a race: fills its bar over two seconds of game
// time, shows the number of the player's car and then loads the race of the
// chosen selection.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lap {

class LoadScript : public Behaviour {
public:
    Ref<Image> processBar;  // its fill amount shows the progress
    Ref<Text> levelText;    // the player's car number, as the garage shows it

    void update() override;

private:
    float per = 0;               // progress, 0 to 1
    int shownSelection = -1000;  // the selection the label was last written for
};

}  // namespace lap
