// The looks that follow the selection: which texture entry each of the three
// texture looks shows for every selection, and which speed panel is shown.
#include "garage/CarPaint.h"
#include "garage/CarSellection.h"
#include "garage/GarbageScript.h"
#include "garage/SpeedFrameScript.h"
#include "garage/VictoryScript.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace lap {
namespace {

// A row holds what one frame must leave behind for a selection. "before" in a texture column means
// that look must not touch its renderer.
struct LookCase {
    int selection;
    const char* paint;    // texture CarPaint shows
    const char* garbage;  // GarbageScript
    const char* victory;  // VictoryScript
    int panel;            // speedPanel number shown, 0: none changed
};
// GoogleTest finds this by argument type and prints the selection in a failure message instead of
// the struct's raw bytes.
void PrintTo(const LookCase& c, std::ostream* os) { *os << "selection " << c.selection; }

// Entry i is named "t" plus i, so the texture name read back tells which index the look picked.
// The "before" texture is no entry's name, which makes an untouched renderer visible.
template <class Look>
Look* addLook(Engine& e, const char* name, size_t entries) {
    GameObject* o = e.createObject(name);
    auto* r = o->addComponent<MeshRenderer>();
    r->material.mainTexture = {"before"};
    auto* look = o->addComponent<Look>();
    look->rend = r;
    for (size_t i = 0; i < entries; ++i) look->textures.push_back({"t" + std::to_string(i)});
    return look;
}

class SelectionLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(SelectionLooks, EachLookShowsItsEntryForTheSelection) {
    const LookCase& c = GetParam();
    // The selection is static and outlives a test, so it is set here before the frame that reads
    // it.
    CarSellection::colorPoint = c.selection;
    Engine e;
    auto* paint = addLook<CarPaint>(e, "Car", 8);
    auto* garbage = addLook<GarbageScript>(e, "Bin", 8);
    auto* victory = addLook<VictoryScript>(e, "Podium", 8);
    auto* frame = e.createObject("Speedo")->addComponent<SpeedFrameScript>();
    // Lets index i stand for the separately named member speedPanel(i + 1).
    ObjectRef* slots[8] = {&frame->speedPanel1, &frame->speedPanel2, &frame->speedPanel3, &frame->speedPanel4,
                           &frame->speedPanel5, &frame->speedPanel6, &frame->speedPanel7, &frame->speedPanel8};
    std::vector<GameObject*> panels;
    for (int i = 0; i < 8; ++i) {
        panels.push_back(e.createObject("Panel" + std::to_string(i + 1)));
        panels.back()->setActive(i % 2 == 0);  // a mix, to see what changes
        *slots[i] = panels.back();
    }
    e.frame(0.1f);
    EXPECT_EQ(paint->rend->material.mainTexture.name, c.paint);
    EXPECT_EQ(garbage->rend->material.mainTexture.name, c.garbage);
    EXPECT_EQ(victory->rend->material.mainTexture.name, c.victory);
    for (int i = 0; i < 8; ++i) {
        // Selection 1 must turn panel 2 on and panels 1, 3, 5 and 7 off; selection 8 must leave
        // the alternating start state as it was.
        bool want = c.panel == 0 ? i % 2 == 0 : i + 1 == c.panel;
        EXPECT_EQ(panels[i]->activeSelf(), want) << "speedPanel" << i + 1;
    }
}

// The three looks index differently. Paint follows the selection up to 5, garbage does too except
// that 2 shows t3, and victory is one ahead and wraps, so 7 shows t0.
INSTANTIATE_TEST_SUITE_P(Cases, SelectionLooks,
                         ::testing::Values(LookCase{0, "t0", "t0", "t1", 1}, LookCase{1, "t1", "t1", "t2", 2},
                                           LookCase{2, "t2", "t3", "t3", 3}, LookCase{3, "t3", "t3", "t4", 4},
                                           LookCase{4, "t4", "t4", "t5", 5}, LookCase{5, "t5", "t5", "t6", 6},
                                           LookCase{6, "before", "t6", "t7", 7}, LookCase{7, "before", "t7", "t0", 8},
                                           LookCase{-1, "before", "before", "before", 0},
                                           LookCase{8, "before", "before", "before", 0}),
                         [](const auto& info) {
                             // Test names may not contain a minus sign, so -1 becomes
                             // selection_minus1.
                             const int s = info.param.selection;
                             return (s < 0 ? "selection_minus" : "selection_") + std::to_string(s < 0 ? -s : s);
                         });

TEST(SelectionLooksLists, EmptyOrShortListsLeaveTheRendererAlone) {
    Engine e;
    auto* empty = addLook<VictoryScript>(e, "Empty", 0);
    auto* shortList = addLook<GarbageScript>(e, "Short", 3);
    auto* paint = addLook<CarPaint>(e, "Car", 6);  // all that the paint needs
    // The engine is kept across the loop, so a skipped selection shows what the previous one left.
    for (int s = 0; s < 8; ++s) {
        CarSellection::colorPoint = s;
        e.frame(0.1f);
        EXPECT_EQ(empty->rend->material.mainTexture.name, "before") << s;
        // Selection 2 asks for t3, which a list of three lacks, so t1 stays from selection 1
        // although t2 exists.
        EXPECT_EQ(shortList->rend->material.mainTexture.name, s <= 1 ? "t" + std::to_string(s) : "t1") << s;
    }
    // Left from selection 5, as 6 and 7 change no paint.
    EXPECT_EQ(paint->rend->material.mainTexture.name, "t5");
    // The selection changes: the next frame follows.
    CarSellection::colorPoint = 2;
    e.frame(0.1f);
    EXPECT_EQ(paint->rend->material.mainTexture.name, "t2");
}

}  // namespace
}  // namespace lap
