// Key names and the keyboard's share of the driving input.
#include "platform/input/Input.h"

#include <algorithm>

namespace lap {
namespace {
// Translates keys to names and back, and merges held keys into the driving input. kNames expands
// the same LAP_KEYS list as the Key enum, so a key's value is its index here.
constexpr std::string_view kNames[] = {
#define LAP_KEY_NAME(k) #k,
    LAP_KEYS(LAP_KEY_NAME)
#undef LAP_KEY_NAME
};
}  // namespace

std::string_view keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? kNames[i] : std::string_view("?");
}

// Exact, case-sensitive match first, then aliases: "7" becomes Num0 + 7, which relies on Num0 to
// Num9 being consecutive.
std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    // Single digits are accepted as they are typed.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<std::size_t>(Key::Num0) + (name[0] - '0'));
    if (name == "Enter") return Key::Return;
    return std::nullopt;
}

DriveInput Input::drive() const {
    // Held pedals replace the extra value with 1, while steering adds: 0.5 with Left held gives
    // -0.5, and Left with Right cancels out.
    DriveInput d = extraDrive;
    if (keyHeld(Key::Up) || keyHeld(Key::W)) d.throttle = 1;
    if (keyHeld(Key::Down) || keyHeld(Key::S)) d.brake = 1;
    float steer = 0;
    if (keyHeld(Key::Left) || keyHeld(Key::A)) steer -= 1;
    if (keyHeld(Key::Right) || keyHeld(Key::D)) steer += 1;
    d.steer = std::clamp(d.steer + steer, -1.0f, 1.0f);
    d.throttle = std::clamp(d.throttle, 0.0f, 1.0f);
    d.brake = std::clamp(d.brake, 0.0f, 1.0f);
    return d;
}

}  // namespace lap
