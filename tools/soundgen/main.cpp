// Synthesises the game's sound effects and music from a recipe file into WAV files:
//   soundgen --recipes sounds.json --out DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Recipe.h"
#include "Synth.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: soundgen --recipes FILE.json --out DIR\n");
    return 2;
}

/// Writes beside the target and renames, so an interrupted build never leaves half a WAV behind.
bool WriteFile(const fs::path& path, const std::string& bytes) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path recipesFile, outDir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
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
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", outDir.string().c_str(), ec.message().c_str());
        return 1;
    }
    for (const soundgen::Sound& s : recipes->sounds) {
        const fs::path file = outDir / (s.name + ".wav");
        const std::string wav = soundgen::EncodeWav(soundgen::Render(s, recipes->sampleRate), recipes->sampleRate);
        if (!WriteFile(file, wav)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
