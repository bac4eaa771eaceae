#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DataKS;

/// `a + b`, held at the ends of the int32 range instead of wrapping: coin totals near the limit
/// stay at the limit.
inline int32_t SaturatedSum(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

enum class GameMode { sandbox = 0 };

/// The game's single, process-wide store of player progress, and the owner of its save file.
/// Everything is class-level; there is never more than one copy. Main thread only.
class GameData {
public:
    static bool init;                 ///< true until the boot has prepared the data once
    static int32_t build;             ///< data-format build of this program; saved, never loaded
    static std::string saveFilePath;  ///< full path of the save file; empty: no save location
    static GameMode gameMode;
    static int32_t gifNumber;
    static int32_t screenshotNumber;
    static int32_t screenshotResolution;
    static int32_t screenShake;  ///< tenths: 10 is the normal camera shake, below 10 none
    static int32_t musicVolume;
    static int32_t sfxVolume;
    static float playTime;  ///< seconds
    static int32_t level;   ///< current level, from 0 (the player sees level + 1)
    static int32_t coins;
    static std::optional<std::string> weapon;  ///< key of the equipped weapon; none before a game exists
    static float weaponProgression;
    static int32_t unlockWeapon;  ///< catalogue index of the weapon being unlocked
    static int32_t upgradePower;
    static int32_t upgradeFireRate;
    static int32_t upgradeOffline;
    static int32_t earningsTime;                  ///< whole seconds since the earnings epoch; -1: never started
    static std::vector<int32_t> weaponsUnlocked;  ///< catalogue indices in unlocking order, each once

    /// The highest level index: the HUD shows it and the next level's number (level + 2), and a
    /// win adds one, all within the save's 32-bit numbers. A save beyond it loads as this level.
    static constexpr int32_t kMaxLevel = std::numeric_limits<int32_t>::max() - 2;
    /// The highest upgrade level: its tab shows level + 1.
    static constexpr int32_t kMaxUpgrade = std::numeric_limits<int32_t>::max() - 1;

    /// Makes the save folders, then resets progress to a new game (coins 99999 on the test
    /// channels, else 0). Leaves init, build, saveFilePath and gameMode alone. Does not save.
    static void NewGameData();
    /// Loads the save file into the fields, or starts a new game when there is none, then saves.
    /// A file that exists but cannot be read is renamed aside (never deleted), the error is
    /// logged and a new game starts, so the boot can always go on.
    static void LoadGameData();
    /// Writes the fields to the save file, replacing it in one step. Without a path it logs
    /// "Platform save file path not found"; a failed write is logged and the old file stays.
    /// The unlocked weapons are left out (null) only while the bridge says this is a test channel.
    static void SaveGameData();
    /// Creates the running platform's save folders where they are missing.
    static void CheckDirectories();

    /// "Power", "FireRate" or "Offline" (exact case) give that upgrade's level; anything else 0.
    static int32_t GetUpgradeKey(std::string_view key);
    /// Adds `value` to the upgrade GetUpgradeKey(key) reads (wrapping like the game's 32-bit
    /// integers); any other key changes nothing. Does not save.
    static void AddUpgradeKey(std::string_view key, int32_t value);

    /// "MM : SS.mmm" from whole minutes, whole seconds of the remainder and milliseconds, each
    /// truncated toward zero (75.5 gives "01 : 15.500"; negative times give negative parts).
    static std::string ReturnTime(float newTime);
    /// Digits grouped by threes with ',' and at least two digits: 5 gives "05", 1200000 "1,200,000".
    static std::string ReturnIntWithCommasStringFormat(int32_t intValue);

    /// Puts every field back to its value before anything was loaded (tests, the harness).
    static void ResetToStartValues();

private:
    static bool LoadFromFile();
    static void ClampToRanges();
    static void Apply(const DataKS& record);
    static DataKS Snapshot();
};
