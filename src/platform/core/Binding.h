#pragma once
// A UI event binding: which method of which component a control calls.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/MethodInfo.h"
#include "platform/core/Ref.h"

namespace platform {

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
    static void Save(const Binding& v, Json& out);
};

}  // namespace platform
