/*
 * Merges a test's changes into a base plan, writes the result as a level file in the harness's
 * data folder and loads it from there as a scene.
 */
#include "LevelPlanFixtures.h"

#include <filesystem>
#include <fstream>

namespace gametest {

platform::Json PlanWith(std::string_view base, const std::string& changes) {
    platform::Json plan = platform::Json::parse(base);
    plan.merge_patch(platform::Json::parse(changes));
    return plan;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

bool LoadPlan(GameHarness& h, const platform::Json& plan, const std::string& name) {
    const std::filesystem::path file = h.dataDir() / "levels" / (name + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadScene reads it.
    std::ofstream(file) << plan.dump();
    if (!h.LoadScene(file.string())) return false;
    h.Step(1);
    return true;
}

}  // namespace gametest
