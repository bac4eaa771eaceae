/*
 * Keeps the descriptions of registered types, found by name or by C++ type, and the field lists
 * used to copy components. Add stores a type and relinks the list, so that each type with bases
 * also carries the fields of its registered bases. CopyFields then needs only one flat list per
 * type.
 */
#include "platform/core/TypeRegistry.h"

#include <cassert>
#include <stdexcept>

namespace platform {

const FieldInfo* TypeInfo::Field(const std::string& n) const {
    // Inherited fields stand first in the list, so a base's field wins over a derived one of the
    // same name.
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::Method(const std::string& n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry r;
    return r;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    // Each description has its own heap allocation, so the pointers in both maps and the returned
    // reference stay valid when types_ grows.
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = owned.get();
    byName_[raw->name] = raw;
    byType_[raw->type] = raw;
    types_.push_back(std::move(owned));
    // All types are relinked, because the new one may be the base of a type registered earlier.
    LinkBases();
    return *raw;
}

void TypeRegistry::RefuseDuplicate(const std::string& name, std::type_index existing, std::type_index added) {
    throw std::logic_error("type name \"" + name + "\" is already registered for " + DemangledName(existing.name()) +
                           "; it cannot also name " + DemangledName(added.name()));
}

void TypeRegistry::CollectFields(const TypeInfo& t, std::vector<FieldInfo>& out, int depth) const {
    assert(depth < 64 && "base chain too deep: a type inherits from itself?");
    for (const FieldBase& base : t.bases) {
        const TypeInfo* b = Of(base.type);
        if (!b) continue;  // linked once the base registers
        std::vector<FieldInfo> inherited;
        CollectFields(*b, inherited, depth + 1);
        // Inherited accessors expect a pointer to the base, so each is wrapped to upcast first.
        // Over several levels the wrappers nest: from C through B to A, the outer one converts C
        // to B and the inner one B to A. An empty save stays empty.
        for (FieldInfo& f : inherited) {
            auto load = std::move(f.load);
            auto copy = std::move(f.copy);
            auto save = std::move(f.save);
            auto up = base.upcast;
            out.push_back(
                {f.name,
                 [load, up](void* o, const Json& j, LoadContext& ctx, const std::string& path) {
                     load(up(o), j, ctx, path);
                 },
                 [copy, up](const void* s, void* d, CloneContext& ctx) { copy(up(const_cast<void*>(s)), up(d), ctx); },
                 save ? std::function<void(const void*, Json&)>(
                            [save, up](const void* o, Json& j) { save(up(const_cast<void*>(o)), j); })
                      : nullptr});
        }
    }
    // A type without bases may have had its fields set in place after registering (the core's Transform).
    const std::vector<FieldInfo>& own = t.bases.empty() ? t.fields : t.ownFields;
    // For a type with bases, fields is the result of earlier linking; starting from ownFields
    // keeps the inherited entries from being added again.
    out.insert(out.end(), own.begin(), own.end());
}

void TypeRegistry::LinkBases() {
    for (auto& t : types_) {
        if (t->bases.empty()) continue;
        std::vector<FieldInfo> all;
        CollectFields(*t, all, 0);
        // This replaces the vector, so a FieldInfo pointer taken earlier from a type with bases
        // does not survive a later Add.
        t->fields = std::move(all);
    }
}

TypeInfo* TypeRegistry::FindMutable(const std::string& name) {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Of(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& t : types_) out.push_back(t->name);
    return out;
}

void CopyFields(const Component& src, Component& dst, CloneContext& ctx) {
    const TypeInfo* t = TypeRegistry::Get().Of(src);
    // A source of an unregistered type copies nothing.
    if (!t) return;
    const void* s = t->cast(const_cast<Component*>(&src));
    // The destination goes through the source type's cast, so both must be of a type that this
    // cast accepts.
    void* d = t->cast(&dst);
    for (const FieldInfo& f : t->fields) f.copy(s, d, ctx);
}

}  // namespace platform
