/*
 * Hands out and retires object slots, and turns mangled type names into readable ones. Add reuses
 * the most recently freed slot before it grows the table.
 */
#include "platform/core/Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

ObjectId ObjectTable::Add(Object* object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = object;
    return {index, slots_[index].generation};
}

void ObjectTable::Remove(ObjectId id) {
    // A stale or repeated id is ignored, which keeps a slot from entering the free list twice.
    if (id.index >= slots_.size() || slots_[id.index].generation != id.generation) return;
    Slot& s = slots_[id.index];
    s.object = nullptr;
    // 32 bits: nails and debris churn slots, and a wrap must not revive an old handle soon.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
}

std::string DemangledName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && out ? out.get() : mangled;
    // Drops the 10 characters of the prefix: "platform::Object" becomes "Object".
    if (name.rfind("platform::", 0) == 0) name = name.substr(10);
    return name;
}

}  // namespace platform
