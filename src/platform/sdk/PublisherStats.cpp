/*
 * Turns statistics calls into lines of the SDK event record. Each method packs its arguments into
 * a JSON object and hands it to SdkEvents::Append under "publisher.stats"; no state is kept here
 * between calls.
 */
#include "platform/sdk/PublisherStats.h"

#include "platform/sdk/SdkEvents.h"

namespace platform {

void PublisherStats::Custom(const std::string& eventId, const std::map<std::string, std::string>& attributes) {
    // Starting from an empty object makes a call without attributes record {} rather than null.
    nlohmann::json attrs = nlohmann::json::object();
    for (const auto& [key, value] : attributes) attrs[key] = value;
    SdkEvents::Append("publisher.stats", "Custom", {{"event", eventId}, {"attributes", attrs}});
}

void PublisherStats::LevelStart(const std::string& levelName) {
    SdkEvents::Append("publisher.stats", "LevelStart", {{"level", levelName}});
}

void PublisherStats::LevelFinish(const std::string& levelName, const std::string& score) {
    SdkEvents::Append("publisher.stats", "LevelFinish", {{"level", levelName}, {"score", score}});
}

void PublisherStats::LevelFail(const std::string& levelName, const std::string& score) {
    SdkEvents::Append("publisher.stats", "LevelFail", {{"level", levelName}, {"score", score}});
}

}  // namespace platform
