// The loading screen before a race: fills its bar over two seconds of game
// time, shows the level label and then loads the race of the chosen selection.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lap {

class LoadScript : public Behaviour {
public:
    Ref<Image> processBar;  // its fill amount shows the progress
    Ref<Text> levelText;    // the selection followed by the digit 1

    void update() override;

private:
    float per = 0;  // progress, 0 to 1
};

}  // namespace lap
