/*
 * Collects a component type's bindable methods as type-erased MethodInfo entries. Each Add
 * overload wraps a member pointer in a lambda that casts the object back to T and unpacks the
 * argument, and returns *this so calls can be chained.
 */
#pragma once
// The methods of a component that content may bind UI events to.
#include <string>
#include <vector>

#include "platform/core/MethodInfo.h"

namespace platform {

template <class T>
class Methods {
public:
    // The caller must pass a pointer that was a T* before it became void*, as the cast back
    // adjusts nothing.
    Methods& Add(std::string name, void (T::*fn)()) {
        list.push_back({std::move(name), 0, [fn](void* o, const BindingArg&) { (static_cast<T*>(o)->*fn)(); }});
        return *this;
    }
    Methods& Add(std::string name, void (T::*fn)(int)) {
        // The index is int's position in BindingArg and must change with it; std::get throws if
        // the argument holds another alternative.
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

}  // namespace platform
