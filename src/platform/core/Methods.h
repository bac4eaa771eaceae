#pragma once
// The methods of a component that content may bind UI events to.
#include <functional>
#include <string>
#include <variant>
#include <vector>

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
        list.push_back(
            {std::move(name), 1, [fn](void* o, const BindingArg& a) { (static_cast<T*>(o)->*fn)(std::get<int>(a)); }});
        return *this;
    }
    Methods& Add(std::string name, void (T::*fn)(bool)) {
        list.push_back(
            {std::move(name), 2, [fn](void* o, const BindingArg& a) { (static_cast<T*>(o)->*fn)(std::get<bool>(a)); }});
        return *this;
    }
    Methods& Add(std::string name, void (T::*fn)(float)) {
        list.push_back({std::move(name), 3,
                        [fn](void* o, const BindingArg& a) { (static_cast<T*>(o)->*fn)(std::get<float>(a)); }});
        return *this;
    }
    Methods& Add(std::string name, void (T::*fn)(const std::string&)) {
        list.push_back({std::move(name), 4,
                        [fn](void* o, const BindingArg& a) { (static_cast<T*>(o)->*fn)(std::get<std::string>(a)); }});
        return *this;
    }
    std::vector<MethodInfo> list;
};

template <class T>
concept HasRegisterMethods = requires(Methods<T>& m) {
    T::RegisterMethods(m);
};

}  // namespace platform
