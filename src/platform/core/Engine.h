#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace platform {

/// A part of the engine that takes a phase of the frame (physics, UI events, animation, rendering).
/// Systems are owned by the engine; one of each type.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PollInput() {}
    virtual void StepPhysics(float /*deltaTime*/) {}
    virtual void DispatchUiEvents() {}
    virtual void Animate(float /*deltaTime*/) {}
    virtual void Render() {}
    /// Before the objects of `scene` are destroyed by a scene load.
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnApplicationQuit() {}
    /// The very last step of a frame (input forgets this frame's presses).
    virtual void EndFrame() {}
};

/// Builds a scene's objects from content. Installed by the content module. Returns false (after
/// logging why) when the scene does not exist or its content is bad.
using SceneBuilder = std::function<bool(const std::string& nameOrPath, Scene& into)>;

/// The one engine of the process: owns every object, runs the frame in a fixed order.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine. Asserts when there is none.
    static Engine& Get();
    static bool exists();

    /// One whole frame of `unscaledSeconds`:
    ///  1 input, 2 physics, 3 due delayed calls, 4 Start then Update, 5 routines, 6 UI events,
    ///  7 animation then LateUpdate, 8 deferred destruction and a requested scene load, 9 rendering.
    void RunFrame(float unscaledSeconds);

    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systemIndex_[std::type_index(typeid(T))] = raw;
        systems_.push_back(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Scenes.
    void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    /// Replaces the current scene right now (the runner's first load, tests).
    bool LoadSceneNow(const std::string& nameOrPath);
    void RequestSceneLoad(const std::string& nameOrPath) { pendingScene_ = nameOrPath; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    /// The scene that holds templates: never active, never updated.
    Scene& templateScene() { return *templates_; }
    /// Roots of the active and the persistent scene.
    std::vector<GameObject*> LiveRoots() const;
    /// While a scene is being built nothing in it wakes; clearing the flag wakes what is active.
    void SetBuilding(Scene& scene, bool building);
    /// A new object as a root of `scene` (or under `parent`), for loaders that build outside the active scene.
    GameObject* CreateObject(std::string name, std::unique_ptr<Transform> t, Transform* parent, Scene* scene) {
        return NewObject(std::move(name), std::move(t), parent, scene);
    }
    /// A scene of the loader's own (validation); nothing in it wakes when `activatable` is false.
    std::unique_ptr<Scene> MakeScene(std::string name, bool activatable);
    /// Destroys every root of `scene` at once.
    void DestroyAll(Scene& scene);

    int AddSceneLoaded(SceneManager::LoadedListener fn);
    void RemoveSceneLoaded(int id);
    int AddSceneUnloaded(SceneManager::LoadedListener fn);
    void RemoveSceneUnloaded(int id);

    /// Runs the quitting notification (components and systems) once.
    void Quit();
    bool hasQuit() const { return quitDone_; }

    /// Calls `fn`; an exception escaping it is logged at the exception level and goes no further.
    static void Guard(const char* what, const std::function<void()>& fn);

    /// Wall-clock microseconds of each phase of the last frame (benchmarks read them). `update` holds
    /// the due delayed calls, Start, Update and routines; `late` LateUpdate, destruction and a scene load.
    struct PhaseTimes {
        double input = 0, physics = 0, update = 0, ui = 0, animation = 0, late = 0, render = 0;
    };
    const PhaseTimes& lastPhaseTimes() const { return phaseTimes_; }

    size_t objectCount() const { return objects_.size(); }
    size_t updatingBehaviourCount() const { return updateList_.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;
    friend void Destroy(GameObject*);
    friend void Destroy(const Ref<GameObject>&, float);
    friend void Destroy(Component*);
    friend void DestroyImmediate(GameObject*);
    friend void DestroyImmediate(Component*);
    friend void DontDestroyOnLoad(GameObject*);

    struct Invocation {
        Ref<Behaviour> owner;
        std::string name;
        double due = 0;
        double repeat = -1;
        std::function<void()> fn;
        uint64_t order = 0;
    };
    struct RoutineEntry {
        Ref<Behaviour> owner;
        int id = 0;
        Routine::Handle handle;
    };

    // Frame phases.
    void RunDueInvocations();
    void StartAndUpdate();
    void RunUpdatePass(bool late);
    void ResumeRoutines(float scaled, float unscaled);
    void LateUpdateAll();
    void FlushDestroyed();
    void CarryOutSceneLoad();

    // Object model plumbing.
    GameObject* NewObject(std::string name, std::unique_ptr<Transform> t, Transform* parent, Scene* scene);
    void AddRoot(Scene& scene, GameObject* go, int index = -1);
    void RemoveRoot(GameObject* go);
    void RefreshActive(GameObject& go);
    void Activate(GameObject& go);
    void Deactivate(GameObject& go);
    void WakeComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void ReleaseObject(GameObject& go);
    void QueueDestroy(GameObject& go);
    bool ShouldBeActive(const GameObject& go) const;

    // Behaviours.
    void AddToUpdate(Behaviour& b);
    void RemoveFromUpdate(Behaviour& b);
    void ScheduleInvoke(Behaviour& b, const std::string& name, float delay, float repeat, std::function<void()> fn);
    void CancelInvokes(const Behaviour& b, const std::string* name);
    bool IsInvoking(const Behaviour& b, const std::string& name) const;
    int StartRoutine(Behaviour& b, Routine r);
    void StopRoutines(const Behaviour& b, int id);
    void StopRoutinesOf(const GameObject& go);
    bool Advance(RoutineEntry& r, float scaled, float unscaled);

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemIndex_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unique_ptr<Scene> active_, persistent_, templates_;
    struct UpdateEntry {
        Behaviour* behaviour = nullptr;  // null where one left mid-pass
        bool skipUpdate = false;         // it does not override Update
        bool skipLate = false;           // it does not override LateUpdate
    };
    std::vector<UpdateEntry> updateList_;  // activation order
    bool defaultHookRan_ = false;
    bool updateListHoles_ = false;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    struct TimedDestroy {
        Ref<GameObject> target;
        double due;
    };
    std::vector<TimedDestroy> timedDestroys_;

    std::vector<Invocation> invocations_;
    uint64_t invokeOrder_ = 0;
    double invokeClock_ = 0;
    std::vector<RoutineEntry> routines_;
    int nextRoutineId_ = 1;

    SceneBuilder sceneBuilder_;
    std::string pendingScene_;
    struct Listener {
        int id;
        SceneManager::LoadedListener fn;
    };
    std::vector<Listener> loadedListeners_, unloadedListeners_;
    int nextListenerId_ = 1;
    bool quitDone_ = false;
    PhaseTimes phaseTimes_;

    static Engine* current_;
};

}  // namespace platform
