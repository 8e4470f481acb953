// A race and a chase run through the real scene loader, without physics: the
// scene files set every field of the race types, and the test plays the
// physics part by reporting the player's entries into the active boxes.
#include "app/App.h"
#include "platform/core/Collider.h"
#include "platform/scene/ContentLibrary.h"
#include "race/ChessingScript.h"
#include "race/LapManagerScript.h"
#include "race/WinLooseScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lap {
namespace {

class RaceSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        LapManagerScript::lapPoint = LapManagerScript::lapBoxPoint = 0;
        WinLooseScript::winPoint = WinLooseScript::loosePoint = 0;
        ChessingScript::chessCount = 0;
        registerAllTypes(registry);
        std::vector<ContentError> errs;
        ASSERT_TRUE(library.loadIndex(errs)) << (errs.empty() ? "" : errs[0].text());
        engine.setSceneSource(&scenes);
        engine.setTraceSink([this](std::string_view l) {
            // Drop the "<frame> <time> " prefix.
            size_t sp = l.find(' ', l.find(' ') + 1);
            trace.emplace_back(l.substr(sp + 1));
        });
    }
    void load(int index) {
        std::string error;
        ASSERT_TRUE(engine.loadSceneNow(index, error)) << error;
        player = engine.findWithTag("Player")->addComponent<Collider>();
    }
    void enter(const char* name) {
        GameObject* o = engine.findByName(name);
        if (o && o->activeInHierarchy()) engine.sendTriggerEnter(*o, *player);
    }
    // Index of the first trace line equal to `line` at or after `from`, or -1.
    long find(const std::string& line, long from = 0) const {
        auto it = std::find(trace.begin() + from, trace.end(), line);
        return it == trace.end() ? -1 : static_cast<long>(it - trace.begin());
    }
    bool sawScene(int index) const {
        return std::any_of(trace.begin(), trace.end(),
                           [&](const std::string& l) { return l.rfind("scene " + std::to_string(index), 0) == 0; });
    }

    TypeRegistry registry;
    ContentLibrary library{LAPLINE_TEST_DATA "/content", registry};
    ContentScenes scenes{library};
    Engine engine;
    std::vector<std::string> trace;
    Collider* player = nullptr;
};

TEST_F(RaceSceneTest, TheScenesSetEveryNeededReference) {
    std::vector<ContentError> errs = library.checkAll();
    for (auto& e : errs) ADD_FAILURE() << e.text();
}

TEST_F(RaceSceneTest, ThreeLapsWinTheRace) {
    load(0);
    const char* boxes[] = {"LapBox1", "LapBox2", "LapBox3", "LapBox4", "LapBox5"};
    for (int frame = 0; frame < 100 && !sawScene(6); ++frame) {
        for (const char* b : boxes) enter(b);  // only the active box reports
        engine.frame(0.5f);
    }
    long at = 0;
    for (const char* line : {"label LapText \"0/3\"", "label LapText \"1/3\"", "label LapText \"2/3\"",
                             "label LapText \"FINISH\"", "scene 6 won"}) {
        at = find(line, at);
        ASSERT_GE(at, 0) << "no " << line << " in order";
    }
    // The result label first, then the log line.
    EXPECT_EQ(find("log Win..."), find("label Result \"WINNER\"") + 1);
    EXPECT_GE(find("label Banner \"LAP 1 Complete\""), 0);
    EXPECT_GE(find("label FinalBanner \"FINAL LAP\""), 0);
    // Enemy1 is nearest the reference point, the player (no badge) second, Enemy2 third.
    EXPECT_GE(find("label Number \"1\""), 0);
    EXPECT_GE(find("label Number \"3\""), 0);
    EXPECT_EQ(find("label Number \"2\""), -1);
    EXPECT_FALSE(sawScene(5));
}

TEST_F(RaceSceneTest, AChaseRunEndsAtTheFinish) {
    ChessingScript::chessCount = 7;  // a run before this one
    load(1);
    engine.frame(0.5f);
    EXPECT_EQ(ChessingScript::chessCount, 0);
    enter("Start");
    for (int f = 0; f < 6; ++f) engine.frame(0.5f);  // the tick brings checkpoint 1's countdown on
    enter("Checkpoint1");
    for (int f = 0; f < 6; ++f) engine.frame(0.5f);
    enter("Finish");
    engine.frame(0.5f);
    engine.frame(0.5f);
    EXPECT_EQ(ChessingScript::chessCount, 3);
    for (const char* line :
         {"label CountDown1 \"00:04:55\"", "label Distance1 \"45 mtr\"", "label Distance2 \"85 mtr\"", "scene 6 won"})
        EXPECT_GE(find(line), 0) << "no " << line;
    EXPECT_FALSE(sawScene(5));
}

}  // namespace
}  // namespace lap
