// Picks the ad service the --ads flag names.
#include "platform/ads/AdService.h"

#include "platform/ads/HouseAdService.h"

namespace lap {

std::unique_ptr<AdService> makeAdService(std::string_view name, Engine& engine, bool windowed) {
    if (name == "house") return std::make_unique<HouseAdService>(engine, windowed);
    if (name == "none") return std::make_unique<NoAdService>();
    return nullptr;
}

}  // namespace lap
