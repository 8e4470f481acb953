// A scene object: name, tag, active switch, transform, children and components.
// Objects are created and destroyed only through the Engine that owns them.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lap {

class Engine;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return engine_; }
    Handle handle() const { return handle_; }
    ObjectRef ref() const { return ObjectRef(this); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool compareTag(std::string_view t) const { return tag == t; }
    // True once destroy() has been asked for and the object is waiting to go.
    bool destroyRequested() const { return destroyAt_ >= 0; }

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // Re-parents, keeping the local transform values.
    void setParent(GameObject* newParent);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // On this object or, depth-first in child order, its active children.
    template <class T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (GameObject* c : children_)
            if (c->activeSelf_)
                if (T* t = c->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    // The new component's start step runs in the next frame at the earliest.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* attach(std::unique_ptr<Component> component);

    GameObject* findChild(std::string_view childName) const;

private:
    friend class Engine;
    GameObject(Engine& engine, std::string name);
    void refreshActive(bool parentActive);

    Engine& engine_;
    Transform transform_;
    Handle handle_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool alive_ = true;
    double destroyAt_ = -1;  // game time, < 0 when not asked
};

}  // namespace lap
