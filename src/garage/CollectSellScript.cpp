// A purchase writes the unlock key and the reduced balance in the same call,
// so both reach the database in the same end-of-frame transaction: a crash
// keeps either both or neither. Keep GameManagerScript off this screen, or its
// per-frame store of the balance would undo the deduction.
#include "garage/CollectSellScript.h"

#include "garage/CarSellection.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "state/StoreKeys.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace lap {

namespace {
constexpr int kPrice = 200;
constexpr float kPurchaseLock = 1.0f;  // seconds of game time
constexpr std::string_view kLabelPrefix = "TOTAT POINT : ";
}  // namespace

void CollectSellScript::start() { a = engine().store().getInt(keys::PointCount); }

void CollectSellScript::update() {
    if (!pointText) return;
    // Built on the stack: the label is refreshed every frame.
    char buf[48];
    std::memcpy(buf, kLabelPrefix.data(), kLabelPrefix.size());
    auto end = std::to_chars(buf + kLabelPrefix.size(), buf + sizeof buf, a).ptr;
    pointText->setText(std::string_view(buf, static_cast<size_t>(end - buf)));
}

void CollectSellScript::CollectCar() {
    // A purchase needs more than the price: a balance of exactly 200 is
    // refused, 201 buys and leaves 1. A refused press changes nothing on screen.
    if (once || a <= kPrice) return;
    startSequence(CallCollect());
    a -= kPrice;
    engine().store().setInt(keys::PointCount, a);
    once = true;
}

Sequence CollectSellScript::CallCollect() {
    const int k = CarSellection::colorPoint;
    if (k >= 1 && k <= 7) engine().store().setInt(keys::Fill[k], 1);
    co_await wait(kPurchaseLock);
    once = false;
}

}  // namespace lap
