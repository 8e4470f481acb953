// A UI image: a coloured (optionally textured) rectangle that can be filled
// part way from the left, like a progress bar.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lap {

class Image : public Component {
public:
    Color color = Color::white();
    TextureRef texture;       // empty: a plain colour
    float fillAmount = 1.0f;  // 0..1 of the width is drawn; values past 1 draw all of it
    bool filled = false;      // only a filled image uses fillAmount

protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace lap
