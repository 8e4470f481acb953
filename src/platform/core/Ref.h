// References to scene objects and components that test empty once their
// target is destroyed. Behaviour fields hold these, never raw pointers.
#pragma once

#include "platform/core/Handle.h"

namespace lap {

class GameObject;
class Component;

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const GameObject* object);  // NOLINT: a raw object converts freely
    GameObject* get() const { return static_cast<GameObject*>(HandleTable::get(handle_)); }
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return handle_ == o.handle_; }
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

// A scene-file "transform reference" is a reference to the object that owns it.
using TransformRef = ObjectRef;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const T* component);  // NOLINT
    T* get() const { return static_cast<T*>(static_cast<Component*>(HandleTable::get(handle_))); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    Handle handle() const { return handle_; }
    void setHandle(Handle h) { handle_ = h; }

private:
    Handle handle_;
};

}  // namespace lap
