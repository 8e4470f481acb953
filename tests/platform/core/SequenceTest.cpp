// Timed sequences: when they resume, what freezes them, what ends them.
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lap {
namespace {

// Follows timed sequences by a log of when each began and when its wait ended, stamped with the
// frame number. A waiter writes one entry before its wait and one after it, so the number of
// entries tells how far it got, while liveSequences counts those still waiting. The log pointer
// has to be set before the first frame, because start runs the sequence up to its wait at once.
// Waits count game time, and destroying the object or changing the scene ends them early.
struct Waiter : Behaviour {
    std::vector<std::string>* log = nullptr;
    float seconds = 1.0f;
    std::string id = "w";
    bool startOnStart = true;
    void start() override {
        if (startOnStart) Go();
    }
    void Go() { startSequence(Run()); }
    Sequence Run() {
        log->push_back(id + ".before@" + std::to_string(engine().frameCount()));
        co_await wait(seconds);
        log->push_back(id + ".after@" + std::to_string(engine().frameCount()));
    }
};

class SequenceTest : public ::testing::Test {
protected:
    Waiter* add(const char* name, float seconds, const char* id = "w") {
        auto* w = engine.createObject(name)->addComponent<Waiter>();
        w->log = &log;
        w->seconds = seconds;
        w->id = id;
        return w;
    }
    Engine engine;
    std::vector<std::string> log;
};

TEST_F(SequenceTest, OneSecondAtQuarterSecondFramesResumesInTheFourthFrameAfter) {
    add("o", 1.0f);
    engine.frame(0.25f);  // starts in frame 1, at game time 0.25
    EXPECT_EQ(log, (std::vector<std::string>{"w.before@1"}));
    for (int i = 0; i < 3; ++i) engine.frame(0.25f);
    EXPECT_EQ(log.size(), 1u);  // frame 4: time 1.0, a second not yet up
    // The wait began at game time 0.25, so it is up at 1.25, which the fifth frame reaches.
    engine.frame(0.25f);
    EXPECT_EQ(log.back(), "w.after@5");
}

TEST_F(SequenceTest, TimeScaleZeroFreezesAndOldestResumesFirst) {
    auto* a = add("a", 0.5f, "a");
    auto* b = add("b", 0.5f, "b");
    a->startOnStart = b->startOnStart = false;
    engine.frame(0.1f);
    // Begun in the reverse of the order of creation, so the resumes show that the age of the
    // sequence decides and not that of the object.
    b->Go();
    a->Go();
    engine.setTimeScale(0);
    // Two seconds of real frames, four times the wait, and none of it counts at scale 0.
    for (int i = 0; i < 20; ++i) engine.frame(0.1f);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(engine.liveSequences(), 2u);
    engine.setTimeScale(1);
    for (int i = 0; i < 5; ++i) engine.frame(0.1f);
    ASSERT_EQ(log.size(), 4u);
    // The first seven characters leave out the frame number; only the order matters here.
    EXPECT_EQ(log[2].substr(0, 7), "b.after");
    EXPECT_EQ(log[3].substr(0, 7), "a.after");
}

struct Loader : SceneSource {
    // Has no default, so it must be set before a scene is loaded: build hands it on to the waiter.
    std::vector<std::string>* log;
    int sceneCount() const override { return 2; }
    std::string sceneName(int) const override { return "x"; }
    bool build(int, Engine& e, std::string&) override {
        auto* w = e.createObject("w")->addComponent<Waiter>();
        w->log = log;
        return true;
    }
};

TEST_F(SequenceTest, SequencesDieWithTheirObjectAndWithTheScene) {
    auto* w = add("o", 1.0f);
    engine.frame(0.1f);
    EXPECT_EQ(engine.liveSequences(), 1u);
    engine.destroy(&w->gameObject());
    engine.frame(0.1f);
    EXPECT_EQ(engine.liveSequences(), 0u);
    // Two seconds, well past the wait, would bring the second entry if the sequence had survived
    // its object.
    for (int i = 0; i < 20; ++i) engine.frame(0.1f);
    EXPECT_EQ(log.size(), 1u);

    Loader loader;
    loader.log = &log;
    engine.setSceneSource(&loader);
    std::string err;
    ASSERT_TRUE(engine.loadSceneNow(0, err));
    engine.frame(0.1f);
    EXPECT_EQ(engine.liveSequences(), 1u);
    engine.loadScene(1);
    engine.frame(0.1f);  // the old waiter is gone, the new one waits
    EXPECT_EQ(engine.liveSequences(), 1u);
    for (int i = 0; i < 20; ++i) engine.frame(0.1f);
    EXPECT_EQ(engine.liveSequences(), 0u);
    // One entry from the destroyed waiter, one from the first scene's waiter and two from the
    // second scene's make 4.
    EXPECT_EQ(log.size(), 4u);  // only the second scene's waiter finished
}

TEST_F(SequenceTest, ASequenceWithoutAWaitRunsToTheEndAtOnce) {
    struct Now : Behaviour {
        int* n;
        // The body runs inside startSequence itself; with no wait to stop at, it is finished on
        // return and never counts as live.
        void start() override { startSequence(Run()); }
        Sequence Run() {
            ++*n;
            co_return;
        }
    };
    int n = 0;
    engine.createObject("n")->addComponent<Now>()->n = &n;
    engine.frame(0.1f);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(engine.liveSequences(), 0u);
}

}  // namespace
}  // namespace lap
