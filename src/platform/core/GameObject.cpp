/*
 * Creates game objects, attaches components to them, searches the live object trees and passes
 * destruction on to the engine. Searches start at the engine's live roots and go down through each
 * transform's children. Components are stored on their object, but waking, enabling and disabling
 * are handed to the engine, and here only while the object is active in its hierarchy. Plain
 * Destroy calls queue their work, timed ones store a deadline, and DestroyImmediate acts within
 * the call.
 */
#include "platform/core/GameObject.h"

#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateWithTransform(std::move(name), std::make_unique<Transform>(), parent);
}

GameObject* GameObject::CreateWithTransform(std::string name, std::unique_ptr<Transform> t, Transform* parent) {
    Engine& e = Engine::Get();
    return e.NewObject(std::move(name), std::move(t), parent, nullptr);
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Stored first, so that RefreshActive already sees the new flag.
    activeSelf_ = active;
    Engine::Get().RefreshActive(*this);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set before waking, since transform() goes through gameObject_. On an
    // inactive object the component is only stored here, neither woken nor enabled.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (activeInHierarchy_) {
        Engine& e = Engine::Get();
        e.WakeComponent(*raw);
        // Awake may have deactivated the object or destroyed the component.
        if (activeInHierarchy_ && raw->enabled_ && !raw->destroyQueued_) e.EnableComponent(*raw);
    }
    return raw;
}

std::vector<GameObject*> GameObject::AllRoots() { return Engine::Get().LiveRoots(); }

GameObject* GameObject::Find(const std::string& name) {
    if (name.find('/') != std::string::npos) return FindByPath(name);
    std::function<GameObject*(GameObject&)> walk = [&](GameObject& g) -> GameObject* {
        // An inactive object hides its whole subtree from the search.
        if (!g.activeInHierarchy_) return nullptr;
        if (g.name == name) return &g;
        for (Transform* c : g.transform().children())
            if (GameObject* f = walk(c->gameObject())) return f;
        return nullptr;
    };
    for (GameObject* root : AllRoots())
        if (GameObject* f = walk(*root)) return f;
    return nullptr;
}

// `path` must not be empty, as its first character is read. "/Canvas/Panel/Button" gives rootName
// "Canvas" and tail "Panel/Button"; a path without a slash leaves the tail empty and means the
// root itself.
GameObject* GameObject::FindByPath(const std::string& path) {
    // "Canvas/Panel/Button" or "/Canvas/Panel/Button": the first name is a root.
    std::string rest = path.front() == '/' ? path.substr(1) : path;
    size_t slash = rest.find('/');
    std::string rootName = rest.substr(0, slash);
    std::string tail = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    for (GameObject* root : AllRoots()) {
        // Roots may share a name, so a failed or inactive match moves on to the next root.
        if (root->name != rootName) continue;
        Transform* t = tail.empty() ? &root->transform() : root->transform().Find(tail);
        if (t && t->gameObject().activeInHierarchy_) return &t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        if (!g.activeInHierarchy_) return;
        // An object queued for destruction is left out, yet its children are still visited.
        if (g.tag == tag && !g.destroyQueued_) out.push_back(&g);
        for (Transform* c : g.transform().children()) walk(c->gameObject());
    };
    for (GameObject* root : AllRoots()) walk(*root);
    return out;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    // Walks every active tree even when the first object matches.
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

Transform& Component::transform() const { return gameObject_->transform(); }

std::string Component::typeName() const {
    // typeid(*this) gives the dynamic type, so subclasses need no override; unregistered types
    // fall back to the demangled name.
    if (const TypeInfo* t = TypeRegistry::Get().Of(typeid(*this))) return t->name;
    return DemangledName(typeid(*this).name());
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Kept even while the object is inactive; the engine is told only when it is active.
    enabled_ = enabled;
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    Engine& e = Engine::Get();
    if (enabled) e.EnableComponent(*this);
    else e.DisableComponent(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Destroy(GameObject* object) {
    if (object) Engine::Get().QueueDestroy(*object);
}

void Destroy(const Ref<GameObject>& object) { Destroy(object.get()); }

void Destroy(const Ref<GameObject>& object, float seconds) {
    if (!object) return;
    if (seconds <= 0) return Destroy(object.get());
    Engine& e = Engine::Get();
    // The deadline is on the invoke clock: at 12.5 with `seconds` 2 it is 14.5.
    e.timedDestroys_.push_back({object, e.invokeClock_ + seconds});
}

void Destroy(Component* component) {
    if (!component || component->destroyQueued_) return;
    assert(dynamic_cast<Transform*>(component) == nullptr && "a Transform goes with its object");
    // Set at once, so GetComponent skips the component from now on and a second call does nothing.
    component->destroyQueued_ = true;
    Engine::Get().destroyComponentQueue_.push_back(Ref<Component>(component));
}

void DestroyImmediate(GameObject* object) {
    if (object) Engine::Get().DestroyObjectNow(*object);
}

void DestroyImmediate(Component* component) {
    if (!component) return;
    assert(dynamic_cast<Transform*>(component) == nullptr && "a Transform goes with its object");
    Engine::Get().DestroyComponentNow(*component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Engine& e = Engine::Get();
    // A child may be passed; its whole tree moves, because only roots belong to a scene's root
    // list.
    Transform* root = object->transform().root();
    GameObject& go = root->gameObject();
    if (go.scene_ == e.persistent_.get()) return;
    // Leaves the old root list while scene_ still names the old scene.
    e.RemoveRoot(&go);
    e.AddRoot(*e.persistent_, &go);
    go.SetSceneOfTree(e.persistent_.get());
}

// Each object holds its own scene pointer, so the whole subtree has to be visited.
void GameObject::SetSceneOfTree(Scene* scene) {
    scene_ = scene;
    for (Transform* c : transform_->children()) c->gameObject().SetSceneOfTree(scene);
}

}  // namespace platform
