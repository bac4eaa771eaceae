#pragma once
// What the type registry keeps of a bindable method; `Methods.h` is how a type lists them.
#include <functional>
#include <string>
#include <variant>

namespace platform {

/// The one argument a bound method may take.
using BindingArg = std::variant<std::monostate, int, bool, float, std::string>;

struct MethodInfo {
    std::string name;
    int argIndex = 0;  ///< the BindingArg alternative it takes (0: none)
    std::function<void(void* obj, const BindingArg& arg)> call;
};

template <class T>
class Methods;

template <class T>
concept HasRegisterMethods = requires(Methods<T>& m) {
    T::RegisterMethods(m);
};

}  // namespace platform
