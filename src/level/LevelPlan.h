#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Json.h"

/// A level written as a plan (content/levels/NAME.json): rooms of floor cells, doorways, props by
/// role, the path with its stops and their characters. The game builds the scene from it when the
/// level loads; docs/levels.md describes the fields.
class LevelPlan {
public:
    /// Floor cells are squares of this size; cell (i, j) is centred at (kCell i, 0, kCell j).
    static constexpr float kCell = 16;

    /// Writes the scene document of the plan `doc` (read from `file`) into `scene`. A plan that
    /// names a "base" takes the base plan's fields and replaces the ones it writes. False after
    /// adding errors "FILE: /json/path: what is wrong" (bad fields, unknown templates or roles, a
    /// path without an exit, an enemy its stop cannot see, a character in a wall).
    static bool Expand(const platform::Json& doc, const std::filesystem::path& file, platform::Json& scene,
                       std::vector<std::string>& errors);

    /// The campaign's rules that a plan may break and still load, one finding per break
    /// "FILE: /json/path: what is wrong": 2 to 5 stops; every barrel near two enemies of a stop that
    /// sees it (`blastRadius`: how far a blast reaches); something to pin to close behind every
    /// enemy of a stop (a wall or a prop that stops nails). False, with the errors, when the plan
    /// does not even read.
    static bool Review(const platform::Json& doc, const std::filesystem::path& file, float blastRadius,
                       std::vector<std::string>& findings);
    /// Review of every plan in `levelsDir`, in name order.
    static void ReviewAll(const std::filesystem::path& levelsDir, float blastRadius,
                          std::vector<std::string>& findings);
};

/// Lets content/levels/ hold plans that scenes are built from. Idempotent.
void RegisterLevelPlans();
