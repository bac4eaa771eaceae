#include "game/GameData.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

#include "game/DataKS.h"
#include "game/SaveFile.h"
#include "game/SaveLocation.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkEvents.h"
#include "services/DNZQManager.h"

bool GameData::init = true;
int32_t GameData::build = 0;
std::string GameData::saveFilePath;
GameMode GameData::gameMode = GameMode::sandbox;
int32_t GameData::gifNumber = 0;
int32_t GameData::screenshotNumber = 0;
int32_t GameData::screenshotResolution = 0;
int32_t GameData::screenShake = 0;
int32_t GameData::musicVolume = 0;
int32_t GameData::sfxVolume = 0;
float GameData::playTime = 0;
int32_t GameData::level = 0;
int32_t GameData::coins = 0;
std::optional<std::string> GameData::weapon;
float GameData::weaponProgression = 0;
int32_t GameData::unlockWeapon = 0;
int32_t GameData::upgradePower = 0;
int32_t GameData::upgradeFireRate = 0;
int32_t GameData::upgradeOffline = 0;
int32_t GameData::earningsTime = -1;
std::vector<int32_t> GameData::weaponsUnlocked;

namespace {

// The testers' channels: a bridge must exist to say so. A missing bridge counts as an ordinary
// channel, so a save made before the bridge wakes still keeps the player's weapons.
bool OnTestChannel() {
    DNZQManager* bridge = DNZQManager::instance.get();
    return bridge && bridge->GetChannel();
}

int32_t* UpgradeField(std::string_view key) {
    if (key == "Power") return &GameData::upgradePower;
    if (key == "FireRate") return &GameData::upgradeFireRate;
    if (key == "Offline") return &GameData::upgradeOffline;
    return nullptr;
}

// Float to int truncation as a phone's runtime does it: toward zero, saturating, NaN to 0.
int32_t Truncate(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A custom numeric pattern of zeros: at least `digits` digits, a minus sign in front.
std::string Padded(int64_t v, size_t digits) {
    std::string text = std::to_string(v < 0 ? -v : v);
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    return v < 0 ? "-" + text : text;
}

}  // namespace

void GameData::CheckDirectories() { SaveLocation::CheckDirectories(); }

void GameData::NewGameData() {
    CheckDirectories();
    gifNumber = 0;
    screenshotNumber = 0;
    screenshotResolution = 2;
    screenShake = 10;
    musicVolume = 0;
    sfxVolume = 0;
    playTime = 0;
    level = 0;
    coins = OnTestChannel() ? 99999 : 0;
    weapon = "default";
    weaponProgression = 0;
    unlockWeapon = 0;
    upgradePower = 0;
    upgradeFireRate = 0;
    upgradeOffline = 0;
    weaponsUnlocked = {0};
    earningsTime = -1;
}

namespace {

// The coins the session record last heard of; none before a save is loaded, so that loading one
// is not mistaken for earning its coins.
std::optional<int32_t> recordedCoins;

// Coins change in many places (win bonus, earnings, upgrades, cheats) and every one of them saves, so
// the change is written where it reaches the save. The line is marked "local": it goes to the
// session record only, never to an SDK.
void RecordCoins() {
    if (!recordedCoins) return;
    const int64_t delta = int64_t{GameData::coins} - *recordedCoins;
    recordedCoins = GameData::coins;
    if (delta == 0) return;
    platform::SdkEvents::Append(
        "local", "Coins", {{delta > 0 ? "earned" : "spent", delta > 0 ? delta : -delta}, {"coins", GameData::coins}});
}

}  // namespace

void GameData::LoadGameData() {
    CheckDirectories();
    if (!LoadFromFile()) NewGameData();
    recordedCoins = coins;
    SaveGameData();
}

bool GameData::LoadFromFile() {
    if (saveFilePath.empty()) return false;
    std::error_code ec;
    if (!std::filesystem::exists(saveFilePath, ec)) return false;
    SaveFile::Loaded loaded = SaveFile::Read(saveFilePath, SaveFile::LibraryName());
    if (loaded.record) {
        Apply(*loaded.record);
        return true;
    }
    std::string asideError;
    auto aside = SaveFile::KeepAside(saveFilePath, std::time(nullptr), &asideError);
    if (aside)
        platform::Log::Error("Unreadable " + loaded.error + "; kept aside as " + aside->string() +
                             "; a new game starts");
    else
        platform::Log::Error("Unreadable " + loaded.error + "; it could not be kept aside (" + asideError +
                             "); a new game starts");
    return false;
}

void GameData::Apply(const DataKS& r) {
    // The file's build number is read but never taken: there is no migration between builds.
    gifNumber = r.gifNumber;
    screenshotNumber = r.screenshotNumber;
    screenshotResolution = r.screenshotResolution;
    screenShake = r.screenShake;
    musicVolume = r.musicVolume;
    sfxVolume = r.sfxVolume;
    playTime = r.playTime;
    level = r.level;
    coins = r.coins;
    weapon = r.weapon;
    weaponProgression = r.weaponProgression;
    unlockWeapon = r.unlockWeapon;
    upgradePower = r.upgradePower;
    upgradeFireRate = r.upgradeFireRate;
    upgradeOffline = r.upgradeOffline;
    earningsTime = r.earningsTime;
    weaponsUnlocked.clear();
    // An older build appended the whole catalogue on every scene load; each weapon counts once.
    for (int32_t w : r.weaponsUnlocked ? *r.weaponsUnlocked : std::vector<int32_t>{0})
        if (std::find(weaponsUnlocked.begin(), weaponsUnlocked.end(), w) == weaponsUnlocked.end())
            weaponsUnlocked.push_back(w);
    ClampToRanges();
}

void GameData::ClampToRanges() {
    // An edited or corrupt save may hold any number. What the game adds to, shows or multiplies
    // is held in the range it can work with; the file changes only when the game next saves.
    auto clamp = [](int32_t& field, int32_t lo, int32_t hi, const char* name) {
        const int32_t held = std::clamp(field, lo, hi);
        if (held == field) return;
        platform::Log::Warning(std::string("Save file: ") + name + " " + std::to_string(field) +
                               " is out of range; using " + std::to_string(held));
        field = held;
    };
    clamp(level, 0, kMaxLevel, "level");
    clamp(coins, 0, std::numeric_limits<int32_t>::max(), "coins");
    clamp(upgradePower, 0, kMaxUpgrade, "upgradePower");
    clamp(upgradeFireRate, 0, kMaxUpgrade, "upgradeFireRate");
    clamp(upgradeOffline, 0, kMaxUpgrade, "upgradeOffline");
    if (!(weaponProgression >= 0 && weaponProgression < 1)) {
        platform::Log::Warning("Save file: weaponProgression " + std::to_string(weaponProgression) +
                               " is out of range; using 0");
        weaponProgression = 0;
    }
}

DataKS GameData::Snapshot() {
    DataKS r;
    r.build = build;
    r.gifNumber = gifNumber;
    r.screenshotNumber = screenshotNumber;
    r.screenshotResolution = screenshotResolution;
    r.screenShake = screenShake;
    r.musicVolume = musicVolume;
    r.sfxVolume = sfxVolume;
    r.level = level;
    r.coins = coins;
    r.weapon = weapon;
    r.weaponProgression = weaponProgression;
    r.unlockWeapon = unlockWeapon;
    r.upgradePower = upgradePower;
    r.upgradeFireRate = upgradeFireRate;
    r.upgradeOffline = upgradeOffline;
    r.earningsTime = earningsTime;
    if (!OnTestChannel()) r.weaponsUnlocked = weaponsUnlocked;
    r.playTime = playTime;
    return r;
}

void GameData::SaveGameData() {
    CheckDirectories();
    if (saveFilePath.empty()) {
        platform::Log::Error("Platform save file path not found");
        return;
    }
    RecordCoins();
    std::string error = SaveFile::Write(saveFilePath, Snapshot(), SaveFile::LibraryName());
    if (!error.empty()) platform::Log::Error("Save file not written, the previous one stays: " + error);
}

int32_t GameData::GetUpgradeKey(std::string_view key) {
    const int32_t* field = UpgradeField(key);
    return field ? *field : 0;
}

void GameData::AddUpgradeKey(std::string_view key, int32_t value) {
    int32_t* field = UpgradeField(key);
    if (!field) return;
    *field = static_cast<int32_t>(static_cast<uint32_t>(*field) + static_cast<uint32_t>(value));
}

std::string GameData::ReturnTime(float newTime) {
    int32_t minutes = Truncate(newTime / 60.0f);
    int32_t seconds = Truncate(std::fmod(newTime, 60.0f));
    int32_t millis = Truncate(newTime * 1000.0f) % 1000;
    return Padded(minutes, 2) + " : " + Padded(seconds, 2) + "." + Padded(millis, 3);
}

std::string GameData::ReturnIntWithCommasStringFormat(int32_t intValue) {
    int64_t v = intValue;
    std::string digits = Padded(v < 0 ? -v : v, 2);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return v < 0 ? "-" + grouped : grouped;
}

void GameData::ResetToStartValues() {
    init = true;
    build = 0;
    saveFilePath.clear();
    gameMode = GameMode::sandbox;
    gifNumber = screenshotNumber = screenshotResolution = screenShake = musicVolume = sfxVolume = 0;
    playTime = 0;
    level = coins = 0;
    weapon.reset();
    weaponProgression = 0;
    unlockWeapon = upgradePower = upgradeFireRate = upgradeOffline = 0;
    earningsTime = -1;
    weaponsUnlocked.clear();
    recordedCoins.reset();
}
