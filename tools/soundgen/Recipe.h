#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

/// One sounding event of a layer: a frequency glide over a stretch of time.
struct Note {
    double start = 0;     ///< seconds from the clip's start
    double duration = 0;  ///< seconds
    double from = 440;    ///< Hz at the start
    double to = 440;      ///< Hz at the end (exponential glide)
};

/// One voice of a sound, rendered on its own, filtered, then mixed in.
struct Layer {
    Wave wave = Wave::Sine;
    std::vector<Note> notes;
    double gain = 1;
    double attack = 0.002;   ///< seconds of linear fade-in per note
    double decay = 0;        ///< time constant of the exponential fall per note (0: none)
    double release = 0.005;  ///< seconds of linear fade-out at the end of each note
    double lowpass = 0;      ///< one-pole cut-off in Hz (0: off)
    double highpass = 0;     ///< one-pole cut-off in Hz (0: off)
    /// Harmonics of periodic waves: frequency ratio and gain.
    std::vector<std::pair<double, double>> partials{{1, 1}};
    uint32_t seed = 1;  ///< noise generator seed
};

struct Sound {
    std::string name;
    double length = 0;   ///< seconds
    double peak = 0.89;  ///< the loudest sample after normalising (0..1)
    /// A loop's tails wrap round to its start, so that it repeats without a seam.
    bool loop = false;
    std::vector<Layer> layers;
};

struct Recipes {
    int sampleRate = 44100;
    std::vector<Sound> sounds;
};

/// Reads a recipe file. On failure returns nothing and lists every problem, each naming the
/// file and the JSON path.
std::optional<Recipes> LoadRecipes(const std::filesystem::path& file, std::vector<std::string>& errors);
std::optional<Recipes> ParseRecipes(const std::string& text, const std::string& fileName,
                                    std::vector<std::string>& errors);

/// "A4" → 440, "C#5", "Eb3"; nothing when the text is not a note.
std::optional<double> NoteFrequency(const std::string& name);

}  // namespace soundgen
