#pragma once
// Small level plans written inline by the level tests: a base plan with a test's changes merged
// in, the lines a plan check reports, and a plan built and loaded as the scene a player would get.
#include <string>
#include <string_view>
#include <vector>

#include "GameHarness.h"
#include "platform/core/Json.h"

namespace gametest {

/// One room of 3 by 3 cells (walls at x and z = -24 and 24) around a stop at the origin looking
/// along +z at one enemy; tests merge their own changes over it with PlanWith.
inline constexpr std::string_view kOneStopPlan = R"({
        "rooms": [[-1, 1, -1, 1]],
        "start": [0, -12],
        "path": [
            {"walk": "Path", "at": [0, -8]},
            {"stop": "Stop1", "at": [0, 0], "facing": 0, "enemies": [[0, 16]]},
            {"exit": [16, 16]}
        ]
    })";

/// `base` (a plan's JSON) with `changes` merged over it as a JSON merge patch: an object's keys
/// replace the base's, a null removes one.
platform::Json PlanWith(std::string_view base, const std::string& changes);

/// Findings or errors one to a line, so a failing test prints them as the tool would.
std::string Lines(const std::vector<std::string>& lines);

/// Writes `plan` as levels/NAME.json under the harness's data folder, loads it as the scene and
/// lets one frame run so every object has woken. False when the scene does not load.
bool LoadPlan(GameHarness& h, const platform::Json& plan, const std::string& name);

}  // namespace gametest
