#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

/// `c` as a T, or null: a dynamic_cast whose answer is kept per dynamic type. A failing
/// dynamic_cast compares type names along the class tree, and component queries make one per
/// component of every object they look at, many times a frame. Engine thread only.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);
    } else {
        if (!c) return nullptr;
        const std::type_info* type = &typeid(*c);
        if (type == &typeid(T)) return static_cast<T*>(c);
        static std::unordered_map<const std::type_info*, bool> known;
        auto it = known.find(type);
        if (it == known.end()) it = known.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
        return it->second ? static_cast<T*>(c) : nullptr;
    }
}

/// A named node of a scene: a transform, a list of components, a tag, a layer and an active flag.
/// Owned by the engine; refer to it with Ref<GameObject>.
class GameObject : public Object {
public:
    /// A new object in the active scene (or under `parent`), active, with a plain Transform.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// The same with a transform of type `T` (a RectTransform for UI elements).
    template <class T>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr) {
        return CreateWithTransform(std::move(name), std::make_unique<T>(), parent);
    }
    static GameObject* CreateWithTransform(std::string name, std::unique_ptr<Transform> t, Transform* parent);

    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    std::string tag = "Untagged";
    bool CompareTag(const std::string& t) const { return tag == t; }
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    /// Destruction has been asked for and happens at the end of the frame.
    bool destroyQueued() const { return destroyQueued_; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponentInstance(std::make_unique<T>()));
    }
    Component* AddComponentInstance(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = ComponentAs<T>(c.get()); p && !c->destroyQueued_) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* p = ComponentAs<T>(c.get()); p && !c->destroyQueued_) out.push_back(p);
        return out;
    }
    /// Searches this object, then its children depth-first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* p = GetComponent<T>()) return p;
        for (Transform* child : transform_->children())
            if (auto* p = child->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (auto* p = t->gameObject().GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// First active object with this name in the loaded scenes, or null. A name with slashes is a
    /// path from a root ("Canvas/Panel/Button").
    static GameObject* Find(const std::string& name);
    static GameObject* FindByPath(const std::string& path);
    /// First active object with this tag, or null.
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    /// Every component of type T on active objects of the loaded scenes.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (GameObject* root : AllRoots()) root->CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        for (GameObject* root : AllRoots())
            if (auto* p = root->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    /// Roots of every loaded scene, the persistent one last.
    static std::vector<GameObject*> AllRoots();

private:
    friend class Engine;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject*);
    GameObject() = default;
    /// Moves this object and everything under it into `scene`.
    void SetSceneOfTree(Scene* scene);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* p = ComponentAs<T>(c.get()); p && !c->destroyQueued_) out.push_back(p);
        for (Transform* child : transform_->children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    size_t ownerIndex_ = 0;
};

/// Destroys at the end of this frame (children too).
void Destroy(GameObject* object);
void Destroy(const Ref<GameObject>& object);
/// Destroys after `seconds` of scaled game time.
void Destroy(const Ref<GameObject>& object, float seconds);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
/// Keeps the root object `object` (and its tree) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

/// A copy of `original` and its whole tree; references inside the tree point to the copies.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
/// For loaders: a copy of `original` under `parent` or as a root of `scene`, left inactive (activeSelf
/// false) so that overrides can be applied before anything wakes. The caller sets it active.
GameObject* CloneInactive(const GameObject& original, Transform* parent, Scene* scene);

}  // namespace platform
