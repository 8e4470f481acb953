// Scene objects: activation, parenting and attaching components.
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace lap {

// Keeps activeInHierarchy_ in step with an object's own switch and its ancestors. setActive and
// setParent both end up in refreshActive, which tells the engine, then the object's components,
// then its children. setParent also moves the object between a parent's children_ and the engine's
// roots_.
Component::~Component() = default;
Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

void Behaviour::startSequence(Sequence sequence) { engine().runSequence(std::move(sequence), gameObject()); }

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(engine), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive && alive_;
    // Children derive their state from this flag, so when it is unchanged the whole subtree below
    // is still right. Switching on an object under an inactive parent stops here, and no component
    // is told.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    engine_.activeChanged();
    for (auto& c : components_) {
        c->objectActive_ = now;
        c->onActiveChanged(now);
    }
    for (GameObject* child : children_) child->refreshActive(now);
}

void GameObject::setParent(GameObject* newParent) {
    if (newParent == parent_ || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // Picked before parent_ changes; afterwards this would name the new list and leave a stale
    // pointer in the old one.
    auto& from = parent_ ? parent_->children_ : engine_.roots_;
    from.erase(std::remove(from.begin(), from.end(), this), from.end());
    parent_ = newParent;
    (parent_ ? parent_->children_ : engine_.roots_).push_back(this);
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    // Writing the same value raises changeCount(), which also ends a render move set under the old
    // parent.
    transform_.setLocalPosition(transform_.localPosition());  // counts as moved
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Set before adopt(), so the engine receives a component whose transform() and engine()
    // already work.
    c->owner_ = this;
    c->objectActive_ = activeInHierarchy_;
    components_.push_back(std::move(component));
    engine_.adopt(*c);
    return c;
}

GameObject* GameObject::findChild(std::string_view childName) const {
    for (GameObject* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

}  // namespace lap
