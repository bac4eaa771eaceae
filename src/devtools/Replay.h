#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputRecording.h"

namespace platform {
class Engine;
}

namespace devtools {

/// Everything a session needs to run again the same way: how it started and every frame's input.
struct ReplaySession {
    /// The format's version; files of other versions are refused.
    static constexpr int kVersion = 1;
    /// ContentIdentity() of the content it was made with.
    std::string content;
    uint32_t seed = 0;
    /// The ads outcome forced for the run ("ready", "none", "fail"), or empty.
    std::string ads;
    /// The publisher channel forced for the run, or empty.
    std::string channel;
    /// What the wall clock said (seconds since the epoch) for the whole session.
    int64_t epoch = 0;
    /// The save file as it was right before the boot; empty when there was none.
    std::string save;
    /// The scene the run started with (a build-list name or a file), or empty for the first of the list.
    std::string scene;
    std::vector<platform::InputFrame> frames;
};

/// A short hex digest of what decides how the game plays: every file under the content root and the
/// generated assets (sounds). Needs the content roots set.
std::string ContentIdentity();

/// Writes `session` to `file` through an atomic write; the empty string, or what went wrong.
std::string WriteReplay(const std::filesystem::path& file, const ReplaySession& session);

/// Reads a replay file; nothing, with `error` saying what is wrong (not a replay file, another
/// version, a bad line, cut off), when it cannot be used. The content is checked by the caller.
std::optional<ReplaySession> ReadReplay(const std::filesystem::path& file, std::string& error);

/// A hex digest of the game's state right now: the saved game's fields and the name, activity and
/// world pose of every object in the loaded scenes.
std::string StateHash();

/// Runs every frame of `session` on `engine` (already in its first scene), feeding each frame its
/// recorded input and length, and stops early when the application is asked to quit. Returns the
/// number of frames run.
size_t PlayReplay(platform::Engine& engine, const ReplaySession& session);

/// The line a recorded or replayed run ends with on standard output.
std::string StateLine(size_t frames, const std::string& hash);

}  // namespace devtools
