/*
 * Finds, reads and caches the SDK configuration file, and settles the channel name. Configuration
 * reads the file on first use, and again after Reload or when the data folder's path changes; each
 * read raises a generation number by which PublisherConfig notices that its parsed copy is stale.
 * ChannelName consults the override, then the file, then the build setting. The page functions
 * record the request first and show something only if a PublisherSystem is current.
 */
#include "platform/sdk/PublisherCore.h"

#include <optional>

#include "platform/core/Application.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/sdk/PublisherConfig.h"
#include "platform/sdk/PublisherSystem.h"
#include "platform/sdk/SdkEvents.h"

namespace platform {
namespace {

struct CoreState {
    std::optional<std::string> channelOverride;
    std::optional<nlohmann::json> config;
    std::filesystem::path loadedFrom;
    // Reload does not set this back; a repeated number would make an old parsed copy look current.
    uint64_t generation = 0;
    std::optional<std::string> recordedChannel;
};

CoreState& TheCore() {
    static CoreState s;
    return s;
}

// A channel that is not a text is reported once, here, and dropped, so that the build's channel holds.
nlohmann::json Checked(nlohmann::json config, const std::filesystem::path& file) {
    if (auto it = config.find("channel"); it != config.end() && !it->is_string()) {
        Log::Error("Publisher SDK configuration " + file.string() +
                   ": /channel: expected a text; using the build's channel");
        config.erase(it);
    }
    return config;
}

// A first run gets a file to edit; a file that is there but unreadable is the player's (or the
// designer's) and is left as it is.
void WriteDefaults(const std::filesystem::path& file) {
    std::string error = WriteFileAtomic(file, PublisherConfig::Defaults().dump(2) + "\n");
    if (!error.empty()) Log::Warning("Publisher SDK configuration not created: " + error);
}

nlohmann::json ReadConfiguration(const std::filesystem::path& file) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and is not replaced by the defaults.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        // Nothing is written unless the data folder already exists. The empty object returned
        // gives the same settings as the new file, since missing keys keep their defaults.
        if (std::filesystem::is_directory(file.parent_path(), ec)) WriteDefaults(file);
        return nlohmann::json::object();
    }
    std::string error;
    auto j = ReadJsonFile(file, error, JsonRoot::Object, kMaxSettingsJsonBytes);
    if (!j) {
        Log::Error("Publisher SDK configuration not read: " + error + "; using the defaults");
        // The empty object is cached like a good one, so a bad file is not retried or logged on
        // each call.
        return nlohmann::json::object();
    }
    return Checked(std::move(*j), file);
}

}  // namespace

std::filesystem::path PublisherCore::ConfigFilePath() { return Application::persistentDataPath() / "publisher.json"; }

const nlohmann::json& PublisherCore::Configuration() {
    CoreState& s = TheCore();
    std::filesystem::path file = ConfigFilePath();
    if (!s.config || s.loadedFrom != file) {
        s.loadedFrom = file;
        s.config = ReadConfiguration(file);
        ++s.generation;
    }
    return *s.config;
}

uint64_t PublisherCore::ConfigurationGeneration() {
    // Makes any outstanding read happen first, so that the number returned already counts it.
    Configuration();
    return TheCore().generation;
}

void PublisherCore::Reload() {
    // Destroys the object that Configuration handed out by reference, so callers must not hold
    // that reference across a Reload.
    TheCore().config.reset();
    // Lets the next ChannelName record its answer even if the name is unchanged.
    TheCore().recordedChannel.reset();
}

namespace {
std::string ResolveChannel() {
    CoreState& s = TheCore();
    if (s.channelOverride) return *s.channelOverride;
    const nlohmann::json& config = PublisherCore::Configuration();
    // The conversion cannot meet another type, because Checked removed a "channel" that is not a
    // string.
    if (auto it = config.find("channel"); it != config.end()) return it->get<std::string>();
    return BuildSettings::Current().Setting("channel");
}
}  // namespace

std::string PublisherCore::ChannelName() {
    // The game asks on every save and scene load; the record notes the name when it changes.
    std::string name = ResolveChannel();
    CoreState& s = TheCore();
    // An unset record differs from every name, so the first answer is noted whatever it is.
    if (s.recordedChannel != name) {
        s.recordedChannel = name;
        SdkEvents::Append("publisher.core", "ChannelName", {{"answer", name}});
    }
    return name;
}

void PublisherCore::SetChannelOverride(std::string name) { TheCore().channelOverride = std::move(name); }

void PublisherCore::ClearChannelOverride() { TheCore().channelOverride.reset(); }

}  // namespace platform

namespace platform {

void PublisherCore::OpenUserAgreement() {
    SdkEvents::Append("publisher.core", "OpenUserAgreement");
    if (PublisherSystem* s = PublisherSystem::Current()) s->OpenPage("agreement");
}

void PublisherCore::OpenPrivacyPolicy() {
    SdkEvents::Append("publisher.core", "OpenPrivacyPolicy");
    if (PublisherSystem* s = PublisherSystem::Current()) s->OpenPage("privacy");
}

}  // namespace platform
