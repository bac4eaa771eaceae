#pragma once
#include <string>
#include <unordered_map>

namespace platform {

/// A named global clock with a local time scale and an optional parent clock.
struct GlobalClock {
    std::string key;
    float localTimeScale = 1;
    std::string parentKey;  ///< empty: follows only the engine's time scale
};

/// The time-control package's global clocks, by key.
class Clocks {
public:
    static Clocks& Get();
    /// Adds (or returns) the clock `key`.
    GlobalClock& Add(const std::string& key, float localTimeScale = 1, const std::string& parentKey = {});
    GlobalClock* Find(const std::string& key);
    bool Has(const std::string& key) const { return clocks_.count(key) != 0; }
    /// The product of the local scales along the parent chain (1 for an unknown key).
    float TimeScale(const std::string& key) const;
    void Clear() { clocks_.clear(); }

private:
    std::unordered_map<std::string, GlobalClock> clocks_;
};

}  // namespace platform
