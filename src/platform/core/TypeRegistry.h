#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/MethodInfo.h"
#include "platform/core/Methods.h"

namespace platform {

/// What the engine knows of a component type.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  ///< empty for abstract types
    std::function<void*(Component*)> cast;               ///< to the address the fields expect
    /// Every field content may set: the bases' (in base order) first, then the type's own.
    std::vector<FieldInfo> fields;
    /// The fields the type registers itself, and the bases whose fields it takes over (a type
    /// whose base registers later gets the base's fields then).
    std::vector<FieldInfo> ownFields;
    std::vector<FieldBase> bases;
    std::vector<MethodInfo> methods;

    const FieldInfo* Field(const std::string& n) const;
    const MethodInfo* Method(const std::string& n) const;
};

/// Component types by name and by C++ type.
///   registry.Register<EnemyController>("EnemyController");
/// calls `static void RegisterFields(Fields<T>&)` and `static void RegisterMethods(Methods<T>&)` when present
/// (a type with methods is registered where `Methods.h` is included, as where it lists them).
class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T>
    TypeInfo& Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        // Registering again is harmless (every module's registration is idempotent); a second
        // type under a taken name would make content silently build the wrong one.
        if (TypeInfo* existing = FindMutable(name)) {
            if (existing->type == std::type_index(typeid(T))) return *existing;
            RefuseDuplicate(name, existing->type, typeid(T));
        }
        TypeInfo info;
        info.name = name;
        info.type = std::type_index(typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info.cast = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (HasRegisterFields<T>) {
            Fields<T> f;
            T::RegisterFields(f);
            info.ownFields = std::move(f.list);
            info.bases = std::move(f.bases);
            info.fields = info.ownFields;
        }
        if constexpr (HasRegisterMethods<T>) {
            Methods<T> m;
            T::RegisterMethods(m);
            info.methods = std::move(m.list);
        }
        return Add(std::move(info));
    }
    /// The fields of a registered type (empty when it is not registered yet).
    template <class T>
    const std::vector<FieldInfo>& FieldsOf() const {
        const TypeInfo* t = Of(typeid(T));
        static const std::vector<FieldInfo> none;
        return t ? t->fields : none;
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Of(std::type_index type) const;
    const TypeInfo* Of(const Component& c) const { return Of(typeid(c)); }
    std::vector<std::string> Names() const;

private:
    TypeInfo& Add(TypeInfo info);
    /// Throws std::logic_error naming the name and both types.
    [[noreturn]] static void RefuseDuplicate(const std::string& name, std::type_index existing, std::type_index added);
    /// Rebuilds every type's `fields` from its own and its bases', so that the order in which
    /// types register does not matter.
    void LinkBases();
    void CollectFields(const TypeInfo& t, std::vector<FieldInfo>& out, int depth) const;
    TypeInfo* FindMutable(const std::string& name);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

/// Copies every registered field of `src` into `dst` (same type), remapping references through `ctx`.
void CopyFields(const Component& src, Component& dst, CloneContext& ctx);

}  // namespace platform

namespace platform {
/// Registers the core's own types (Transform). Idempotent.
void RegisterCoreTypes();
}  // namespace platform
