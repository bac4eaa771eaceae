/*
 * Keeps clocks by key in one process-wide table and multiplies their scales up the parent chain on
 * request. Parents are stored as keys and looked up on each query, so a parent may be added after
 * its child.
 */
#include "platform/time/Clocks.h"

namespace platform {

Clocks& Clocks::Get() {
    static Clocks c;
    return c;
}

GlobalClock& Clocks::Add(const std::string& key, float localTimeScale, const std::string& parentKey) {
    auto it = clocks_.find(key);
    // An existing clock keeps its scale and parent; the new arguments are ignored.
    if (it != clocks_.end()) return it->second;
    return clocks_[key] = GlobalClock{key, localTimeScale, parentKey};
}

GlobalClock* Clocks::Find(const std::string& key) {
    auto it = clocks_.find(key);
    return it == clocks_.end() ? nullptr : &it->second;
}

float Clocks::TimeScale(const std::string& key) const {
    float scale = 1;
    std::string k = key;
    // Bounded walk: a parent cycle in content must not hang the game.
    for (int depth = 0; depth < 32 && !k.empty(); ++depth) {
        auto it = clocks_.find(k);
        if (it == clocks_.end()) break;
        scale *= it->second.localTimeScale;
        k = it->second.parentKey;
    }
    return scale;
}

}  // namespace platform
