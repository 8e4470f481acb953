// The loading screen before a race: fills its bar over two seconds of game
// time, shows the level of the chosen selection (the selection followed by the
// digit 1: "01" for selection 0, "71" for selection 7) and then loads its race.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lap {

class LoadScript : public Behaviour {
public:
    Ref<Image> processBar;  // its fill amount shows the progress
    Ref<Text> levelText;    // the level label

    void update() override;

private:
    float per = 0;               // progress, 0 to 1
    int shownSelection = -1000;  // the selection the label was last written for
};

}  // namespace lap
