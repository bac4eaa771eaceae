/*
 * Runs the game's frame and owns its scenes, objects and systems. RunFrame advances the clock,
 * then takes input, physics, delayed calls, Start and Update, routines, UI, animation and
 * LateUpdate in a fixed order. Destruction and scene loads that were asked for during the frame
 * are carried out after LateUpdate and before rendering. Game code may add, cancel or destroy
 * things from inside its hooks, so most loops here work on a copy, a moved-out queue or a fixed
 * count.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

Engine* Engine::current_ = nullptr;

// Sets up three scenes: the active one, which each load replaces; the persistent one, which loads
// leave alone; and the templates, marked so that their objects are not activated.
Engine::Engine() {
    assert(!current_ && "one engine at a time");
    current_ = this;
    active_ = std::make_unique<Scene>();
    active_->name = "Untitled";
    active_->isLoaded = true;
    persistent_ = std::make_unique<Scene>();
    persistent_->name = "DontDestroyOnLoad";
    persistent_->persistent_ = true;
    persistent_->isLoaded = true;
    templates_ = std::make_unique<Scene>();
    templates_->name = "Templates";
    templates_->activatable_ = false;
    Time::Reset();
}

Engine::~Engine() {
    // Objects first (their OnDestroy may still reach systems), then the systems.
    for (Scene* s : {active_.get(), persistent_.get(), templates_.get()}) {
        auto roots = s->roots_;
        for (GameObject* g : roots) DestroyObjectNow(*g);
    }
    // A coroutine handle does not free its frame by itself, so each one still held is destroyed by
    // hand.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    objects_.clear();
    // The systems are then popped from the back, so the last in the list is destroyed first.
    systemIndex_.clear();
    while (!systems_.empty()) systems_.pop_back();
    // Cleared last, so that OnDestroy hooks and system destructors can still call Get().
    current_ = nullptr;
}

Engine& Engine::Get() {
    assert(current_ && "no engine is running");
    return *current_;
}

bool Engine::exists() { return current_ != nullptr; }

// Keeps an exception from ending the frame: it is logged under `what`, which may be null, and the
// caller carries on.
void Engine::Guard(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        Log::Exception(DemangledName(typeid(ex).name()) + ": " + ex.what(), what ? what : "");
    } catch (...) {
        Log::Exception("unknown exception", what ? what : "");
    }
}

namespace {

/// Microseconds since the last call, for the phase times.
class Lap {
public:
    double operator()() {
        auto now = std::chrono::steady_clock::now();
        double us = std::chrono::duration<double, std::micro>(now - last_).count();
        last_ = now;
        return us;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

void Engine::RunFrame(float unscaledSeconds) {
    Lap lap;
    PhaseTimes& t = phaseTimes_;
    Time::BeginFrame(unscaledSeconds);
    const float dt = Time::deltaTime();
    // This clock adds up scaled time, so delayed calls and timed destroys stand still while the
    // scaled delta is zero.
    invokeClock_ += dt;
    for (auto& s : systems_) s->PollInput();
    t.input = lap();
    for (auto& s : systems_) s->StepPhysics(dt);
    t.physics = lap();
    RunDueInvocations();
    StartAndUpdate();
    ResumeRoutines(dt, Time::unscaledDeltaTime());
    t.update = lap();
    for (auto& s : systems_) s->DispatchUiEvents();
    t.ui = lap();
    for (auto& s : systems_) s->Animate(dt);
    t.animation = lap();
    LateUpdateAll();
    // Objects destroyed during the frame last until here, and a new scene is loaded once they are
    // gone. It is rendered in this same frame, but its Start calls wait for the next one. The time
    // for both counts as `late`.
    FlushDestroyed();
    CarryOutSceneLoad();
    t.late = lap();
    for (auto& s : systems_) s->Render();
    t.render = lap();
    for (auto& s : systems_) s->EndFrame();
}

void Engine::RunDueInvocations() {
    // Due calls in the order they fall due; calls scheduled while running wait for the next frame.
    std::vector<size_t> due;
    // The small tolerance lets a call run on time when the summed frame times land just short of
    // it through rounding.
    for (size_t i = 0; i < invocations_.size(); ++i)
        if (invocations_[i].due <= invokeClock_ + 1e-9) due.push_back(i);
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        const auto& x = invocations_[a];
        const auto& y = invocations_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    // Remembers calls by their order number, because indices shift when a callback cancels or when
    // an entry is erased.
    std::vector<uint64_t> orders;
    for (size_t i : due) orders.push_back(invocations_[i].order);
    for (uint64_t order : orders) {
        auto it = std::find_if(invocations_.begin(), invocations_.end(),
                               [order](const Invocation& v) { return v.order == order; });
        if (it == invocations_.end()) continue;  // cancelled by an earlier call
        if (!it->owner) {
            invocations_.erase(it);
            continue;
        }
        // Copied out because the callback may change `invocations_`, and the entry may be gone
        // before it runs.
        std::function<void()> fn = it->fn;
        std::string name = it->name;
        // A negative repeat marks a single call, and a repeat of 0 is raised to 0.0001 seconds.
        // The next time counts from the due time and not from the clock, so late frames cause no
        // drift: due at 1.0 with repeat 0.5 and run at 1.2, it is next due at 1.5. Doing this
        // before the call lets the callback cancel its own repeat.
        if (it->repeat >= 0) it->due += std::max(it->repeat, 1e-4);
        else invocations_.erase(it);
        Guard(name.c_str(), fn);
    }
}

void Engine::StartAndUpdate() {
    // The queue is moved out first, so behaviours queued by a Start wait for the next frame.
    auto pending = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : pending) {
        Behaviour* b = ref.get();
        if (!b) continue;
        // Cleared even if the behaviour is inactive now, so that it can be queued again later.
        b->startQueued_ = false;
        if (b->started_ || !b->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is not run again.
        b->started_ = true;
        Guard("Start", [b] { b->Start(); });
    }
    RunUpdatePass(false);
}

void Engine::RunUpdatePass(bool late) {
    // The hot loop of the frame: no std::function, no allocation; a try block costs nothing until
    // something throws. A behaviour that does not override the hook is called once, then skipped.
    const char* what = late ? "LateUpdate" : "Update";
    // The count is fixed here, so entries added by a hook are not visited in this pass.
    const size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        UpdateEntry& e = updateList_[i];
        if (!e.behaviour || (late ? e.skipLate : e.skipUpdate) || !e.behaviour->started_) continue;
        defaultHookRan_ = false;
        try {
            if (late) e.behaviour->LateUpdate();
            else e.behaviour->Update();
        } catch (const std::exception& ex) {
            Log::Exception(DemangledName(typeid(ex).name()) + ": " + ex.what(), what);
        } catch (...) {
            Log::Exception("unknown exception", what);
        }
        // Index again: the hook may have added behaviours, and the entry may now be a hole.
        if (defaultHookRan_) (late ? updateList_[i].skipLate : updateList_[i].skipUpdate) = true;
    }
}

void Engine::LateUpdateAll() {
    RunUpdatePass(true);
    // Closes the gaps only now, when no pass is walking the list. For [A, hole, B], B moves from
    // slot 2 to slot 1, and its `updateSlot_` must follow.
    if (!updateListHoles_) return;
    size_t w = 0;
    for (size_t r = 0; r < updateList_.size(); ++r) {
        Behaviour* b = updateList_[r].behaviour;
        if (!b) continue;
        b->updateSlot_ = static_cast<int>(w);
        updateList_[w++] = updateList_[r];
    }
    updateList_.resize(w);
    updateListHoles_ = false;
}

void Engine::FlushDestroyed() {
    for (size_t i = 0; i < timedDestroys_.size();) {
        if (timedDestroys_[i].due <= invokeClock_ + 1e-9) {
            if (GameObject* g = timedDestroys_[i].target.get()) QueueDestroy(*g);
            // `i` stays put, because the next entry has moved into this place.
            timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more; keep going until the queues are empty.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        // Each round takes the queues as they stand, so OnDestroy can add to them freely. An entry
        // whose target has already gone resolves to null and is skipped.
        auto comps = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& c : comps)
            if (Component* p = c.get()) DestroyComponentNow(*p);
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& g : objs)
            if (GameObject* p = g.get()) DestroyObjectNow(*p);
    }
}

// Template roots are left out.
std::vector<GameObject*> Engine::LiveRoots() const {
    std::vector<GameObject*> out = active_->roots_;
    out.insert(out.end(), persistent_->roots_.begin(), persistent_->roots_.end());
    return out;
}

// While building, the scene's objects are held back from activation. Ending it refreshes every
// root, so objects wake only when the whole scene is in place.
void Engine::SetBuilding(Scene& scene, bool building) {
    scene.activatable_ = !building;
    if (building) return;
    auto roots = scene.roots_;
    for (GameObject* g : roots)
        if (ObjectTable::Get().Resolve(g->id())) RefreshActive(*g);
}

std::unique_ptr<Scene> Engine::MakeScene(std::string name, bool activatable) {
    auto s = std::make_unique<Scene>();
    s->name = std::move(name);
    s->activatable_ = activatable;
    return s;
}

void Engine::DestroyAll(Scene& scene) {
    auto roots = scene.roots_;
    for (GameObject* g : roots)
        if (ObjectTable::Get().Resolve(g->id())) DestroyObjectNow(*g);
}

void Engine::CarryOutSceneLoad() {
    if (pendingScene_.empty()) return;
    // The name is taken out before loading, so a scene requested during the load stays pending
    // until the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
}

bool Engine::LoadSceneNow(const std::string& nameOrPath) {
    // Listeners and systems hear of the unloading while the old objects still exist. The list is
    // copied because a listener may remove itself.
    for (auto& l : std::vector<Listener>(unloadedListeners_)) Guard("sceneUnloaded", [&] { l.fn(*active_); });
    for (auto& s : systems_) s->OnSceneUnloading(*active_);
    auto roots = active_->roots_;
    for (GameObject* g : roots)
        if (ObjectTable::Get().Resolve(g->id())) DestroyObjectNow(*g);
    // Clears what the OnDestroy hooks queued, before the old scene is replaced.
    FlushDestroyed();
    active_->isLoaded = false;
    auto next = std::make_unique<Scene>();
    next->name = nameOrPath;
    next->activatable_ = false;
    Scene* scene = next.get();
    // Made active before the builder runs, so code that asks for the active scene during the build
    // gets the new one. The old Scene is freed here.
    active_ = std::move(next);
    bool ok = true;
    if (sceneBuilder_) ok = sceneBuilder_(nameOrPath, *scene);
    else Log::Error("No scene builder installed; scene '" + nameOrPath + "' is empty");
    scene->isLoaded = true;
    // Happens even if the builder failed: whatever it made is activated, but the loaded listeners
    // are not told.
    SetBuilding(*scene, false);
    if (!ok) return false;
    for (auto& l : std::vector<Listener>(loadedListeners_)) Guard("sceneLoaded", [&] { l.fn(*scene); });
    return true;
}

int Engine::AddSceneLoaded(SceneManager::LoadedListener fn) {
    loadedListeners_.push_back({nextListenerId_, std::move(fn)});
    // Both listener lists draw on this one counter, so an id is never shared between them.
    return nextListenerId_++;
}

void Engine::RemoveSceneLoaded(int id) {
    std::erase_if(loadedListeners_, [id](const Listener& l) { return l.id == id; });
}

int Engine::AddSceneUnloaded(SceneManager::LoadedListener fn) {
    unloadedListeners_.push_back({nextListenerId_, std::move(fn)});
    return nextListenerId_++;
}

void Engine::RemoveSceneUnloaded(int id) {
    std::erase_if(unloadedListeners_, [id](const Listener& l) { return l.id == id; });
}

void Engine::Quit() {
    if (quitDone_) return;
    // Set before any hook runs, so a nested or second call does nothing.
    quitDone_ = true;
    // Collected as references first, since a hook may destroy other components; those are then
    // skipped.
    std::vector<Ref<Component>> all;
    for (auto& o : objects_)
        for (auto& c : o->components_) all.emplace_back(c.get());
    for (auto& ref : all)
        if (Component* c = ref.get(); c && c->gameObject().activeInHierarchy())
            Guard("OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    for (auto& s : systems_) s->OnApplicationQuit();
}

void SceneManager::LoadScene(int buildIndex) {
    const auto& scenes = BuildSettings::Current().scenes;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return;
    }
    // Only a request: the load itself happens near the end of the frame.
    Engine::Get().RequestSceneLoad(scenes[static_cast<size_t>(buildIndex)]);
}

void SceneManager::LoadScene(const std::string& nameOrPath) { Engine::Get().RequestSceneLoad(nameOrPath); }
Scene& SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(BuildSettings::Current().scenes.size()); }
int SceneManager::AddSceneLoaded(LoadedListener fn) { return Engine::Get().AddSceneLoaded(std::move(fn)); }
void SceneManager::RemoveSceneLoaded(int id) { Engine::Get().RemoveSceneLoaded(id); }
int SceneManager::AddSceneUnloaded(LoadedListener fn) { return Engine::Get().AddSceneUnloaded(std::move(fn)); }
void SceneManager::RemoveSceneUnloaded(int id) { Engine::Get().RemoveSceneUnloaded(id); }

}  // namespace platform
