// The engine: owns the scene's objects, runs the frame, keeps game time, and
// is what behaviours reach for lookups, scene loads, logs and services.
// Engine::frame() is the one place where the order of a frame is written down.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "platform/input/Input.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace lap {

class Store;
class Collider;
class Engine;

// A layer that takes part in the frame (physics, rendering, audio, window input).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void input(Engine&) {}
    // Advances by `gameDelta` seconds of game time, then reports trigger contacts.
    virtual void physics(Engine&, float /*gameDelta*/) {}
    virtual void render(Engine&) {}
    virtual void sceneUnloading(Engine&) {}
    virtual void sceneLoaded(Engine&) {}
};

// Where scenes come from: the scene files in the app, small hand-built scenes in tests.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual int sceneCount() const = 0;
    virtual std::string sceneName(int index) const = 0;
    // Builds scene `index` into the emptied engine; false with a one-sentence reason.
    virtual bool build(int index, Engine& engine, std::string& error) = 0;
};

// A template that can be copied into the running scene.
class Template {
public:
    virtual ~Template() = default;
    virtual const std::string& name() const = 0;
    virtual GameObject* instantiate(Engine& engine, GameObject* parent) const = 0;
};
using TemplateRef = std::shared_ptr<const Template>;

struct DebugLine {
    Vec3 from, to;
    Color color;
};

struct FrameTime {
    float deltaTime = 0;          // seconds of game time this frame (frame delta x time scale)
    float unscaledDeltaTime = 0;  // seconds of real (or scripted) time this frame
    float timeScale = 1;
    double time = 0;         // game time since the engine started, seconds
    int64_t frameCount = 0;  // frames begun, the current one included
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- objects -----------------------------------------------------------
    // New objects (and their components) start in the next frame at the earliest.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Destroyed at the end of the frame in which `delaySeconds` of game time have passed.
    void destroy(GameObject* object, float delaySeconds = 0);
    GameObject* spawn(const Template& tmpl, const Vec3& position, const Quat& rotation, GameObject* parent = nullptr);
    // The first active object with the tag, depth-first through the scene.
    GameObject* findWithTag(std::string_view tag) const;
    // The first object of that name, active or not (tools and tests).
    GameObject* findByName(std::string_view name) const;
    // "Canvas/Panel/Label" from the scene's roots.
    GameObject* findByPath(std::string_view path) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    template <class T>
    T* findComponent() const {
        for (auto& o : objects_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    // Calls f(T&) for every component of type T in the scene, in creation order.
    template <class T, class F>
    void forEach(F&& f) const {
        for (size_t i = 0; i < objects_.size(); ++i)
            for (auto& c : objects_[i]->components())
                if (auto* t = dynamic_cast<T*>(c.get())) f(*t);
    }

    // --- the frame ---------------------------------------------------------
    void frame(float frameDelta);
    const FrameTime& time() const { return time_; }
    float deltaTime() const { return time_.deltaTime; }
    float timeScale() const { return time_.timeScale; }
    // Pausing (a scale of 0) also saves pending progress at the end of the frame.
    void setTimeScale(float scale);
    double gameTime() const { return time_.time; }
    // Seconds of frame delta since the engine began, unscaled: it runs on
    // through a pause, like the times of a script.
    double runTime() const { return runTime_; }
    int64_t frameCount() const { return time_.frameCount; }

    // --- scenes and quitting -----------------------------------------------
    void setSceneSource(SceneSource* source) { scenes_ = source; }
    SceneSource* sceneSource() const { return scenes_; }
    // Takes effect at the start of the next frame; the last request of a frame wins.
    void loadScene(int index) { pendingScene_ = index; }
    // Replaces the scene now (start-up, tests). False with a reason when it cannot.
    bool loadSceneNow(int index, std::string& error);
    // What a requested load that fails does, in the frame that applies it (the
    // scene is empty then); without one the failure is logged and the world stays empty.
    void setSceneLoadFailed(std::function<void(int index, const std::string& error)> f) {
        sceneLoadFailed_ = std::move(f);
    }
    int sceneIndex() const { return sceneIndex_; }
    int pendingScene() const { return pendingScene_; }
    void quit();
    bool quitRequested() const { return quit_; }
    // Empties the scene: every object, sequence and pending destruction goes.
    void clearScene();

    // --- logs, diagnostics and the trace -------------------------------------
    void log(std::string_view line);
    void setLogSink(std::function<void(std::string_view)> sink) { logSink_ = std::move(sink); }
    // Lines drawn this frame; cleared when the next frame begins.
    void drawLine(const Vec3& from, const Vec3& to, const Color& color) { debugLines_.push_back({from, to, color}); }
    const std::vector<DebugLine>& debugLines() const { return debugLines_; }
    // Trace lines: "<frame> <game time> <event>". Off unless a sink is set.
    void setTraceSink(std::function<void(std::string_view)> sink) { traceSink_ = std::move(sink); }
    bool tracing() const { return static_cast<bool>(traceSink_); }
    void trace(std::string_view event);

    // Every UI button click, as it happens and before its handler runs (a
    // session's recording keeps them); none by default.
    void setClickObserver(std::function<void(const GameObject&)> f) { clickObserver_ = std::move(f); }
    void noteClick(const GameObject& button) {
        if (clickObserver_) clickObserver_(button);
    }

    // --- services ----------------------------------------------------------
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    // The progress store; a memory-only one until the app gives a file-backed one.
    Store& store();
    void setStore(Store* store) { store_ = store; }
    void addSystem(EngineSystem* system) { systems_.push_back(system); }
    void removeSystem(EngineSystem* system);
    template <class S>
    S* system() const {
        for (EngineSystem* s : systems_)
            if (auto* t = dynamic_cast<S*>(s)) return t;
        return nullptr;
    }

    // --- trigger contacts ----------------------------------------------------
    // Runs the entry (exit) step of every behaviour on `receiver`, enabled or not.
    void sendTriggerEnter(GameObject& receiver, Collider& other);
    void sendTriggerExit(GameObject& receiver, Collider& other);
    // For tests and tools: delivered in the physics step of the next frame.
    void queueTrigger(bool enter, GameObject& receiver, Collider& other);

    // --- timed sequences -----------------------------------------------------
    void runSequence(Sequence sequence, GameObject& owner);
    void parkSequence(Sequence::Handle h, float seconds);
    size_t liveSequences() const { return parked_.size(); }

    // Rises whenever any object's active-in-hierarchy state changes.
    uint32_t activationEpoch() const { return activationEpoch_; }

    // The first frame whose physics step takes in a collider or body made
    // now: the next frame for anything made from this frame's start steps
    // on (its behaviours start then too), this frame for a scene loaded as
    // the frame begins, and the coming frame between frames.
    int64_t physicsJoinFrame() const { return inFrame_ && !startsBegun_ ? time_.frameCount : time_.frameCount + 1; }

private:
    friend class GameObject;
    void adopt(Component& c);
    void activeChanged() { ++activationEpoch_; }
    void runStarts();
    void resumeSequences();
    void destroyDue();
    void destroyTree(GameObject* o, std::vector<GameObject*>& out);
    void finishDestruction(std::vector<GameObject*>& doomed);
    bool due(double at) const { return time_.time + 1e-6 >= at; }

    FrameTime time_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Behaviour*> updateList_;  // started behaviours with a per-frame step
    std::vector<Behaviour*> lateList_;    // started behaviours with a late step
    std::vector<Behaviour*> unstarted_;
    std::vector<Behaviour*> startBatch_;
    struct Parked {
        Sequence::Handle handle;
        Handle owner;
        double due;
    };
    std::vector<Parked> parked_;
    std::vector<Parked> resumeBatch_;
    struct PendingDestroy {
        Handle object;
        double at;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<GameObject*> doomed_;
    struct QueuedTrigger {
        bool enter;
        Handle receiver;
        Handle other;
    };
    std::vector<QueuedTrigger> queuedTriggers_;
    std::vector<DebugLine> debugLines_;
    std::vector<EngineSystem*> systems_;
    SceneSource* scenes_ = nullptr;
    Store* store_ = nullptr;
    std::unique_ptr<Store> memoryStore_;
    Input input_;
    std::function<void(std::string_view)> logSink_;
    std::function<void(std::string_view)> traceSink_;
    std::function<void(int, const std::string&)> sceneLoadFailed_;
    std::function<void(const GameObject&)> clickObserver_;
    std::string traceBuffer_;
    double runTime_ = 0;  // seconds of frame delta, unscaled: the store's clock
    int pendingScene_ = -1;
    int sceneIndex_ = -1;
    bool quit_ = false;
    bool inFrame_ = false;
    bool startsBegun_ = false;  // this frame's start steps have begun
    uint32_t activationEpoch_ = 0;
};

}  // namespace lap
