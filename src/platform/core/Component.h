// Components live on scene objects. Behaviours are the components with game
// logic: the engine calls their start, per-frame, late-frame and trigger steps.
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace lap {

class Engine;
class GameObject;
class Transform;
class Collider;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    Handle handle() const { return handle_; }
    // True when this component's object is active in the hierarchy.
    bool objectActive() const { return objectActive_; }

    // A disabled component does no per-frame work; its trigger steps still run.
    bool enabled = true;

protected:
    // Called once the component sits on its object inside an engine, and just
    // before it goes away; engine components use them to join their systems.
    virtual void onAttach() {}
    virtual void onDetach() {}
    // Called when the object's active-in-hierarchy state flips.
    virtual void onActiveChanged(bool /*active*/) {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    Handle handle_;
    bool objectActive_ = false;
};

class Behaviour : public Component {
public:
    virtual void start() {}
    // The defaults switch themselves off, so behaviours without a step cost nothing per frame.
    virtual void update() { wantsUpdate_ = false; }
    virtual void lateUpdate() { wantsLate_ = false; }
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}

    bool started() const { return started_; }

protected:
    // Runs the sequence at once up to its first wait; it then belongs to this
    // behaviour's object and dies with it.
    void startSequence(Sequence sequence);

private:
    friend class Engine;
    bool started_ = false;
    bool dead_ = false;
    bool wantsUpdate_ = true;
    bool wantsLate_ = true;
};

template <class T>
Ref<T>::Ref(const T* component) : handle_(component ? component->handle() : Handle{}) {}

}  // namespace lap
