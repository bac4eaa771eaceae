// The engine's side of the object model: creation, activation, destruction.
#include <algorithm>
#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

// Ownership goes to objects_ and ownerIndex_ remembers the slot, which ReleaseObject relies on to
// find the object without a search. The transform becomes the first component and has to point
// back at the object before AttachTo or AddRoot runs. With a parent, the parent's scene wins and
// the `scene` argument is ignored; without either, the object lands in the active scene.
GameObject* Engine::NewObject(std::string name, std::unique_ptr<Transform> t, Transform* parent, Scene* scene) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name = std::move(name);
    raw->ownerIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    Transform* tr = t.get();
    tr->gameObject_ = raw;
    raw->transform_ = tr;
    raw->components_.push_back(std::move(t));
    if (parent) {
        raw->scene_ = parent->gameObject().scene_;
        tr->AttachTo(parent, -1);
    } else {
        AddRoot(scene ? *scene : *active_, raw);
    }
    // Last, because waking needs the scene and parent links to be in place.
    RefreshActive(*raw);
    return raw;
}

// A negative index appends and one past the end is clamped: with 3 roots, index 10 inserts at 3.
// The object is not taken out of an earlier root list here.
void Engine::AddRoot(Scene& scene, GameObject* go, int index) {
    go->scene_ = &scene;
    auto& v = scene.roots_;
    size_t at = index < 0 ? v.size() : std::min(static_cast<size_t>(index), v.size());
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), go);
}

void Engine::RemoveRoot(GameObject* go) {
    if (!go->scene_) return;
    auto& v = go->scene_->roots_;
    v.erase(std::remove(v.begin(), v.end(), go), v.end());
}

// Looking one level up is enough, because the parent's activeInHierarchy_ already sums up its own
// ancestors. The scene's activatable_ flag is read for roots alone and reaches deeper objects
// through them.
bool Engine::ShouldBeActive(const GameObject& go) const {
    if (!go.activeSelf_) return false;
    if (Transform* p = go.transform_->parent()) return p->gameObject().activeInHierarchy_;
    return go.scene_ && go.scene_->activatable_;
}

void Engine::RefreshActive(GameObject& go) {
    bool should = ShouldBeActive(go);
    // Also ends the recursion early: a child switched off by its own activeSelf_ stays off when
    // its parent changes, so its subtree is not visited.
    if (should == go.activeInHierarchy_) return;
    if (should) Activate(go);
    else Deactivate(go);
}

// Each component gets Awake and then, if enabled, OnEnable before the next component is touched,
// and the object's own components come before its children. The flag is set first because the
// children's ShouldBeActive reads it, and so that a nested RefreshActive from a hook finds nothing
// to do.
void Engine::Activate(GameObject& go) {
    go.activeInHierarchy_ = true;
    Ref<GameObject> self(&go);
    // Index loop: Awake may add components to this very object.
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        if (c->destroyQueued_) continue;
        WakeComponent(*c);
        // Awake is free to destroy or deactivate this object. The handle is tested first, since
        // `go` must not be read once it is gone.
        if (!self || !go.activeInHierarchy_) return;
        if (c->enabled_) EnableComponent(*c);
        if (!self || !go.activeInHierarchy_) return;
    }
    auto children = go.transform_->children();
    for (Transform* t : children) {
        if (!self || !go.activeInHierarchy_) return;
        RefreshActive(t->gameObject());
    }
}

// The flag is cleared before the children are refreshed, as they work out their own state from it.
// Routines stop here and are not resumed by a later Activate.
void Engine::Deactivate(GameObject& go) {
    go.activeInHierarchy_ = false;
    StopRoutinesOf(go);
    for (size_t i = 0; i < go.components_.size(); ++i) DisableComponent(*go.components_[i]);
    auto children = go.transform_->children();
    for (Transform* t : children) RefreshActive(t->gameObject());
}

// The mark is set before the hook, so a nested activation cannot run Awake twice, and an Awake
// that throws is logged and not tried again.
void Engine::WakeComponent(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    Guard("Awake", [&c] { c.Awake(); });
}

// enabledState_ records that OnEnable was issued, which keeps OnEnable and OnDisable strictly
// alternating. A component that has not woken is refused; Activate wakes it first and then comes
// back here.
void Engine::EnableComponent(Component& c) {
    if (c.enabledState_ || !c.awoken_) return;
    c.enabledState_ = true;
    if (c.isBehaviour()) {
        auto& b = static_cast<Behaviour&>(c);
        AddToUpdate(b);
        // Start is owed once, so switching a behaviour off and on while it is still queued does
        // not queue it a second time.
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            startQueue_.emplace_back(&b);
        }
    }
    Guard("OnEnable", [&c] { c.OnEnable(); });
}

void Engine::DisableComponent(Component& c) {
    if (!c.enabledState_) return;
    c.enabledState_ = false;
    if (c.isBehaviour()) RemoveFromUpdate(static_cast<Behaviour&>(c));
    Guard("OnDisable", [&c] { c.OnDisable(); });
}

// updateSlot_ is the behaviour's index in updateList_, or negative when it is not listed. With 3
// entries present, holes included, the new one gets slot 3; a behaviour that leaves and returns
// therefore goes to the end.
void Engine::AddToUpdate(Behaviour& b) {
    if (b.updateSlot_ >= 0) return;
    b.updateSlot_ = static_cast<int>(updateList_.size());
    updateList_.push_back({&b});
}

void Engine::RemoveFromUpdate(Behaviour& b) {
    if (b.updateSlot_ < 0) return;
    // A hole, not an erase: a pass may be walking the list right now.
    updateList_[static_cast<size_t>(b.updateSlot_)].behaviour = nullptr;
    b.updateSlot_ = -1;
    updateListHoles_ = true;
}

// The flag drops repeated requests. DestroyObjectNow raises it too, so a hook that asks to destroy
// an object already being destroyed adds nothing to the queue.
void Engine::QueueDestroy(GameObject& go) {
    if (go.destroyQueued_) return;
    go.destroyQueued_ = true;
    destroyQueue_.emplace_back(&go);
}

void Engine::DestroyObjectNow(GameObject& go) {
    Ref<GameObject> self(&go);
    go.destroyQueued_ = true;
    if (go.activeInHierarchy_) {
        // Cleared before Deactivate, so a RefreshActive triggered from an OnDisable hook cannot
        // switch the dying object back on. Deactivate covers the whole subtree, so OnDisable hooks
        // run before the OnDestroy hooks below.
        go.activeSelf_ = false;
        Deactivate(go);
    }
    if (!self) return;
    auto children = go.transform_->children();
    for (Transform* t : children)
        if (ObjectTable::Get().Resolve(t->gameObject().id())) DestroyObjectNow(t->gameObject());
    for (size_t i = go.components_.size(); i-- > 0;) {
        Component* c = go.components_[i].get();
        // A component that never woke gets no OnDestroy, which keeps the hook paired with Awake.
        if (c->awoken_) Guard("OnDestroy", [c] { c->OnDestroy(); });
    }
    if (!self) return;
    StopRoutinesOf(go);
    ReleaseObject(go);
}

void Engine::ReleaseObject(GameObject& go) {
    Transform* t = go.transform_;
    // Children that OnDestroy re-parented here in the meantime go too.
    auto children = t->children();
    for (Transform* c : children) DestroyObjectNow(c->gameObject());
    if (t->parent()) t->DetachFromParent();
    else RemoveRoot(&go);
    // updateList_ holds plain pointers, so the slots must be emptied before the components are
    // freed.
    for (auto& c : go.components_)
        if (c->isBehaviour()) RemoveFromUpdate(static_cast<Behaviour&>(*c));
    // Swap and pop: releasing index 1 of 5 moves the object at 4 into slot 1 and corrects its
    // ownerIndex_. The last object skips the move, since its slot is simply popped. The order of
    // objects_ therefore means nothing.
    size_t idx = go.ownerIndex_;
    assert(idx < objects_.size() && objects_[idx].get() == &go);
    std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
    if (idx + 1 != objects_.size()) {
        objects_[idx] = std::move(objects_.back());
        objects_[idx]->ownerIndex_ = idx;
    }
    objects_.pop_back();
    // Components die before the object: their handles go null together.
    while (!owned->components_.empty()) owned->components_.pop_back();
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject& go = c.gameObject();
    // OnDisable and OnDestroy may themselves destroy this component, so the handle is checked
    // after each of them before `c` is used again.
    Ref<Component> self(&c);
    c.destroyQueued_ = true;
    DisableComponent(c);
    if (!self) return;
    if (c.awoken_) Guard("OnDestroy", [&c] { c.OnDestroy(); });
    if (!self) return;
    if (c.isBehaviour()) {
        auto& b = static_cast<Behaviour&>(c);
        RemoveFromUpdate(b);
        // Id 0 means every routine of the behaviour. This and CancelInvokes match by the
        // behaviour's id, so both come before the erase that frees it.
        StopRoutines(b, 0);
        CancelInvokes(b, nullptr);
    }
    auto& v = go.components_;
    // Searched for only now, because the hooks can add or remove components and shift positions.
    auto it = std::find_if(v.begin(), v.end(), [&c](const auto& p) { return p.get() == &c; });
    if (it != v.end()) v.erase(it);
}

void Engine::ScheduleInvoke(Behaviour& b, const std::string& name, float delay, float repeat,
                            std::function<void()> fn) {
    // At clock 12.5 a delay of 2 is due at 14.5, and a negative delay is due at 12.5. The running
    // order number tells apart calls due at the same time. Names need not be unique; cancelling by
    // name removes every match.
    invocations_.push_back(
        {Ref<Behaviour>(&b), name, invokeClock_ + std::max(0.0f, delay), repeat, std::move(fn), invokeOrder_++});
}

void Engine::CancelInvokes(const Behaviour& b, const std::string* name) {
    std::erase_if(invocations_,
                  [&](const Invocation& v) { return v.owner.id() == b.id() && (!name || v.name == *name); });
}

bool Engine::IsInvoking(const Behaviour& b, const std::string& name) const {
    return std::any_of(invocations_.begin(), invocations_.end(),
                       [&](const Invocation& v) { return v.owner.id() == b.id() && v.name == name; });
}

// Raising the flag is the only effect, and shows that the call reached this default body.
// LateUpdate raises the same flag, so it must be cleared before each call it is meant to judge.
void Behaviour::Update() { Engine::current_->defaultHookRan_ = true; }
void Behaviour::LateUpdate() { Engine::current_->defaultHookRan_ = true; }

void Behaviour::Invoke(const std::string& callName, float seconds, std::function<void()> fn) {
    // A repeat of -1 marks a single call; InvokeRepeating clamps its interval to 0 or more and
    // cannot produce it.
    Engine::Get().ScheduleInvoke(*this, callName, seconds, -1, std::move(fn));
}

void Behaviour::InvokeRepeating(const std::string& callName, float seconds, float repeatSeconds,
                                std::function<void()> fn) {
    Engine::Get().ScheduleInvoke(*this, callName, seconds, std::max(0.0f, repeatSeconds), std::move(fn));
}

void Behaviour::CancelInvoke(const std::string& callName) { Engine::Get().CancelInvokes(*this, &callName); }
void Behaviour::CancelInvoke() { Engine::Get().CancelInvokes(*this, nullptr); }
bool Behaviour::IsInvoking(const std::string& callName) const { return Engine::Get().IsInvoking(*this, callName); }

int Behaviour::StartRoutine(Routine routine) { return Engine::Get().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopRoutine(int id) {
    // StartRoutine returns 0 when it refuses, and 0 would mean "all" to StopRoutines. Without this
    // test, stopping a refused routine would stop the others.
    if (id > 0) Engine::Get().StopRoutines(*this, id);
}
void Behaviour::StopAllRoutines() { Engine::Get().StopRoutines(*this, 0); }

int Engine::StartRoutine(Behaviour& b, Routine r) {
    // From here the handle is ours: each path below either destroys it or stores it in routines_.
    Routine::Handle h = r.Release();
    if (!h) return 0;
    if (!b.gameObject().activeInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '" + b.gameObject().name + "' is inactive");
        h.destroy();
        return 0;
    }
    int id = nextRoutineId_++;
    // Built before the body runs, since the body may destroy `b`. The stored owner is then null
    // and ResumeRoutines frees the routine.
    RoutineEntry entry{Ref<Behaviour>(&b), id, h};
    // The body runs at once up to its first wait, as the caller expects.
    h.resume();
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            Log::Exception(DemangledName(typeid(ex).name()) + ": " + ex.what(), "routine");
        } catch (...) {
            Log::Exception("unknown exception", "routine");
        }
    }
    // A body that ended without waiting is never listed, yet the caller still gets a nonzero id.
    if (h.done()) {
        h.destroy();
        return id;
    }
    routines_.push_back(entry);
    return id;
}

void Engine::StopRoutines(const Behaviour& b, int id) {
    for (auto& r : routines_) {
        if (r.owner.id() != b.id() || (id != 0 && r.id != id) || !r.handle) continue;
        // Not destroyed here: the routine may be the one running right now.
        r.owner.reset();
    }
}

void Engine::StopRoutinesOf(const GameObject& go) {
    for (auto& c : go.components_)
        if (c->isBehaviour()) StopRoutines(static_cast<const Behaviour&>(*c), 0);
}

// Returns true when the routine is over and its handle can be destroyed, false while it waits or
// has suspended again.
bool Engine::Advance(RoutineEntry& r, float scaled, float unscaled) {
    auto& p = r.handle.promise();
    switch (p.wait) {
        case Routine::WaitKind::NextFrame: break;
        case Routine::WaitKind::ScaledSeconds:
            p.remaining -= scaled;
            // A wait of 0.05 with frames of 0.02 leaves 0.03, 0.01, then -0.01, and resumes on the
            // third. The tolerance keeps a rounding remainder from costing another frame.
            if (p.remaining > 1e-6) return false;
            break;
        case Routine::WaitKind::RealSeconds:
            p.remaining -= unscaled;
            if (p.remaining > 1e-6) return false;
            break;
        case Routine::WaitKind::Until: {
            bool ready = false;
            // A condition that throws is logged and counts as not ready, so it is asked again next
            // frame. An empty condition is ready at once.
            Guard("WaitUntil", [&] { ready = !p.until || p.until(); });
            if (!ready) return false;
            break;
        }
    }
    // Reset before resuming, so a suspension that sets no wait of its own does not repeat the old
    // one.
    p.wait = Routine::WaitKind::NextFrame;
    r.handle.resume();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            Log::Exception(DemangledName(typeid(ex).name()) + ": " + ex.what(), "routine");
        } catch (...) {
            Log::Exception("unknown exception", "routine");
        }
        return true;
    }
    return r.handle.done();
}

void Engine::ResumeRoutines(float scaled, float unscaled) {
    // Routines started during this pass begin waiting from the next frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!routines_[i].owner || !routines_[i].handle) continue;
        // A copy, because the resumed body may start routines and make routines_ reallocate.
        // Indexes stay valid during the pass, as entries are erased only in the sweep below.
        RoutineEntry entry = routines_[i];
        bool finished = Advance(entry, scaled, unscaled);
        if (finished) {
            routines_[i].handle.destroy();
            routines_[i].handle = {};
        }
    }
    // Stopped routines and those whose owner has died are freed here, when none of this pass is
    // still running.
    std::erase_if(routines_, [](RoutineEntry& r) {
        if (r.handle && !r.owner) {
            r.handle.destroy();
            r.handle = {};
        }
        return !r.handle;
    });
}

}  // namespace platform
