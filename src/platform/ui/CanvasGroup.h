// Opacity for a whole UI subtree: 0 draws nothing of it, 1 draws it as it is.
#pragma once

#include "platform/core/Component.h"

namespace lap {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;

protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace lap
