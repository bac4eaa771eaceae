/*
 * Reads sound recipes from JSON, turning each layer into a list of timed notes. LoadRecipes gets
 * the text, and ParseRecipes walks it from sounds to layers to sequences and partials, passing
 * down one Reader that adds problems to the caller's list. A bad value is usually reported and
 * replaced by a fallback or skipped, so one run can show many problems; if any were added,
 * ParseRecipes returns nothing and the half-read result is dropped. The Json values are const,
 * where [] needs an existing key, so a lookup by key comes after a contains check.
 */
#include "Recipe.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/Files.h"
#include "platform/core/Json.h"

namespace soundgen {
namespace {

using Json = nlohmann::json;

/// Reads one file's values, collecting problems instead of stopping at the first.
class Reader {
public:
    Reader(std::string file, std::vector<std::string>& errors) : file_(std::move(file)), errors_(errors) {}

    void Error(const std::string& path, const std::string& what) {
        errors_.push_back(file_ + ": " + path + ": " + what);
    }

    // Catches misspelt keys, which would otherwise leave a default in force without a word. Needs
    // an object, since it.key() throws for an array; the callers check that first.
    void OnlyKeys(const Json& j, const std::string& path, const std::set<std::string>& known) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.count(it.key())) Error(path + "/" + it.key(), "unknown key");
    }

    // An absent key gives the fallback silently; a wrong type or range gives it with an error.
    // Both limits are allowed values, and the fallback itself is not checked against them.
    double Number(const Json& j, const std::string& key, const std::string& path, double fallback, double min,
                  double max) {
        if (!j.contains(key)) return fallback;
        const Json& v = j[key];
        if (!v.is_number()) {
            Error(path + "/" + key, "expected a number");
            return fallback;
        }
        double d = v.get<double>();
        if (!(d >= min && d <= max)) {
            std::ostringstream s;
            s << "expected a number from " << min << " to " << max << ", got " << d;
            Error(path + "/" + key, s.str());
            return fallback;
        }
        return d;
    }

    /// A frequency: Hz, or a note name.
    std::optional<double> Frequency(const Json& v, const std::string& path) {
        // Both limits are excluded here. A number outside them falls through to the error, as does
        // a text that is no note name.
        if (v.is_number() && v.get<double>() > 0 && v.get<double>() < 20000) return v.get<double>();
        if (v.is_string())
            if (auto f = NoteFrequency(v.get<std::string>())) return f;
        Error(path, "expected a frequency in Hz (0 to 20000) or a note name such as \"A4\", got " + v.dump());
        return std::nullopt;
    }

private:
    std::string file_;
    std::vector<std::string>& errors_;
};

std::optional<Wave> WaveNamed(const std::string& s) {
    if (s == "sine") return Wave::Sine;
    if (s == "triangle") return Wave::Triangle;
    if (s == "square") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "noise") return Wave::Noise;
    return std::nullopt;
}

/// "freq": 440, "freq": "A4" or "freq": [from, to].
void ReadGlide(Reader& r, const Json& layer, const std::string& path, double& from, double& to) {
    // Leaves from and to as the caller set them, which makes 440 Hz the default.
    if (!layer.contains("freq")) return;
    const Json& f = layer["freq"];
    if (f.is_array() && f.size() == 2) {
        from = r.Frequency(f[0], path + "/freq/0").value_or(from);
        to = r.Frequency(f[1], path + "/freq/1").value_or(to);
        return;
    }
    if (f.is_array()) {
        r.Error(path + "/freq", "expected one frequency or a pair [from, to]");
        return;
    }
    from = to = r.Frequency(f, path + "/freq").value_or(from);
}

/// A stepped sequence: each entry a note name, Hz, "x" (the layer's own frequency), or null (a rest).
void ReadSequence(Reader& r, const Json& seq, const std::string& path, double from, double to, Layer& layer) {
    if (!seq.is_object()) {
        r.Error(path, "expected an object with \"step\" and \"notes\"");
        return;
    }
    r.OnlyKeys(seq, path, {"start", "step", "length", "notes", "repeat"});
    const double start = r.Number(seq, "start", path, 0, 0, 600);
    const double step = r.Number(seq, "step", path, 0.25, 0.001, 60);
    // Defaults to the step, so each note ends as the next slot begins; a larger length makes
    // neighbouring notes overlap.
    const double length = r.Number(seq, "length", path, step, 0.001, 60);
    // The cast drops a fraction, so 2.5 plays the notes twice.
    const int repeat = static_cast<int>(r.Number(seq, "repeat", path, 1, 1, 1000));
    if (!seq.contains("notes") || !seq["notes"].is_array()) {
        r.Error(path + "/notes", "expected a list of notes");
        return;
    }
    const Json& notes = seq["notes"];
    for (int k = 0; k < repeat; ++k) {
        for (size_t i = 0; i < notes.size(); ++i) {
            const Json& n = notes[i];
            // A rest adds no note but keeps its slot, since times come from the index.
            if (n.is_null()) continue;
            // With 4 entries and a step of 0.25, entry 1 of the second pass (k = 1) is slot 1 * 4
            // + 1 = 5 and begins 1.25 seconds after start.
            const double at = start + step * static_cast<double>(k * notes.size() + i);
            // "x" keeps the layer's glide from one frequency to the other; a note given by name or
            // in Hz holds one frequency.
            if (n.is_string() && n.get<std::string>() == "x") {
                layer.notes.push_back({at, length, from, to});
                continue;
            }
            if (auto f = r.Frequency(n, path + "/notes/" + std::to_string(i)))
                layer.notes.push_back({at, length, *f, *f});
        }
    }
}

void ReadPartials(Reader& r, const Json& j, const std::string& path, Layer& layer) {
    if (!j.contains("partials")) return;
    const Json& p = j["partials"];
    if (!p.is_array() || p.empty()) {
        r.Error(path + "/partials", "expected a list of [ratio, gain] pairs");
        return;
    }
    // Cleared only once there is a list to read; without the key the layer keeps the partials that
    // Layer starts with.
    layer.partials.clear();
    for (size_t i = 0; i < p.size(); ++i) {
        const Json& e = p[i];
        // The ratio must be above zero, while the gain may be any number, negative ones included.
        if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number() || e[0].get<double>() <= 0) {
            r.Error(path + "/partials/" + std::to_string(i), "expected [ratio > 0, gain]");
            continue;
        }
        layer.partials.emplace_back(e[0].get<double>(), e[1].get<double>());
    }
}

Layer ReadLayer(Reader& r, const Json& j, const std::string& path, size_t index) {
    Layer layer;
    if (!j.is_object()) {
        r.Error(path, "expected an object");
        return layer;
    }
    r.OnlyKeys(j, path,
               {"wave", "freq", "start", "duration", "sequence", "gain", "attack", "decay", "release", "lowpass",
                "highpass", "partials", "seed"});
    if (!j.contains("wave") || !j["wave"].is_string() || !WaveNamed(j["wave"].get<std::string>())) {
        r.Error(path + "/wave", "expected one of \"sine\", \"triangle\", \"square\", \"saw\", \"noise\"");
    } else {
        layer.wave = *WaveNamed(j["wave"].get<std::string>());
    }
    layer.gain = r.Number(j, "gain", path, 1, 0, 10);
    layer.attack = r.Number(j, "attack", path, layer.attack, 0, 60);
    layer.decay = r.Number(j, "decay", path, 0, 0, 60);
    layer.release = r.Number(j, "release", path, layer.release, 0, 60);
    layer.lowpass = r.Number(j, "lowpass", path, 0, 0, 20000);
    layer.highpass = r.Number(j, "highpass", path, 0, 0, 20000);
    // Without a seed the first layer gets 1 and the third gets 3, so the defaults differ within a
    // sound. The upper limit is the largest uint32_t, which keeps the cast in range.
    layer.seed = static_cast<uint32_t>(r.Number(j, "seed", path, static_cast<double>(index + 1), 1, 4294967295.0));
    ReadPartials(r, j, path, layer);
    // Settled before the sequence is read, because its "x" entries take this pair.
    double from = 440, to = 440;
    ReadGlide(r, j, path, from, to);
    // A sequence brings its own start, so the layer's start and duration are not read in this
    // case.
    if (j.contains("sequence")) {
        ReadSequence(r, j["sequence"], path + "/sequence", from, to, layer);
        return layer;
    }
    const double start = r.Number(j, "start", path, 0, 0, 600);
    if (!j.contains("duration")) r.Error(path + "/duration", "a layer without a sequence needs a duration");
    const double duration = r.Number(j, "duration", path, 0.1, 0.001, 600);
    layer.notes.push_back({start, duration, from, to});
    return layer;
}

// The caller passes the same names set for each sound of the file, which is how a name used twice
// is noticed.
Sound ReadSound(Reader& r, const Json& j, const std::string& path, std::set<std::string>& names) {
    Sound s;
    if (!j.is_object()) {
        r.Error(path, "expected an object");
        return s;
    }
    r.OnlyKeys(j, path, {"name", "length", "peak", "loop", "layers"});
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        r.Error(path + "/name", "expected a file name");
    } else {
        s.name = j["name"].get<std::string>();
        // Separators and dots are refused, so a name can hold neither a folder nor an extension.
        if (s.name.find_first_of("/\\.") != std::string::npos) r.Error(path + "/name", "a name may not hold / \\ or .");
        if (!names.insert(s.name).second) r.Error(path + "/name", "\"" + s.name + "\" is made twice");
    }
    if (!j.contains("length")) r.Error(path + "/length", "expected the length in seconds");
    s.length = r.Number(j, "length", path, 0.1, 0.01, 600);
    s.peak = r.Number(j, "peak", path, s.peak, 0.01, 1);
    if (j.contains("loop") && !j["loop"].is_boolean()) r.Error(path + "/loop", "expected true or false");
    s.loop = j.value("loop", false) == true;
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) {
        r.Error(path + "/layers", "expected a list of layers");
        return s;
    }
    for (size_t i = 0; i < j["layers"].size(); ++i)
        s.layers.push_back(ReadLayer(r, j["layers"][i], path + "/layers/" + std::to_string(i), i));
    return s;
}

}  // namespace

std::optional<double> NoteFrequency(const std::string& name) {
    // Counted from C because octave numbers change at C: A4 lies above C4, not below it.
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    // A letter and an octave digit are the least a name can have, which also makes name[1] valid
    // below. Small letters are refused.
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = semitones[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') ++semitone, ++i;
    else if (name[i] == 'b') --semitone, ++i;
    // Refuses a name that ends after its accidental, such as "Bb", and anything but digits in the
    // octave, a minus sign included.
    if (i >= name.size() || name.find_first_not_of("0123456789", i) != std::string::npos) return std::nullopt;
    const int octave = std::stoi(name.substr(i));
    if (octave > 9) return std::nullopt;
    // C4 gives 12 * 5 + 0 = 60 and A4 gives 69, the 440 Hz reference; A5 is 81, an octave higher
    // at 880 Hz. Cb4 has semitone -1 and lands on 59, the same as B3.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<Recipes> ParseRecipes(const std::string& text, const std::string& fileName,
                                    std::vector<std::string>& errors) {
    std::string error;
    auto parsed = platform::ParseJson(text, fileName, error);
    if (!parsed) {
        errors.push_back(error);
        return std::nullopt;
    }
    const Json doc = std::move(*parsed);
    // The list may already hold messages from earlier files, so only growth beyond this count
    // makes this file fail.
    const size_t before = errors.size();
    Reader r(fileName, errors);
    Recipes out;
    if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_array()) {
        r.Error("/", "expected {\"sampleRate\": N, \"sounds\": [...]}");
        return std::nullopt;
    }
    r.OnlyKeys(doc, "", {"sampleRate", "sounds"});
    out.sampleRate = static_cast<int>(r.Number(doc, "sampleRate", "", 44100, 8000, 96000));
    std::set<std::string> names;
    for (size_t i = 0; i < doc["sounds"].size(); ++i)
        out.sounds.push_back(ReadSound(r, doc["sounds"][i], "/sounds/" + std::to_string(i), names));
    if (errors.size() != before) return std::nullopt;
    return out;
}

// A failed read ends like a failed parse, with a message in errors and no recipes. The path given
// here also becomes the prefix of the Reader's messages.
std::optional<Recipes> LoadRecipes(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::string error;
    const std::optional<std::string> text = platform::ReadFile(file, &error, platform::kMaxSettingsJsonBytes);
    if (!text) {
        errors.push_back(error);
        return std::nullopt;
    }
    return ParseRecipes(*text, file.string(), errors);
}

}  // namespace soundgen
