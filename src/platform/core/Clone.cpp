/*
 * Clones a game object with everything below it in two passes. The first builds the objects and
 * their components and maps each original's id to its copy; the second copies the registered
 * fields, using that map to turn references within the tree towards the copies. The root stays
 * inactive throughout, and Instantiate sets the pose before it gives the root the original's
 * active state.
 */
#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
namespace {

struct ClonePair {
    const GameObject* source;
    GameObject* copy;
};

// Asks the registered factory for the original's own type, so a type derived from Transform
// survives cloning. An unregistered type, or a factory that makes something else, falls back to a
// plain Transform.
std::unique_ptr<Transform> NewTransformLike(const Transform& t) {
    const TypeInfo* info = TypeRegistry::Get().Of(t);
    if (info && info->create) {
        std::unique_ptr<Component> c = info->create();
        if (auto* tr = dynamic_cast<Transform*>(c.get())) {
            // `tr` points at the same object as `c`, so `c` must let go first or both would delete
            // it.
            c.release();
            return std::unique_ptr<Transform>(tr);
        }
    }
    return std::make_unique<Transform>();
}

// Builds the copy's objects and empty components, recording every original -> copy.
GameObject* CopyStructure(const GameObject& src, Transform* parent, Scene* scene, CloneContext& ctx,
                          std::vector<ClonePair>& pairs, bool isRoot) {
    GameObject* copy =
        Engine::Get().CreateObject(src.name, NewTransformLike(src.transform()), parent, isRoot ? scene : nullptr);
    // The root is held inactive until every field is in place, so nothing wakes half-built.
    if (isRoot) copy->SetActive(false);
    else copy->SetActive(src.activeSelf());
    copy->tag = src.tag;
    copy->layer = src.layer;
    ctx.map[CloneContext::Key(src.id())] = copy;
    ctx.map[CloneContext::Key(src.transform().id())] = &copy->transform();
    pairs.push_back({&src, copy});
    for (auto& c : src.components()) {
        // The transform came with CreateObject and is already in the map.
        if (c.get() == &src.transform()) continue;
        const TypeInfo* info = TypeRegistry::Get().Of(*c);
        if (!info || !info->create) {
            Log::Error("Instantiate: component " + c->typeName() + " on '" + src.name +
                       "' is not registered and was not copied");
            continue;
        }
        Component* added = copy->AddComponentInstance(info->create());
        added->SetEnabled(c->enabled());
        ctx.map[CloneContext::Key(c->id())] = added;
    }
    for (Transform* child : src.transform().children())
        CopyStructure(child->gameObject(), &copy->transform(), nullptr, ctx, pairs, false);
    return copy;
}

// Runs only after the whole structure exists. A field on the root may refer to a grandchild, which
// would not yet be in the map if fields were copied along the way.
void CopyAllFields(const std::vector<ClonePair>& pairs, CloneContext& ctx) {
    for (const ClonePair& p : pairs) {
        CopyFields(p.source->transform(), p.copy->transform(), ctx);
        for (auto& c : p.source->components()) {
            if (c.get() == &p.source->transform()) continue;
            Object* mapped = ctx.Mapped(c->id());
            // A component that CopyStructure left out has no copy to write to and is passed over.
            if (auto* dst = dynamic_cast<Component*>(mapped)) CopyFields(*c, *dst, ctx);
        }
    }
}

}  // namespace

// The result is inactive whatever the original was, so the caller has to set its active state once
// the pose is right.
GameObject* CloneInactive(const GameObject& original, Transform* parent, Scene* scene) {
    CloneContext ctx;
    std::vector<ClonePair> pairs;
    GameObject* root = CopyStructure(original, parent, scene, ctx, pairs, true);
    CopyAllFields(pairs, ctx);
    return root;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    GameObject* root = CloneInactive(original, parent, nullptr);
    // The copied fields hold the local pose. An original at local (1, 0, 0) under a parent at (10,
    // 0, 0), unrotated and unscaled, would leave a parentless copy at 1, so the world position of
    // 11 is set instead. With a parent given, the local pose is kept.
    if (!parent) {
        // A template's pose is its world pose; an object's copy starts where the object is.
        root->transform().SetPositionAndRotation(original.transform().position(), original.transform().rotation());
    }
    // Comes last because activation can run Awake and OnEnable, which should find fields and pose
    // in place.
    root->SetActive(original.activeSelf());
    return root;
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    GameObject* root = CloneInactive(original, parent, nullptr);
    // Must follow the field copy, which would otherwise overwrite this pose with the original's.
    root->transform().SetPositionAndRotation(position, rotation);
    root->SetActive(original.activeSelf());
    return root;
}

void RegisterCoreTypes() {
    auto& t = TypeRegistry::Get().Register<Transform>("Transform");
    // Fields already present mean an earlier call did the work.
    if (!t.fields.empty()) return;
    Fields<Transform> f;
    f.Property<glm::vec3>(
        "position", [](const Transform& x) { return x.localPosition(); },
        [](Transform& x, const glm::vec3& v) { x.SetLocalPosition(v); });
    f.Property<glm::quat>(
        "rotation", [](const Transform& x) { return x.localRotation(); },
        [](Transform& x, const glm::quat& v) { x.SetLocalRotation(v); });
    f.Property<glm::vec3>(
        "scale", [](const Transform& x) { return x.localScale(); },
        [](Transform& x, const glm::vec3& v) { x.SetLocalScale(v); });
    t.fields = std::move(f.list);
}

}  // namespace platform
