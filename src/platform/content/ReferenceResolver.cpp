/*
 * Turns the text of a reference into a live asset or object and hands it to the field that waits
 * for it. ResolveAll works through the references collected in a context; ResolveReference finds
 * the target by name, lets `pick` narrow it to the wanted type and passes it to `assign`. On
 * failure it adds an error and assigns nothing.
 */
#include "platform/content/ReferenceResolver.h"

#include "platform/core/GameObject.h"

namespace platform {

namespace {

GameObject* FindByAbsolutePath(const std::string& text, BuildContext& ctx) {
    std::string rest = text.substr(1);
    std::string first = rest.substr(0, rest.find('/'));
    // "/Level/Door/Handle" splits into the root "Level" and the tail "Door/Handle"; "/Level" has
    // an empty tail and means the root itself.
    std::string tail = rest.size() > first.size() ? rest.substr(first.size() + 1) : "";
    for (auto& r : ctx.roots) {
        GameObject* root = r.get();
        if (!root || root->name != first) continue;
        // Roots may share a name, so the search goes on when this one lacks the tail.
        Transform* t = tail.empty() ? &root->transform() : root->transform().Find(tail);
        if (t) return &t->gameObject();
    }
    return nullptr;
}

Object* NamedObject(const PendingReference& ref, BuildContext& ctx) {
    const std::string& text = ref.text;
    if (text.rfind("#", 0) == 0) {
        auto it = ctx.ids.find(text.substr(1));
        return it == ctx.ids.end() ? nullptr : it->second;
    }
    // May read and build the template on the spot; null if that fails.
    if (text.rfind("prefab:", 0) == 0) return Content::Template(text.substr(7));
    if (text.rfind("/", 0) == 0) return FindByAbsolutePath(text, ctx);
    // The remaining forms are relative and need an object to start from.
    if (!ref.from) return nullptr;
    if (text == ".") return ref.from;
    Transform* t = ref.from->transform().Find(text);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

void ResolveReference(const PendingReference& ref, BuildContext& ctx) {
    if (ref.kind == RefKind::Asset) {
        // Assets of different types can share a name, so the filter accepts only one that `pick`
        // can use.
        Asset* a = AssetRegistry::Get().FindAny(
            ref.text, [&](const Asset* x) { return ref.pick(const_cast<Asset*>(x)) != nullptr; });
        if (!a) {
            ctx.Error(ref.jsonPath, "no asset \"" + ref.text + "\" of type " + ref.typeName);
            return;
        }
        ref.assign(a);
        return;
    }
    Object* named = NamedObject(ref, ctx);
    if (!named) {
        ctx.Error(ref.jsonPath, "reference \"" + ref.text + "\" names nothing");
        return;
    }
    // A component named by id stands for its object when an object (or a sibling component) is wanted.
    Object* target = ref.pick(named);
    if (!target)
        if (auto* c = dynamic_cast<Component*>(named)) target = ref.pick(&c->gameObject());
    if (!target) {
        ctx.Error(ref.jsonPath, "\"" + ref.text + "\" has no " + ref.typeName);
        return;
    }
    ref.assign(target);
}

void ResolveAll(BuildContext& ctx) {
    // Moved out and cleared first, so a second call does not assign the same references again.
    auto refs = std::move(ctx.references);
    ctx.references.clear();
    for (const auto& r : refs) ResolveReference(r, ctx);
}

}  // namespace platform
