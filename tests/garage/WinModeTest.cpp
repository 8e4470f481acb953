// The progress display: the stored balance, and the stored play time as
// hours:minutes:seconds, each field wrapping at 60 and two digits at least.
#include "garage/WinMode.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>

namespace lap {
namespace {

// One row of the time display test: the stored play time in seconds and the exact text expected
// for it.
struct TimeCase {
    float stored;
    const char* shown;
};
// GoogleTest finds this overload by argument-dependent lookup, so a failing row is reported as its
// seconds and not as a dump of the struct's bytes.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.stored << " s"; }

class WinModeTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(WinModeTime, ShowsTheStoredPlayTime) {
    Engine e;
    // Both values go into the store before the first frame, because the display takes them when
    // the scene starts and ignores later writes.
    e.store().setFloat("TimerCount", GetParam().stored);
    e.store().setInt("PointCount", 4321);
    GameObject* o = e.createObject("Results");
    auto* w = o->addComponent<WinMode>();
    w->pointText = e.createObject("Points")->addComponent<Text>();
    w->timerText = e.createObject("Time")->addComponent<Text>();
    e.frame(0.1f);
    EXPECT_EQ(w->timerText->text(), GetParam().shown);
    EXPECT_EQ(w->pointText->text(), "4321");
}

// Worked row: 100000 s is 27 h (97200 s) with 2800 s left, which is 46 min and 40 s. Fractions are
// cut, not rounded, so 59.9 stays at 59 s and does not carry into the minutes. 216061 s is 60 h, 1
// min and 1 s, and the 60 hours wrap to 00.
INSTANTIATE_TEST_SUITE_P(Cases, WinModeTime,
                         ::testing::Values(TimeCase{0, "00:00:00"}, TimeCase{3725, "01:02:05"},
                                           TimeCase{100000, "27:46:40"}, TimeCase{59.9f, "00:00:59"},
                                           TimeCase{3599.99f, "00:59:59"},
                                           // Hours wrap at 60 too: 60 hours read as none.
                                           TimeCase{216000, "00:00:00"}, TimeCase{216061, "00:01:01"},
                                           TimeCase{std::numeric_limits<float>::infinity(), "00:00:00"},
                                           // A negative stored time (a hand-edited save) is no time.
                                           TimeCase{-125, "00:00:00"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so the point and the minus sign are replaced. The
                             // minus becomes a letter, so -125 gives stored_m125_s and would stay
                             // distinct from a 125 row.
                             std::string n = ::testing::PrintToString(info.param.stored);
                             std::replace(n.begin(), n.end(), '.', '_');
                             std::replace(n.begin(), n.end(), '-', 'm');
                             return "stored_" + n + "_s";
                         });

TEST(WinMode, ShowsWhatWasStoredWhenTheSceneStartedAndAnEmptyStoreAsZero) {
    Engine e;
    auto* w = e.createObject("Results")->addComponent<WinMode>();
    w->pointText = e.createObject("Points")->addComponent<Text>();
    w->timerText = e.createObject("Time")->addComponent<Text>();
    e.frame(0.1f);
    EXPECT_EQ(w->pointText->text(), "0");
    EXPECT_EQ(w->timerText->text(), "00:00:00");
    // A display that read the store in each frame would now show 900 and 00:01:01. The second
    // frame proves that both texts keep the values from the start.
    e.store().setInt("PointCount", 900);
    e.store().setFloat("TimerCount", 61);
    e.frame(0.1f);
    EXPECT_EQ(w->pointText->text(), "0");
    EXPECT_EQ(w->timerText->text(), "00:00:00");
}

}  // namespace
}  // namespace lap
