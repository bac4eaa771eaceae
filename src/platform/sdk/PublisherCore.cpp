#include "platform/sdk/PublisherCore.h"

#include <optional>

#include "platform/core/Application.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

struct CoreState {
    std::optional<std::string> channelOverride;
    std::optional<nlohmann::json> config;
    std::filesystem::path loadedFrom;
};

CoreState& State() {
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

nlohmann::json ReadConfiguration(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return nlohmann::json::object();
    std::string err;
    auto text = ReadFile(file, &err);
    if (!text) {
        Log::Error("Publisher SDK configuration not read: " + err);
        return nlohmann::json::object();
    }
    try {
        auto j = nlohmann::json::parse(*text);
        if (j.is_object()) return Checked(std::move(j), file);
        Log::Error("Publisher SDK configuration not read: " + file.string() + ": expected an object");
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("Publisher SDK configuration not read: " + file.string() + ": " + e.what());
    }
    return nlohmann::json::object();
}

}  // namespace

std::filesystem::path PublisherCore::ConfigFilePath() {
    return Application::persistentDataPath() / "publisher.json";
}

const nlohmann::json& PublisherCore::Configuration() {
    CoreState& s = State();
    std::filesystem::path file = ConfigFilePath();
    if (!s.config || s.loadedFrom != file) {
        s.loadedFrom = file;
        s.config = ReadConfiguration(file);
    }
    return *s.config;
}

void PublisherCore::Reload() {
    State().config.reset();
}

std::string PublisherCore::ChannelName() {
    CoreState& s = State();
    if (s.channelOverride) return *s.channelOverride;
    const nlohmann::json& config = Configuration();
    if (auto it = config.find("channel"); it != config.end()) return it->get<std::string>();
    return BuildSettings::Current().Setting("channel");
}

void PublisherCore::SetChannelOverride(std::string name) {
    State().channelOverride = std::move(name);
}

void PublisherCore::ClearChannelOverride() {
    State().channelOverride.reset();
}

}  // namespace platform

namespace platform {
void PublisherCore::OpenUserAgreement() {}
void PublisherCore::OpenPrivacyPolicy() {}
}  // namespace platform
