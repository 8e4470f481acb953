// The frame loop and everything it drives: starts, triggers, per-frame and
// late steps, timed sequences, deferred destruction and scene loads.
#include "platform/core/Engine.h"

#include "platform/core/Collider.h"
#include "platform/store/Store.h"

#include <algorithm>
#include <cstdio>

namespace lap {

ObjectRef::ObjectRef(const GameObject* object) : handle_(object ? object->handle() : Handle{}) {}

Engine::Engine() = default;

Engine::~Engine() {
    // Systems may be gone already (they usually outlive only the frame loop).
    systems_.clear();
    clearScene();
}

Store& Engine::store() {
    if (store_) return *store_;
    if (!memoryStore_) memoryStore_ = std::make_unique<Store>();
    return *memoryStore_;
}

void Engine::setTimeScale(float scale) {
    scale = scale < 0 ? 0 : scale;
    if (scale == 0 && time_.timeScale != 0) store().saveSoon();
    time_.timeScale = scale;
}

void Engine::removeSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---------------------------------------------------------------------------
// The frame. Its order is the contract every behaviour relies on:
//  1. Game delta = frame delta x time scale; game time advances by it, before
//     anything runs, so start steps and the sequences they begin already see
//     this frame's time and delta.
//  2. Apply a pending scene load, then run the start step of every behaviour
//     that has not started and is now active and enabled.
//  3. Input: went-down flags are fresh for this frame only.
//  4. Physics advances by the game delta and reports trigger entries and exits.
//     Colliders and bodies made from step 2 on join it in the next frame.
//  5. Per-frame step of every active, enabled behaviour.
//  6. Timed sequences whose wait has elapsed resume, oldest first.
//  7. Late-frame step.
//  8. Deferred destruction, the store's end-of-frame save, then rendering.
// Objects created during a frame start in the next one.
// ---------------------------------------------------------------------------
void Engine::frame(float frameDelta) {
    inFrame_ = true;
    startsBegun_ = false;
    ++time_.frameCount;
    debugLines_.clear();

    // 1.
    time_.unscaledDeltaTime = frameDelta;
    runTime_ += frameDelta;
    time_.deltaTime = frameDelta * time_.timeScale;
    time_.time += time_.deltaTime;

    // 2.
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        pendingScene_ = -1;
        std::string error;
        if (!loadSceneNow(index, error)) {
            if (sceneLoadFailed_)
                sceneLoadFailed_(index, error);
            else
                log("Scene " + std::to_string(index) + " could not be loaded: " + error);
        }
    }
    startsBegun_ = true;
    runStarts();

    // 3.
    input_.beginFrame();
    for (EngineSystem* s : systems_) s->input(*this);

    // 4.
    for (EngineSystem* s : systems_) s->physics(*this, time_.deltaTime);
    if (!queuedTriggers_.empty()) {
        // Swapped out so that a handler queueing more does not disturb this pass.
        std::vector<QueuedTrigger> batch;
        batch.swap(queuedTriggers_);
        for (const QueuedTrigger& t : batch) {
            auto* receiver = static_cast<GameObject*>(HandleTable::get(t.receiver));
            auto* other = static_cast<Collider*>(static_cast<Component*>(HandleTable::get(t.other)));
            if (!receiver || !other) continue;
            if (t.enter)
                sendTriggerEnter(*receiver, *other);
            else
                sendTriggerExit(*receiver, *other);
        }
    }

    // 5. Only started behaviours are on the list, so whatever starts next frame
    // cannot sneak in. Behaviours without a per-frame step leave it for good.
    {
        size_t keep = 0;
        for (size_t i = 0; i < updateList_.size(); ++i) {
            Behaviour* b = updateList_[i];
            if (!b->wantsUpdate_) continue;
            if (keep != i) updateList_[keep] = b;
            ++keep;
            if (b->enabled && b->objectActive_) b->update();
        }
        updateList_.resize(keep);
    }

    // 6.
    resumeSequences();

    // 7.
    {
        size_t keep = 0;
        for (size_t i = 0; i < lateList_.size(); ++i) {
            Behaviour* b = lateList_[i];
            if (!b->wantsLate_) continue;
            if (keep != i) lateList_[keep] = b;
            ++keep;
            if (b->enabled && b->objectActive_) b->lateUpdate();
        }
        lateList_.resize(keep);
    }

    // 8.
    destroyDue();
    store().endFrame(runTime_);
    for (EngineSystem* s : systems_) s->render(*this);
    inFrame_ = false;
    startsBegun_ = false;
}

void Engine::runStarts() {
    if (unstarted_.empty()) return;
    startBatch_.clear();
    startBatch_.swap(unstarted_);
    for (Behaviour* b : startBatch_) {
        if (b->dead_) continue;
        if (b->enabled && b->objectActive_) {
            b->started_ = true;
            updateList_.push_back(b);
            lateList_.push_back(b);
            b->start();
        } else {
            unstarted_.push_back(b);  // starts in the first frame it is active and enabled
        }
    }
    // Behaviours created by start steps were appended to unstarted_ after the
    // carried-over ones; both wait for the next frame, in creation order.
    startBatch_.clear();
}

void Engine::resumeSequences() {
    if (parked_.empty()) return;
    resumeBatch_.clear();
    // Oldest first: parked_ is in the order the waits began.
    size_t keep = 0;
    for (size_t i = 0; i < parked_.size(); ++i) {
        if (due(parked_[i].due))
            resumeBatch_.push_back(parked_[i]);
        else
            parked_[keep++] = parked_[i];
    }
    parked_.resize(keep);
    for (const Parked& p : resumeBatch_) {
        if (HandleTable::get(p.owner) == nullptr) {  // owner went while waiting
            p.handle.destroy();
            continue;
        }
        p.handle.resume();
        if (p.handle.done()) p.handle.destroy();
    }
    resumeBatch_.clear();
}

void Engine::runSequence(Sequence sequence, GameObject& owner) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    h.promise().engine = this;
    h.promise().owner = ObjectRef(&owner);
    h.resume();
    if (h.done()) h.destroy();
}

void Engine::parkSequence(Sequence::Handle h, float seconds) {
    parked_.push_back({h, h.promise().owner.handle(), time_.time + static_cast<double>(seconds)});
}

// --- objects -----------------------------------------------------------------

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* o = obj.get();
    o->handle_ = HandleTable::add(o);
    objects_.push_back(std::move(obj));
    o->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(o);
    o->refreshActive(parent ? parent->activeInHierarchy_ : true);
    return o;
}

void Engine::adopt(Component& c) {
    c.handle_ = HandleTable::add(&c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) unstarted_.push_back(b);
    c.onAttach();
}

GameObject* Engine::spawn(const Template& tmpl, const Vec3& position, const Quat& rotation, GameObject* parent) {
    GameObject* o = tmpl.instantiate(*this, parent);
    if (!o) return nullptr;
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
    return o;
}

void Engine::destroy(GameObject* object, float delaySeconds) {
    if (!object || !object->alive_) return;
    double at = time_.time + std::max(0.0f, delaySeconds);
    if (object->destroyAt_ >= 0 && object->destroyAt_ <= at) return;
    object->destroyAt_ = at;
    pendingDestroy_.push_back({object->handle_, at});
}

void Engine::destroyDue() {
    if (pendingDestroy_.empty()) return;
    doomed_.clear();
    size_t keep = 0;
    for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
        PendingDestroy p = pendingDestroy_[i];
        auto* o = static_cast<GameObject*>(HandleTable::get(p.object));
        if (!o || o->destroyAt_ != p.at) continue;  // gone already, or re-timed
        if (due(p.at))
            destroyTree(o, doomed_);
        else
            pendingDestroy_[keep++] = p;
    }
    pendingDestroy_.resize(keep);
    finishDestruction(doomed_);
}

void Engine::destroyTree(GameObject* o, std::vector<GameObject*>& out) {
    if (!o->alive_) return;
    o->alive_ = false;
    out.push_back(o);
    for (GameObject* c : o->children_) destroyTree(c, out);
}

void Engine::finishDestruction(std::vector<GameObject*>& doomed) {
    if (doomed.empty()) return;
    // Phase 1: everything still readable; tell components, mark behaviours.
    for (GameObject* o : doomed) {
        if (o->activeInHierarchy_) o->refreshActive(false);
        for (auto it = o->components_.rbegin(); it != o->components_.rend(); ++it) {
            (*it)->onDetach();
            if (auto* b = dynamic_cast<Behaviour*>(it->get())) b->dead_ = true;
        }
    }
    auto deadB = [](Behaviour* b) { return b->dead_; };
    updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(), deadB), updateList_.end());
    lateList_.erase(std::remove_if(lateList_.begin(), lateList_.end(), deadB), lateList_.end());
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), deadB), unstarted_.end());
    // Sequences die with their object.
    size_t keep = 0;
    for (size_t i = 0; i < parked_.size(); ++i) {
        auto* owner = static_cast<GameObject*>(HandleTable::get(parked_[i].owner));
        if (!owner || !owner->alive_)
            parked_[i].handle.destroy();
        else
            parked_[keep++] = parked_[i];
    }
    parked_.resize(keep);
    // Phase 2: unlink and free.
    for (GameObject* o : doomed) {
        if (o->parent_ && o->parent_->alive_) {
            auto& siblings = o->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        }
        if (!o->parent_) roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
        for (auto& c : o->components_) HandleTable::remove(c->handle_);
        HandleTable::remove(o->handle_);
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& o) { return !o->alive_; }),
                   objects_.end());
    doomed.clear();
}

void Engine::clearScene() {
    for (EngineSystem* s : systems_) s->sceneUnloading(*this);
    std::vector<GameObject*> all;
    for (GameObject* r : std::vector<GameObject*>(roots_)) destroyTree(r, all);
    finishDestruction(all);
    for (const Parked& p : parked_) p.handle.destroy();
    parked_.clear();
    pendingDestroy_.clear();
    queuedTriggers_.clear();
    debugLines_.clear();
}

bool Engine::loadSceneNow(int index, std::string& error) {
    if (!scenes_) {
        error = "no scene list is set";
        return false;
    }
    if (index < 0 || index >= scenes_->sceneCount()) {
        error = "there is no scene " + std::to_string(index) + " (the list has " +
                std::to_string(scenes_->sceneCount()) + ")";
        return false;
    }
    // Progress made in the scene that ends is saved with this frame; a copy of the
    // game that was not saving may take over before the new scene reads the store.
    store().sceneChanging();
    clearScene();
    if (!scenes_->build(index, *this, error)) {
        clearScene();
        return false;
    }
    sceneIndex_ = index;
    if (tracing()) trace("scene " + std::to_string(index) + " " + scenes_->sceneName(index));
    for (EngineSystem* s : systems_) s->sceneLoaded(*this);
    return true;
}

void Engine::quit() {
    if (quit_) return;
    quit_ = true;
    if (tracing()) trace("quit");
}

// --- lookups -------------------------------------------------------------------

namespace {
GameObject* findTagIn(GameObject* o, std::string_view tag) {
    if (!o->activeInHierarchy()) return nullptr;
    if (o->tag == tag) return o;
    for (size_t i = 0; i < o->childCount(); ++i)
        if (GameObject* f = findTagIn(o->child(i), tag)) return f;
    return nullptr;
}
GameObject* findNameIn(GameObject* o, std::string_view name) {
    if (o->name == name) return o;
    for (size_t i = 0; i < o->childCount(); ++i)
        if (GameObject* f = findNameIn(o->child(i), name)) return f;
    return nullptr;
}
}  // namespace

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (GameObject* r : roots_)
        if (GameObject* f = findTagIn(r, tag)) return f;
    return nullptr;
}

GameObject* Engine::findByName(std::string_view name) const {
    for (GameObject* r : roots_)
        if (GameObject* f = findNameIn(r, name)) return f;
    return nullptr;
}

GameObject* Engine::findByPath(std::string_view path) const {
    GameObject* at = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        GameObject* next = nullptr;
        if (!at) {
            for (GameObject* r : roots_)
                if (r->name == part) {
                    next = r;
                    break;
                }
        } else {
            next = at->findChild(part);
        }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return at;
}

// --- triggers ----------------------------------------------------------------

void Engine::sendTriggerEnter(GameObject& receiver, Collider& other) {
    const size_t n = receiver.components_.size();
    for (size_t i = 0; i < n; ++i)
        if (auto* b = dynamic_cast<Behaviour*>(receiver.components_[i].get()))
            if (!b->dead_) b->onTriggerEnter(other);
}

void Engine::sendTriggerExit(GameObject& receiver, Collider& other) {
    const size_t n = receiver.components_.size();
    for (size_t i = 0; i < n; ++i)
        if (auto* b = dynamic_cast<Behaviour*>(receiver.components_[i].get()))
            if (!b->dead_) b->onTriggerExit(other);
}

void Engine::queueTrigger(bool enter, GameObject& receiver, Collider& other) {
    queuedTriggers_.push_back({enter, receiver.handle(), other.handle()});
}

// --- logs and trace ------------------------------------------------------------

void Engine::log(std::string_view line) {
    if (tracing()) {
        std::string ev = "log ";
        ev += line;
        trace(ev);
    }
    if (logSink_) logSink_(line);
}

void Engine::trace(std::string_view event) {
    if (!traceSink_) return;
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "%lld %.3f ", static_cast<long long>(time_.frameCount), time_.time);
    traceBuffer_.assign(prefix);
    traceBuffer_ += event;
    traceSink_(traceBuffer_);
}

}  // namespace lap
