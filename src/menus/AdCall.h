// The two ad buttons. On start it pre-loads an interstitial and a rewarded
// video at the "Default" placement; each button writes whether its ad is
// ready into Message and shows it; the rewarded video adds 50 to the lap count.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace lap {

class AdService;

class AdCall : public Behaviour {
public:
    Ref<Text> Message;

    void start() override;
    void ShowInterstial();
    void ShowRewardedVideo();

private:
    AdService* service() const;
};

}  // namespace lap
