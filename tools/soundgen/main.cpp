// Synthesises the game's sound effects and music from a recipe file into WAV files:
//   soundgen --recipes sounds.json --out DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "Recipe.h"
#include "Synth.h"
#include "platform/core/Files.h"

namespace fs = std::filesystem;

namespace {

// Returns 2 for a bad command line, which callers can tell from the 1 that main returns when the
// work itself fails.
int Usage() {
    std::fprintf(stderr, "usage: soundgen --recipes FILE.json --out DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path recipesFile, outDir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Taking the value advances `i` past it. An option given last, with no value after it,
        // fails both tests and ends in the usage text.
        if (a == "--recipes" && i + 1 < argc) recipesFile = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else return Usage();
    }
    if (recipesFile.empty() || outDir.empty()) return Usage();

    std::vector<std::string> errors;
    auto recipes = soundgen::LoadRecipes(recipesFile, errors);
    if (!recipes) {
        for (const auto& e : errors) std::fprintf(stderr, "soundgen: %s\n", e.c_str());
        return 1;
    }
    // With an error code the call reports failure without throwing, and a directory that already
    // exists is no error.
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", outDir.string().c_str(), ec.message().c_str());
        return 1;
    }
    for (const soundgen::Sound& s : recipes->sounds) {
        const fs::path file = outDir / (s.name + ".wav");
        // Both calls need the same rate, or the header would make the clip play at the wrong speed
        // and pitch.
        const std::string wav = soundgen::EncodeWav(soundgen::Render(s, recipes->sampleRate), recipes->sampleRate);
        // Atomic, so an interrupted build never leaves half a WAV behind.
        if (const std::string error = platform::WriteFileAtomic(file, wav); !error.empty()) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            // Stops at the first failed write; files written for earlier sounds stay in place.
            return 1;
        }
    }
    return 0;
}
