#pragma once
#include <string>

#include "platform/core/Ref.h"

namespace platform {

/// Base of everything the engine owns: game objects, components, assets.
/// Its handle slot lives exactly as long as the object.
class Object {
public:
    Object() : id_(ObjectTable::Get().Add(this)) {}
    virtual ~Object() { ObjectTable::Get().Remove(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    std::string name;

private:
    ObjectId id_;
};

template <class T>
ObjectId Ref<T>::IdOf(const Object* o) {
    return o->id();
}

}  // namespace platform
