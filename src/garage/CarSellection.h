// The selection screen: browse the eight selections on a showroom car, see
// whether the one shown is playable or must be bought, and start a race.
// Leaving the screen on a locked selection hands on the last playable one
// shown, so no mode is ever driven with a car the player does not own.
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

protected:
    void onDetach() override;

private:
    Sequence CountTime();
    void showPlayable(bool playable);
    bool once = false;     // a step was just made (0.5 s), or the race is being started
    int lastPlayable = 0;  // the last selection shown as playable (0 is always)
};

}  // namespace lap
