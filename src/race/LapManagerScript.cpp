// Lap counting for a race: the box hand-over, the labels, the banners and the
// finish. Labels are written before the box step, so the frame in which a lap
// completes still shows the old count.
#include "race/LapManagerScript.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "race/FinishLine.h"
#include "race/WinLooseScript.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace lap {

// These counts are static, so they outlive the scene's objects and start() has to zero them.
// LapCollider adds to lapBoxPoint, update() turns full sets of boxes into laps, and RaceRecord
// reads the results.
int LapManagerScript::lapPoint;
int LapManagerScript::lapBoxPoint;
int LapManagerScript::lapsDriven;

namespace {

// Parking value for lapPoint, above kLapsPerRace, that marks a finish already handled.
constexpr int kFinished = 5;
// Laps completed when the last one begins, so it must stay one below kLapsPerRace.
constexpr int kLastLap = 2;
constexpr float kBannerSeconds = 2.0f;

void setActive(const ObjectRef& o, bool active) {
    if (o) o->setActive(active);
}

// Writes `prefix`, `n` and `suffix` into `buf` without touching the heap.
std::string_view compose(char (&buf)[48], std::string_view prefix, int n, std::string_view suffix) {
    // Only the number is bounds-checked; prefix and suffix must leave it room. "LAP ", an int of
    // up to 11 characters and " Complete" take 24 of the 48. The view points into buf, so the next
    // compose() overwrites it.
    char* p = buf;
    char* end = buf + sizeof buf;
    p = std::copy(prefix.begin(), prefix.end(), p);
    p = std::to_chars(p, end, n).ptr;
    p = std::copy(suffix.begin(), suffix.end(), p);
    return {buf, static_cast<size_t>(p - buf)};
}

}  // namespace

void LapManagerScript::start() {
    lapPoint = 0;
    lapBoxPoint = 0;
    lapsDriven = 0;
    FinishLine::reset();
    // All boxes go off here; the first update() finds lapBoxPoint at 0 and opens box 1.
    setActive(lapBox1, false);
    setActive(lapBox2, false);
    setActive(lapBox3, false);
    setActive(lapBox4, false);
    setActive(lapBox5, false);
    setActive(winZone, false);
    if (lapTextDisplay) lapTextDisplay->enabled = false;
    if (lapTextDisplayFinal) lapTextDisplayFinal->enabled = false;
}

void LapManagerScript::update() {
    char buf[48];
    if (lapBar) lapBar->fillAmount = static_cast<float>(lapPoint) / static_cast<float>(kLapsPerRace);
    if (lapTextDisplay) {
        // A finishing lap takes lapPoint from 2 through 3 to 5 in one update, so the labels next
        // read 5; hence a range test, not a match on 3.
        if (lapPoint > kLapsPerRace - 1)
            lapTextDisplay->setText("FINISH");
        else
            lapTextDisplay->setText(compose(buf, "LAP ", lapPoint, " Complete"));
    }
    if (lapTextDisplayFinal) lapTextDisplayFinal->setText("FINAL LAP");
    if (lapText) {
        if (lapPoint > kLapsPerRace - 1)
            lapText->setText("FINISH");
        else
            lapText->setText(compose(buf, "", lapPoint, "/3"));
    }

    switch (lapBoxPoint) {
        case 0:
            setActive(lapBox5, false);
            setActive(lapBox1, true);
            break;
        case 1:
            setActive(lapBox1, false);
            setActive(lapBox2, true);
            break;
        case 2:
            setActive(lapBox2, false);
            setActive(lapBox3, true);
            break;
        case 3:
            setActive(lapBox3, false);
            setActive(lapBox4, true);
            break;
        case 4:
            setActive(lapBox4, false);
            setActive(lapBox5, true);
            break;
        default:
            // A repeated entry can push the count past 5, say from 4 to 6. That still makes one
            // lap, and the surplus is dropped by the reset to 0. Box 1 opens in the next update.
            if (lapBoxPoint >= kBoxesPerLap) {
                lapPoint += 1;
                lapsDriven += 1;
                if (lapPoint <= kLastLap) startSequence(DisplayLap());
                if (lapPoint == kLastLap) startSequence(DisplayLapFinal());
                lapBoxPoint = 0;
            }
            break;
    }

    if (lapPoint >= kLastLap) {
        setActive(winZone, true);
        if (lapPoint >= kLapsPerRace) {
            // The first pass finds 3, or a larger jump such as the video's 50, and rumbles; frames
            // that find 5 skip it.
            if (lapPoint != kFinished) engine().input().rumble(Jolt::Finish);
            lapPoint = kFinished;
            WinLooseScript::winPoint = 1;
        }
    }
}

Sequence LapManagerScript::DisplayLap() {
    if (lapTextDisplay) lapTextDisplay->enabled = true;
    co_await wait(kBannerSeconds);
    if (lapTextDisplay) lapTextDisplay->enabled = false;
}

Sequence LapManagerScript::DisplayLapFinal() {
    if (lapTextDisplayFinal) lapTextDisplayFinal->enabled = true;
    co_await wait(kBannerSeconds);
    if (lapTextDisplayFinal) lapTextDisplayFinal->enabled = false;
}

}  // namespace lap
