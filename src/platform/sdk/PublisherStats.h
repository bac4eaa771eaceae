#pragma once
#include <map>
#include <string>

namespace platform {

/// The local publisher SDK's statistics service. Every event goes to the SDK event record
/// (SdkEvents) under "publisher.stats".
class PublisherStats {
public:
    /// A custom event with text attributes (none is fine).
    static void Custom(const std::string& eventId, const std::map<std::string, std::string>& attributes = {});
    static void LevelStart(const std::string& levelName);
    static void LevelFinish(const std::string& levelName, const std::string& score);
    static void LevelFail(const std::string& levelName, const std::string& score);
};

}  // namespace platform
