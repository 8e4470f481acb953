// The frame's order, starts, activation, destruction and references.
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"

#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include <string>
#include <vector>

namespace lap {
namespace {

// Checks the engine by what its behaviours report: recorders append their id and the callback's
// name to one global list, which is compared with the exact order a frame must produce. The list
// outlives each case, so the fixture clears it first and brings a fresh engine. Several cases run
// one frame to get the starts out of the way, clear the list and record the next frame alone.
// Others follow references, delayed destruction, lookups, scene changes and the store from frame
// to frame.
std::vector<std::string> events;

// Trigger events also carry the other object's name, so "box.enter:car" tells both who was told
// and about whom.
struct Recorder : Behaviour {
    std::string id;
    void start() override { events.push_back(id + ".start"); }
    void update() override { events.push_back(id + ".update"); }
    void lateUpdate() override { events.push_back(id + ".late"); }
    void onTriggerEnter(Collider& other) override { events.push_back(id + ".enter:" + other.gameObject().name); }
    void onTriggerExit(Collider& other) override { events.push_back(id + ".exit:" + other.gameObject().name); }
};

// Setting the id after adding the component is early enough, because start does not run before the
// next frame.
Recorder* addRecorder(GameObject* o, std::string id) {
    auto* r = o->addComponent<Recorder>();
    r->id = std::move(id);
    return r;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    Engine engine;
};

// A frame goes stage by stage over all objects, not object by object, and keeps the order of
// creation within a stage. The second frame shows that start runs once.
TEST_F(EngineTest, StartsComeBeforeAnyUpdateAndLateStepsAfterEveryUpdate) {
    addRecorder(engine.createObject("a"), "a");
    addRecorder(engine.createObject("b"), "b");
    engine.frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late"}));
    events.clear();
    engine.frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.update", "b.update", "a.late", "b.late"}));
}

struct Waiter : Recorder {
    void start() override {
        Recorder::start();
        startSequence(Wait());
    }
    Sequence Wait() {
        // What follows the wait runs inside a later frame and reads id through the behaviour, so
        // the sequence must not outlive the object it belongs to.
        co_await wait(0.1f);
        events.push_back(id + ".resume");
    }
};

// The wait begins in frame 1 at game time 0.1 and is up at 0.2, which frame 2 reaches. The resume
// comes after the updates of both objects, not just after the waiter's own.
TEST_F(EngineTest, ASequenceResumesAfterEveryPerFrameStepAndBeforeTheLateSteps) {
    addRecorder(engine.createObject("a"), "a");
    engine.createObject("w")->addComponent<Waiter>()->id = "w";
    engine.frame(0.1f);
    events.clear();
    engine.frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.update", "w.update", "w.resume", "a.late", "w.late"}));
}

TEST_F(EngineTest, TriggerEntryIsSeenBeforeThePerFrameStepOfTheSameFrame) {
    GameObject* box = engine.createObject("box");
    addRecorder(box, "box");
    GameObject* car = engine.createObject("car");
    auto* col = car->addComponent<Collider>();
    engine.frame(0.1f);
    events.clear();
    // Queueing only notes the entry; the next frame delivers it. The box is the one told, and the
    // car's collider is what it is told about. The car has no recorder, so it adds no event.
    engine.queueTrigger(true, *box, *col);
    engine.frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"box.enter:car", "box.update", "box.late"}));
}

struct Spawner : Behaviour {
    int frames = 0;
    void update() override {
        // The count is raised after the comparison, so only the first update spawns; without it
        // every frame would add another recorder.
        if (frames++ == 0) addRecorder(engine().createObject("late"), "new");
    }
};

// The new object gets none of the creating frame's remaining stages, not even the late step. Its
// start, update and late step then come together in the next frame.
TEST_F(EngineTest, ObjectsCreatedMidFrameStartInTheNextFrame) {
    engine.createObject("s")->addComponent<Spawner>();
    engine.frame(0.1f);
    EXPECT_TRUE(events.empty());
    engine.frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"new.start", "new.update", "new.late"}));
}

TEST_F(EngineTest, InactiveAndDisabledBehavioursDoNoPerFrameWorkButDisabledOnesGetTriggers) {
    GameObject* parent = engine.createObject("parent");
    GameObject* child = engine.createObject("child", parent);
    addRecorder(child, "child");
    auto* off = addRecorder(engine.createObject("off"), "off");
    off->enabled = false;
    auto* col = engine.createObject("car")->addComponent<Collider>();
    // The child's own flag is untouched; it is inactive because its parent is. Its start is put
    // off, not lost, and runs once the parent is active again.
    parent->setActive(false);
    engine.frame(0.1f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // A disabled behaviour still hears triggers although its start has never run, so trigger
    // handlers cannot count on what start sets up.
    engine.queueTrigger(true, off->gameObject(), *col);
    engine.frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"off.enter:car"}));
    events.clear();
    parent->setActive(true);  // starts in the first frame it is active
    engine.frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"child.start", "child.update", "child.late"}));
}

TEST_F(EngineTest, DestroyedObjectsVanishAtTheEndOfTheFrameAndTheirReferencesTestEmpty) {
    GameObject* o = engine.createObject("doomed");
    GameObject* kid = engine.createObject("kid", o);
    auto* r = addRecorder(kid, "kid");
    ObjectRef ref(o);
    Ref<Recorder> cref(r);
    engine.frame(0.1f);
    // Only the parent is named, but its child goes too: cref points to a component on the child,
    // and the object count falls to 0.
    engine.destroy(o);
    EXPECT_TRUE(ref);  // still there for the rest of this frame
    engine.frame(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(engine.objectCount(), 0u);
    // A new object in the freed slot does not revive the old reference.
    engine.createObject("fresh");
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DelayedDestructionCountsGameTime) {
    GameObject* o = engine.createObject("o");
    ObjectRef ref(o);
    // Due after one second of game time. Three frames of 0.25 make 0.75, the frame at scale 0 adds
    // nothing, and the next one reaches 1.0. Quarters are exact in binary, so no rounding shifts
    // the frame in which the object goes.
    engine.destroy(o, 1.0f);
    for (int i = 0; i < 3; ++i) engine.frame(0.25f);
    EXPECT_TRUE(ref);
    engine.setTimeScale(0);
    engine.frame(0.25f);
    EXPECT_TRUE(ref);
    engine.setTimeScale(1);
    engine.frame(0.25f);
    EXPECT_FALSE(ref);
}

// The hidden child is created before the shown one, so a search that forgot to check activity
// would find it first. Tags match by exact case, and tag and component searches pass over inactive
// objects, while a search by name finds them.
TEST_F(EngineTest, LookupsFollowTheirRules) {
    GameObject* a = engine.createObject("a");
    GameObject* hidden = engine.createObject("hidden", a);
    hidden->tag = "Player";
    hidden->addComponent<Collider>();
    GameObject* shown = engine.createObject("shown", a);
    shown->tag = "Player";
    auto* c2 = shown->addComponent<Collider>();
    hidden->setActive(false);
    EXPECT_EQ(engine.findWithTag("Player"), shown);
    EXPECT_EQ(engine.findWithTag("player"), nullptr);
    EXPECT_EQ(a->getComponentInChildren<Collider>(), c2);
    EXPECT_EQ(engine.findByName("hidden"), hidden);
    EXPECT_EQ(engine.findByPath("a/shown"), shown);
    EXPECT_EQ(engine.findByPath("a/nope"), nullptr);
}

// The root's name and the recorder's id both carry the scene's index, so a case can tell which
// scene was built and which one started.
struct Scenes : SceneSource {
    int builds = 0;
    int sceneCount() const override { return 3; }
    std::string sceneName(int i) const override { return "s" + std::to_string(i); }
    bool build(int index, Engine& e, std::string&) override {
        ++builds;
        addRecorder(e.createObject("root" + std::to_string(index)), "scene" + std::to_string(index));
        return true;
    }
};

// The value is static and so belongs to no object or scene; replacing every object must leave it
// alone.
struct ClassWide {
    static int value;
};
int ClassWide::value = 0;

TEST_F(EngineTest, SceneLoadsTakeEffectNextFrameLastRequestWinsAndClassWideFieldsSurvive) {
    Scenes scenes;
    engine.setSceneSource(&scenes);
    std::string err;
    ASSERT_TRUE(engine.loadSceneNow(0, err));
    std::vector<std::string> trace;
    engine.setTraceSink([&](std::string_view l) { trace.emplace_back(l); });
    ClassWide::value = 7;
    engine.frame(0.1f);
    engine.loadScene(1);
    // The second request replaces the first. Scene 1 is never built, so the two builds counted
    // below are scene 0, loaded at once, and scene 2.
    engine.loadScene(2);
    EXPECT_EQ(engine.sceneIndex(), 0);
    events.clear();
    engine.frame(0.1f);
    EXPECT_EQ(engine.sceneIndex(), 2);
    EXPECT_EQ(scenes.builds, 2);
    EXPECT_EQ(engine.findByName("root0"), nullptr);
    EXPECT_EQ(events.front(), "scene2.start");
    EXPECT_EQ(ClassWide::value, 7);
    // One line for the one change since the sink was set: frame 2, game time 0.200 after two
    // frames of 0.1, then the scene's index and name.
    EXPECT_EQ(trace, (std::vector<std::string>{"2 0.200 scene 2 s2"}));
    // With three scenes the valid indices are 0 to 2; a wrong one is refused with a message.
    EXPECT_FALSE(engine.loadSceneNow(9, err));
    EXPECT_NE(err.find("no scene 9"), std::string::npos);
}

// Stays at -1 until a reader has started, so a scene that never read the store cannot pass for one
// that read a value.
int pointsSeenOnStart = -1;
// Reads in start, the first callback a new object gets, so the takeover has to be finished before
// any start runs.
struct ReadsPoints : Behaviour {
    void start() override { pointsSeenOnStart = engine().store().getInt("PointCount"); }
};
struct PointScenes : SceneSource {
    int sceneCount() const override { return 2; }
    std::string sceneName(int i) const override { return "s" + std::to_string(i); }
    bool build(int, Engine& e, std::string&) override {
        e.createObject("reader")->addComponent<ReadsPoints>();
        return true;
    }
};

// A copy of the game that started while another owned the data folder takes over
// when a scene changes after the owner has quit, before the new scene reads the
// store: that scene starts from what the owner saved.
TEST_F(EngineTest, ASceneChangeLetsAWaitingCopyTakeOverBeforeTheSceneReadsTheStore) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lapline-engine-store-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    PointScenes scenes;
    {
        // On the heap so that the owner can be closed in the middle of the case while the waiting
        // store lives on.
        auto owner = std::make_unique<Store>();
        ASSERT_TRUE(owner->open(dir / "progress.db"));
        Store waiting;
        waiting.setMessageSink([](std::string_view) {});
        // The open is refused while the owner holds the file, but the waiting store still takes
        // values, as setInt below shows.
        EXPECT_FALSE(waiting.open(dir / "progress.db"));
        engine.setStore(&waiting);
        engine.setSceneSource(&scenes);
        std::string err;
        ASSERT_TRUE(engine.loadSceneNow(0, err));
        engine.frame(0.1f);
        // The two stores hold different values so that the number read tells where it came from.
        // No save is called for the owner's 1020: destroying the owner is what puts it in the
        // file. The waiting copy's own 1510 gives way to it at the takeover.
        waiting.setInt("PointCount", 1510);  // never saved
        owner->setInt("PointCount", 1020);
        owner.reset();
        engine.loadScene(1);
        engine.frame(0.1f);
        EXPECT_EQ(pointsSeenOnStart, 1020);
        EXPECT_TRUE(waiting.persistent());
        // The engine outlives this block and was given a pointer to the waiting store, so the
        // scene is cleared and the store detached before it goes. The folder is deleted only after
        // that.
        engine.clearScene();
        engine.setStore(nullptr);
    }
    fs::remove_all(dir);
}

TEST_F(EngineTest, TimeScaleScalesTheGameDelta) {
    // Half speed turns a frame of 0.2 s into 0.1 s of game time, while the unscaled delta keeps
    // the real 0.2.
    engine.setTimeScale(0.5f);
    engine.frame(0.2f);
    EXPECT_FLOAT_EQ(engine.deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 0.2f);
    EXPECT_NEAR(engine.gameTime(), 0.1, 1e-6);
    EXPECT_EQ(engine.frameCount(), 1);
}

TEST_F(EngineTest, DebugLinesLastOneFrame) {
    // A line drawn between frames is listed at once and goes with the next frame, so one that
    // should stay visible has to be drawn again every frame.
    engine.drawLine({0, 0, 0}, {1, 0, 0}, Color::green());
    EXPECT_EQ(engine.debugLines().size(), 1u);
    engine.frame(0.1f);
    EXPECT_TRUE(engine.debugLines().empty());
}

}  // namespace
}  // namespace lap
