// Save and load of a typical game state in a temporary data folder, the way the game does them:
// SaveGameData (atomic replace, flushed to disk), reading and decoding the file, and the whole
// LoadGameData with the write-back it always ends with. Prints medians in microseconds.
//   bench-save [ITERATIONS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameData.h"
#include "game/SaveFile.h"
#include "game/SaveLocation.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

// Starts from a new game so that fields not set here have known values. Level 23 is the value main
// looks for at the end, so the two must change together.
void TypicalState() {
    GameData::NewGameData();
    GameData::build = 1;
    GameData::level = 23;
    GameData::coins = 48210;
    GameData::weapon = "nailgun_gold";
    GameData::weaponProgression = 0.65f;
    GameData::unlockWeapon = 6;
    GameData::upgradePower = 9;
    GameData::upgradeFireRate = 7;
    GameData::upgradeOffline = 4;
    GameData::earningsTime = 1766470000;
    GameData::playTime = 5412.25f;
    GameData::weaponsUnlocked = {0, 1, 2, 3, 4, 5};
}

// Needs at least one iteration, which main makes sure of. Room for the samples is reserved up
// front so that growing the list does not disturb the runs, and nth_element puts just the middle
// sample in its place, entry 1000 of 2000, without a full sort.
template <class F>
double MedianMicros(int iterations, F&& f) {
    std::vector<double> samples;
    samples.reserve(iterations);
    for (int i = 0; i < iterations; ++i) {
        auto t0 = Clock::now();
        f();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::nth_element(samples.begin(), samples.begin() + iterations / 2, samples.end());
    return samples[iterations / 2];
}

}  // namespace

// Exit code 2 means the bench could not be set up, 1 that the level came back wrong.
int main(int argc, char** argv) {
    int iterations = argc > 1 ? std::atoi(argv[1]) : 2000;
    // Text that is not a number reads as 0 and is turned away here together with negative counts.
    if (iterations <= 0) {
        std::fprintf(stderr, "bench-save: ITERATIONS must be a positive whole number\n");
        return 2;
    }
    // mkdtemp writes the real name over the X's, so this has to be an array of its own and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/bench-save-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("bench-save: cannot make a temporary folder");
        return 2;
    }
    std::filesystem::path dir = tmpl;
    platform::Log::SetEcho(false);
    platform::Log::SetKeepHistory(false);
    platform::Application::SetPlatform(platform::RuntimePlatform::LinuxPlayer);
    platform::Application::SetPersistentDataPath(dir);
    // Asked for after the platform and the data path are set, so that the saves land in the
    // temporary folder and not among a player's own.
    GameData::saveFilePath = SaveLocation::SaveFilePath();
    TypicalState();
    // One save outside the timing, so that each timed save replaces an existing file instead of
    // the first one creating it.
    GameData::SaveGameData();

    double save = MedianMicros(iterations, [] { GameData::SaveGameData(); });
    // Fetched once beforehand to keep the look-up out of the load, encode and decode times.
    const std::string library = SaveFile::LibraryName();
    int loadedLevel = 0;
    double load = MedianMicros(iterations, [&] {
        SaveFile::Loaded loaded = SaveFile::Read(GameData::saveFilePath, library);
        loadedLevel = loaded.record ? loaded.record->level : -1;
    });
    // Includes a save on every pass, so compare it with the sum of the two figures before it, not
    // with the load alone.
    double full = MedianMicros(iterations, [] { GameData::LoadGameData(); });
    // The codec alone, to tell its share from the file system's.
    DataKS record;
    record.level = 23;
    record.weapon = "nailgun_gold";
    record.weaponsUnlocked = std::vector<int32_t>{0, 1, 2, 3, 4, 5};
    std::string bytes;
    // Has to run before the decode, which reads the bytes the last pass leaves behind.
    double encode = MedianMicros(iterations, [&] { bytes = record.Serialize(library); });
    double decode = MedianMicros(iterations, [&] { loadedLevel = DataKS::Deserialize(bytes, library)->level; });
    // The folder goes before the result is judged, so neither way out leaves it behind. With an
    // error code passed in, a failed removal does not throw.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (loadedLevel != 23 || GameData::level != 23) {
        std::fprintf(stderr, "bench-save: the state did not survive a save and a load\n");
        return 1;
    }
    std::printf("save_us: %.1f\nload_us: %.1f\nload_with_write_back_us: %.1f\nencode_us: %.2f\ndecode_us: %.2f\n", save,
                load, full, encode, decode);
    return 0;
}
