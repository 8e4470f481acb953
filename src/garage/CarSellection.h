// The selection screen: browse the eight selections on a showroom car, see
// whether the one shown is playable or must be bought, and start a race.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

#include <vector>

namespace lap {

class CarSellection : public Behaviour {
public:
    std::vector<TextureRef> textures;  // entry k is shown for selection k
    Ref<MeshRenderer> rend;            // the showroom car
    static int colorPoint;             // the selection browsed here and raced afterwards, 0 to 7
    Ref<Text> numText;                 // shows 8 - selection
    ObjectRef playButton;              // shown while the selection is playable
    ObjectRef buyButton;               // shown while it is locked
    ObjectRef lockedButton;            // the locked marker, shown with buyButton
    ObjectRef nextButton;              // hidden at selection 7
    ObjectRef prevButton;              // hidden at selection 0

    void start() override;
    void update() override;
    void NextButton();
    void PrevButton();
    void GoOn();

private:
    Sequence CountTime();
    void showPlayable(bool playable);
    bool once = false;  // a step was just made (0.5 s), or the race is being started
};

}  // namespace lap
