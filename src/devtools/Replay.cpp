/*
 * Records a session as plain text, reads it back with its lines checked, and runs it again on an
 * engine. WriteReplay and ReadReplay share one layout: a line with the format's name and version,
 * the header lines in a fixed order, one line per frame and a closing 'end', so a change to one
 * side must be made to the other. PlayReplay feeds the frames in order, and StateHash reduces the
 * game to a digest by which two runs can be compared. ContentIdentity digests the files a run
 * reads in the same way.
 */
#include "devtools/Replay.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <sstream>

#include "game/GameData.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace devtools {
namespace fs = std::filesystem;

namespace {

constexpr const char* kMagic = "skewer-replay";
/// A session of hours is a few megabytes; anything far past it is not ours.
constexpr std::uintmax_t kMaxReplayBytes = 256ull << 20;

// 64-bit FNV-1a: stable across runs and machines, which is all a digest of our own needs.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // The length goes in first, so that "ab" then "c" gives another digest than "a" then "bc".
    void Text(const std::string& s) {
        Value(static_cast<uint64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    // Feeds the value's bytes as they lie in memory, so its width counts, and a type with padding
    // would bring in stray bytes. Floats go in bit by bit: 0.0 and -0.0 differ.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    std::string Hex() const { return fmt::format("{:016x}", h); }
};

std::string Hex(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) out += fmt::format("{:02x}", c);
    return out;
}

std::optional<std::string> Unhex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = hex.substr(i, 2);
        const long v = std::strtol(pair.c_str(), &end, 16);
        // Both characters must be used up: "4g" stops after the 4 and is refused.
        if (end != pair.c_str() + 2) return std::nullopt;
        out += static_cast<char>(v);
    }
    return out;
}

// A header line needs a value after its key, so an empty one is written as "-", which is therefore
// reserved for that.
std::string Field(const std::string& s) { return s.empty() ? "-" : s; }
std::string Unfield(const std::string& s) { return s == "-" ? std::string() : s; }

// Seven words separated by spaces, in the order ParseFrame reads them. Floats go out in
// hexadecimal notation, 0.5 as 0x1p-1, so that they come back bit for bit; a decimal rounding
// could make the replay drift. Typed text is written as hex bytes, which keeps spaces and line
// breaks out of the line.
std::string FrameLine(const platform::InputFrame& f) {
    const std::string flags = fmt::format("{}{}{}", f.down ? 'd' : '-', f.held ? 'h' : '-', f.up ? 'u' : '-');
    return fmt::format("{:a} {} {:a} {:a} {:x} {:x} {}\n", f.deltaTime, flags, f.position.x, f.position.y, f.keysDown,
                       f.keysHeld, f.text.empty() ? "-" : Hex(f.text));
}

// Succeeds only when the whole word is a number. "nan" and "inf" pass here; ParseFrame refuses
// them.
bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

bool ParseHex32(const std::string& s, uint32_t& out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str(), &end, 16);
    // Where unsigned long has 64 bits, the last test refuses values such as 1ffffffff that would
    // lose their top bits in the cast.
    if (s.empty() || end != s.c_str() + s.size() || v > 0xffffffffull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// One frame of input, or nothing with `error` saying what is wrong with it.
std::optional<platform::InputFrame> ParseFrame(const std::string& line, std::string& error) {
    // Set ahead, so that the plain returns below carry a message; only the checks with more to say
    // replace it.
    error = "not a frame of input";
    std::istringstream in(line);
    std::string dt, flags, x, y, kd, kh, text, extra;
    if (!(in >> dt >> flags >> x >> y >> kd >> kh >> text) || (in >> extra)) return std::nullopt;
    platform::InputFrame f;
    if (!ParseFloat(dt, f.deltaTime) || !ParseFloat(x, f.position.x) || !ParseFloat(y, f.position.y))
        return std::nullopt;
    // Read as numbers, "nan" and "inf" would reach every per-frame rule of the game.
    if (!std::isfinite(f.deltaTime) || f.deltaTime < 0) {
        error = fmt::format("the frame time {} is not a finite number of seconds, 0 or more", dt);
        return std::nullopt;
    }
    if (!std::isfinite(f.position.x) || !std::isfinite(f.position.y)) {
        error = fmt::format("the pointer position {} {} is not a finite point", x, y);
        return std::nullopt;
    }
    if (!ParseHex32(kd, f.keysDown) || !ParseHex32(kh, f.keysHeld)) return std::nullopt;
    if (flags.size() != 3) return std::nullopt;
    // The place in the word decides: "d-u" sets down and up and leaves held off.
    f.down = flags[0] == 'd';
    f.held = flags[1] == 'h';
    f.up = flags[2] == 'u';
    if (text != "-") {
        auto bytes = Unhex(text);
        if (!bytes) return std::nullopt;
        f.text = *bytes;
    }
    return f;
}

// A file that went through a Windows editor or a mail ends its lines in CR LF; both read the same.
bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

/// Reads "key value" header lines in their fixed order.
class HeaderReader {
public:
    explicit HeaderReader(std::istringstream& in) : in_(in) {}
    // The number of the line read last, for messages. It starts at 1 because ReadReplay has
    // already taken the first line from the same stream.
    int line = 1;
    std::optional<std::string> Next(const char* key, std::string& error) {
        std::string text;
        if (!ReadLine(in_, text)) {
            error = fmt::format("truncated: it ends before its '{}' line", key);
            return std::nullopt;
        }
        ++line;
        const std::string prefix = std::string(key) + " ";
        if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size()) {
            error = fmt::format("line {}: expected '{} VALUE'", line, key);
            return std::nullopt;
        }
        return text.substr(prefix.size());
    }

private:
    std::istringstream& in_;
};

template <class T>
bool ParseInt(const std::string& s, T& out) {
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it, so an old value would look
    // like a failure.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || end != s.c_str() + s.size() || errno) return false;
    out = static_cast<T>(v);
    // Casting back catches what does not fit T: for a uint32_t, 4294967296 becomes 0 and -1
    // becomes 4294967295, and neither equals v.
    return static_cast<long long>(out) == v;
}

bool ReadHeader(HeaderReader& r, ReplaySession& s, long long& frames, std::string& error) {
    auto content = r.Next("content", error);
    if (!content) return false;
    s.content = *content;
    auto seed = r.Next("seed", error);
    if (!seed) return false;
    if (!ParseInt(*seed, s.seed)) return (error = fmt::format("line {}: the seed is not a number", r.line)), false;
    auto ads = r.Next("ads", error);
    if (!ads) return false;
    s.ads = Unfield(*ads);
    if (!s.ads.empty() && s.ads != "ready" && s.ads != "none" && s.ads != "fail")
        return (error = fmt::format("line {}: the ads outcome must be ready, none, fail or -", r.line)), false;
    auto channel = r.Next("channel", error);
    if (!channel) return false;
    s.channel = Unfield(*channel);
    auto epoch = r.Next("epoch", error);
    if (!epoch) return false;
    if (!ParseInt(*epoch, s.epoch)) return (error = fmt::format("line {}: the epoch is not a number", r.line)), false;
    auto scene = r.Next("scene", error);
    if (!scene) return false;
    s.scene = Unfield(*scene);
    auto save = r.Next("save", error);
    if (!save) return false;
    auto bytes = *save == "-" ? std::optional<std::string>("") : Unhex(*save);
    if (!bytes) return (error = fmt::format("line {}: the save is not hexadecimal bytes", r.line)), false;
    s.save = *bytes;
    auto count = r.Next("frames", error);
    if (!count) return false;
    if (!ParseInt(*count, frames) || frames < 0)
        return (error = fmt::format("line {}: the frame count is not a number", r.line)), false;
    return true;
}

// The parent goes in first, then its children in their order, so the order of siblings counts, as
// does the last bit of a position or rotation.
void HashObject(Digest& d, const platform::GameObject& go) {
    d.Text(go.name);
    d.Value(go.activeSelf());
    const platform::Transform& t = go.transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    d.Value(p.x), d.Value(p.y), d.Value(p.z);
    d.Value(q.w), d.Value(q.x), d.Value(q.y), d.Value(q.z);
    for (const platform::Transform* child : t.children()) HashObject(d, child->gameObject());
}

void HashGameData(Digest& d) {
    d.Value(GameData::level), d.Value(GameData::coins), d.Text(GameData::weapon.value_or("<none>"));
    d.Value(GameData::weaponProgression), d.Value(GameData::unlockWeapon);
    d.Value(GameData::upgradePower), d.Value(GameData::upgradeFireRate), d.Value(GameData::upgradeOffline);
    d.Value(GameData::earningsTime), d.Value(GameData::playTime), d.Value(GameData::screenShake);
    d.Value(static_cast<uint64_t>(GameData::weaponsUnlocked.size()));
    for (int32_t w : GameData::weaponsUnlocked) d.Value(w);
}

}  // namespace

std::string ContentIdentity() {
    // Every file the run may read: assets, UI styles and the generated sounds decide how a session
    // plays as much as scenes and templates do.
    Digest d;
    for (const fs::path& root : {platform::Content::contentRoot(), platform::Content::generatedRoot()}) {
        if (root.empty()) continue;
        std::vector<std::string> errors;
        for (const fs::path& f : platform::ListFiles(root, true, errors)) {
            // generic_string uses forward slashes everywhere, so the same tree gives the same
            // names on each platform.
            d.Text(fs::relative(f, root).generic_string());
            d.Text(platform::ReadFile(f).value_or("<unreadable>"));
        }
        // Named without the folder's own place, so that the same content agrees wherever it lies.
        if (!errors.empty()) d.Text("<a folder could not be read>");
    }
    return d.Hex();
}

// The whole text is built first and written in one go. `content` goes out without Field, so it
// must not be empty, or ReadHeader would refuse the file.
std::string WriteReplay(const fs::path& file, const ReplaySession& s) {
    std::string out = fmt::format("{} {}\n", kMagic, ReplaySession::kVersion);
    out += fmt::format("content {}\nseed {}\nads {}\nchannel {}\nepoch {}\nscene {}\nsave {}\nframes {}\n", s.content,
                       s.seed, Field(s.ads), Field(s.channel), s.epoch, Field(s.scene),
                       s.save.empty() ? "-" : Hex(s.save), s.frames.size());
    for (const auto& f : s.frames) out += FrameLine(f);
    out += "end\n";
    return platform::WriteFileAtomic(file, out);
}

std::optional<ReplaySession> ReadReplay(const fs::path& file, std::string& error) {
    std::string readError;
    auto bytes = platform::ReadFile(file, &readError, kMaxReplayBytes);
    if (!bytes) {
        error = readError;
        return std::nullopt;
    }
    std::istringstream in(*bytes);
    std::string first;
    ReadLine(in, first);
    // Tested apart from the version, so that a foreign file and a replay of another version get
    // different messages.
    if (first.rfind(std::string(kMagic) + " ", 0) != 0) {
        error = fmt::format("not a replay file (it does not start with '{} {}')", kMagic, ReplaySession::kVersion);
        return std::nullopt;
    }
    if (first != fmt::format("{} {}", kMagic, ReplaySession::kVersion)) {
        error = fmt::format("'{}': this program reads version {} only", first, ReplaySession::kVersion);
        return std::nullopt;
    }
    ReplaySession s;
    HeaderReader header(in);
    long long frames = 0;
    if (!ReadHeader(header, s, frames, error)) return std::nullopt;
    int line = header.line;
    std::string text;
    while (static_cast<long long>(s.frames.size()) < frames) {
        if (!ReadLine(in, text)) {
            error = fmt::format("truncated: it ends after {} of its {} frames", s.frames.size(), frames);
            return std::nullopt;
        }
        ++line;
        // End of file here means that the line had no line break. Cut off inside its typed text it
        // could still parse as a shorter frame, so it is refused; 'end' has to follow a frame
        // anyway.
        if (in.eof()) {
            error = fmt::format("truncated: it ends inside frame {} of its {}", s.frames.size() + 1, frames);
            return std::nullopt;
        }
        std::string frameError;
        auto f = ParseFrame(text, frameError);
        if (!f) {
            error = fmt::format("line {}: {}", line, frameError);
            return std::nullopt;
        }
        s.frames.push_back(*f);
    }
    // 'end' itself may lack its line break; what follows it is not read.
    if (!ReadLine(in, text) || text != "end") {
        error = in.eof() && text.empty() ? "truncated: the closing 'end' line is missing"
                                         : fmt::format("line {}: expected 'end' after the last frame", line + 1);
        return std::nullopt;
    }
    return s;
}

std::string StateHash() {
    Digest d;
    HashGameData(d);
    for (const platform::GameObject* root : platform::GameObject::AllRoots()) HashObject(d, *root);
    return d.Hex();
}

size_t PlayReplay(platform::Engine& engine, const ReplaySession& session) {
    platform::InputFrame previous;
    size_t played = 0;
    for (const platform::InputFrame& frame : session.frames) {
        // Input goes in before the frame runs. `previous` starts as a default frame, as nothing
        // came before the first one.
        platform::InjectInputFrame(frame, previous);
        engine.RunFrame(frame.deltaTime);
        previous = frame;
        // Counted before the quit test: a quit during the fifth frame returns 5.
        ++played;
        if (platform::Application::quitRequested()) break;
    }
    return played;
}

std::string StateLine(size_t frames, const std::string& hash) {
    // The doubled braces print as single ones. The hash is not escaped, which is enough for hex
    // digits.
    return fmt::format(R"({{"frames": {}, "state": "{}"}})", frames, hash);
}

}  // namespace devtools
