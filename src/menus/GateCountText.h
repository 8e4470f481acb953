// The chase's gate count as it is: "<gates reached> / <gates>", written
// whenever the count changes. The count panels come on at the chase's
// two-second tick; this label tells the truth in between.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace lap {

class GateCountText : public Behaviour {
public:
    Ref<Text> countText;
    int gates = 4;  // gates before the finish

    void update() override;

private:
    int written = -1;  // the count the label shows; -1 before the first frame
};

}  // namespace lap
