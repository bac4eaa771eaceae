#pragma once
#include <filesystem>
#include <string>
#include <vector>

/// Draws top-down maps of levels for the gallery: floors, walls and doorways, props, the path with
/// its stops and exit, the player's start, enemies, hostages, barrels and hazards.
class LevelMap {
public:
    /// The map of the scene loaded now, as a PNG at `png`; empty on success, else what went wrong.
    static std::string DrawLoaded(const std::filesystem::path& png);

    /// Loads every level of the build list (headless, in a fresh game) and writes dir/maps/NAME.png
    /// for each. Returns the names of the maps written; failures are added to `errors`.
    static std::vector<std::string> DrawAll(const std::filesystem::path& dir, const std::filesystem::path& contentDir,
                                            std::vector<std::string>& errors);
};
