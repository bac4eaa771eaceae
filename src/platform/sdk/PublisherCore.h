#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

/// The local publisher SDK's core service: which distribution channel this build is.
/// The name comes from, strongest first: the command-line override (`SetChannelOverride`), the
/// text "channel" of the SDK configuration file in the persistent data folder, the build setting
/// "channel" of content/build.json. None of them: the empty name, which matches no channel.
class PublisherCore {
public:
    /// The channel's name, compared exactly (case-sensitive) by the game.
    static std::string ChannelName();

    /// Wins over the configuration file and the build setting until cleared.
    static void SetChannelOverride(std::string name);
    static void ClearChannelOverride();

    /// The SDK configuration file: "publisher.json" in the persistent data folder, a JSON object.
    static std::filesystem::path ConfigFilePath();
    /// The configuration file's object; empty when the file is missing or bad (a bad file is logged
    /// once, naming the file and the problem; a missing one is created with the defaults). Read
    /// once per data folder, through the safe reader: no FIFO, device or oversized file is opened.
    static const nlohmann::json& Configuration();
    /// Changes each time the file is read again (for what is parsed from it).
    static uint64_t ConfigurationGeneration();
    /// Forgets the file read so the next call reads it again.
    static void Reload();

    /// Opens the user agreement, an in-game scrollable panel with a close control.
    static void OpenUserAgreement();
    /// Opens the privacy policy, an in-game scrollable panel with a close control.
    static void OpenPrivacyPolicy();
};

}  // namespace platform
