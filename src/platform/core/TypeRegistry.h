#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace platform {

/// The one argument a bound method may take.
using BindingArg = std::variant<std::monostate, int, bool, float, std::string>;

struct MethodInfo {
    std::string name;
    int argIndex = 0;  ///< the BindingArg alternative it takes (0: none)
    std::function<void(void* obj, const BindingArg& arg)> call;
};

template <class T>
class Methods {
public:
    Methods& Add(std::string name, void (T::*fn)()) {
        list.push_back({std::move(name), 0, [fn](void* o, const BindingArg&) { (static_cast<T*>(o)->*fn)(); }});
        return *this;
    }
    Methods& Add(std::string name, void (T::*fn)(int)) {
        list.push_back({std::move(name), 1,
                        [fn](void* o, const BindingArg& a) { (static_cast<T*>(o)->*fn)(std::get<int>(a)); }});
        return *this;
    }
    Methods& Add(std::string name, void (T::*fn)(bool)) {
        list.push_back({std::move(name), 2,
                        [fn](void* o, const BindingArg& a) { (static_cast<T*>(o)->*fn)(std::get<bool>(a)); }});
        return *this;
    }
    Methods& Add(std::string name, void (T::*fn)(float)) {
        list.push_back({std::move(name), 3,
                        [fn](void* o, const BindingArg& a) { (static_cast<T*>(o)->*fn)(std::get<float>(a)); }});
        return *this;
    }
    Methods& Add(std::string name, void (T::*fn)(const std::string&)) {
        list.push_back({std::move(name), 4, [fn](void* o, const BindingArg& a) {
                            (static_cast<T*>(o)->*fn)(std::get<std::string>(a));
                        }});
        return *this;
    }
    std::vector<MethodInfo> list;
};

/// What the engine knows of a component type.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  ///< empty for abstract types
    std::function<void*(Component*)> cast;               ///< to the address the fields expect
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* Field(const std::string& n) const;
    const MethodInfo* Method(const std::string& n) const;
};

/// Component types by name and by C++ type.
///   registry.Register<EnemyController>("EnemyController");
/// calls `static void RegisterFields(Fields<T>&)` and `static void RegisterMethods(Methods<T>&)` when present.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T>
    TypeInfo& Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        if (TypeInfo* existing = FindMutable(name)) return *existing;
        TypeInfo info;
        info.name = name;
        info.type = std::type_index(typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info.cast = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (requires(Fields<T>& f) { T::RegisterFields(f); }) {
            Fields<T> f;
            T::RegisterFields(f);
            info.fields = std::move(f.list);
        }
        if constexpr (requires(Methods<T>& m) { T::RegisterMethods(m); }) {
            Methods<T> m;
            T::RegisterMethods(m);
            info.methods = std::move(m.list);
        }
        return Add(std::move(info));
    }
    /// The fields of a registered type, for `Fields<Derived>::Inherit<Base>`.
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
    TypeInfo* FindMutable(const std::string& name);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

/// A UI event binding from content: a method by name on a component, with at most one argument.
///   {"target": "/GameController", "method": "StartGame"}
///   {"target": "../Shop", "component": "WeaponShop", "method": "Select", "arg": 2}
struct Binding {
    Ref<Component> target;
    std::string method;
    BindingArg arg;
    /// Calls the method; false (after logging) when the target is gone or has no such method.
    bool Invoke() const;
};

template <>
struct FieldCodec<Binding> {
    static void Load(const Json& j, Binding& v, LoadContext& ctx, const std::string& path);
    static void Copy(const Binding& s, Binding& d, CloneContext& ctx);
};

/// Copies every registered field of `src` into `dst` (same type), remapping references through `ctx`.
void CopyFields(const Component& src, Component& dst, CloneContext& ctx);

}  // namespace platform

namespace platform {
/// Registers the core's own types (Transform). Idempotent.
void RegisterCoreTypes();
}  // namespace platform
