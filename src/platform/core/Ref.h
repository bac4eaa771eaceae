#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class Object;

/// Thrown when code reaches through a handle whose target has been destroyed.
class MissingObject : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Slot + generation; generation 0 is the null id.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    /// Both halves in one number, for hashing and maps.
    uint64_t key() const { return (static_cast<uint64_t>(generation) << 32) | index; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
};

/// Every live engine object has a slot here. Destroying an object bumps its slot's generation,
/// so every old handle to it resolves to null from then on, also after the slot is reused.
class ObjectTable {
public:
    static ObjectTable& Get();  // defined below: an inline global, so the hot path has no guard
    ObjectId Add(Object* object);
    void Remove(ObjectId id);
    Object* Resolve(ObjectId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    size_t liveCount() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// Constant-initialised (vector's constructor is constexpr), so no start-up order problem.
inline ObjectTable gObjectTable;
inline ObjectTable& ObjectTable::Get() { return gObjectTable; }

std::string DemangledName(const char* mangled);

/// A weak handle to an engine object. `get()` gives the object or null; `->` on a dead handle
/// throws `MissingObject`. There is deliberately no implicit conversion to `T*`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? IdOf(object) : ObjectId{}) {}
    template <std::derived_from<T> U>
    Ref(const Ref<U>& other) : id_(other.id()) {}

    T* get() const { return static_cast<T*>(ObjectTable::Get().Resolve(id_)); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

    /// A handle that refers to `id`, trusting the caller that the object there is a `T`.
    static Ref FromIdUnchecked(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    static ObjectId IdOf(const Object* o);
    T& Checked() const {
        T* p = get();
        if (!p)
            throw MissingObject("The object of type " + DemangledName(typeid(T).name()) +
                                " has been destroyed but you are still trying to access it.");
        return *p;
    }
    ObjectId id_;
};

/// Checked downcast: null when the target is gone or is not a `U`.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.get()));
}

}  // namespace platform

template <class T>
struct std::hash<platform::Ref<T>> {
    size_t operator()(const platform::Ref<T>& r) const noexcept { return static_cast<size_t>(r.id().key()); }
};
