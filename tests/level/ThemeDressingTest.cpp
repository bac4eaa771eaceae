// The role props wear one look per theme and play the same in all of them.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "level/ThemeSwitcher.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderEnvironment.h"

using platform::GameObject;

namespace {

// The order is the theme number: entry i must name the child left showing when
// ThemeSwitcher::Theme is i. Docks is 3, the number the Level16 check below expects. The loop
// bound of 5 has to follow this list.
const char* const kThemes[] = {"warehouse", "rooftop", "casino", "docks", "mansion"};

}  // namespace

TEST(ThemeDressing, EachRolePropShowsTheLookOfTheCurrentThemeOnlyAndKeepsItsCollider) {
    gametest::GameHarness h;
    ASSERT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("path/empty.json").string()));
    h.Step(1);
    for (const char* prop :
         {"level-crate", "level-pallet", "level-pillar", "level-shelf", "level-forklift", "level-light"}) {
        // Starts empty for each prop, so a mesh may not repeat between themes of one prop, though
        // two props may share one. insert().second is false on a repeat.
        std::set<const platform::Mesh*> meshes;
        for (int theme = 0; theme < 5; ++theme) {
            // Set before the copy is made and stepped, since the look is chosen from the theme in
            // force at that time.
            ThemeSwitcher::Theme = theme;
            GameObject* original = platform::Content::Template(prop);
            ASSERT_NE(original, nullptr) << prop;
            GameObject* copy = platform::Instantiate(*original, glm::vec3(0), glm::quat(1, 0, 0, 0));
            copy->SetActive(true);
            h.Step(1);
            const auto& looks = copy->transform().children();
            // Exactly one child may remain after the step; the looks of the other themes must be
            // gone, not merely hidden.
            ASSERT_EQ(looks.size(), 1u) << prop << " in " << kThemes[theme];
            EXPECT_EQ(looks[0]->gameObject().name, kThemes[theme]) << prop;
            EXPECT_TRUE(looks[0]->gameObject().activeInHierarchy()) << prop;
            auto* filter = looks[0]->gameObject().GetComponent<platform::MeshFilter>();
            ASSERT_NE(filter, nullptr) << prop;
            EXPECT_TRUE(meshes.insert(filter->sharedMesh()).second) << prop << ": each theme has a mesh of its own";
            // The light is the one prop expected to have no box collider; the others must keep
            // theirs in every theme.
            EXPECT_EQ(copy->GetComponent<platform::BoxCollider>() != nullptr, std::string(prop) != "level-light")
                << prop;
            platform::DestroyImmediate(copy);
        }
    }
    // Theme is static and outlives the harness, so without this later tests would start in theme
    // 4.
    ThemeSwitcher::Theme = 0;
}

TEST(ThemeDressing, ALevelOnItsOwnIsLitAndFoggedInItsPlansTheme) {
    gametest::GameHarness h;
    // Level16 has to come last: the fog check after the loop reads the environment that the final
    // load left behind.
    for (const char* level : {"Level01", "Level16"}) {
        ASSERT_TRUE(h.LoadScene(level)) << level;
        h.Step(2);
        const platform::RenderEnvironment& env = platform::GetRenderEnvironment();
        ASSERT_TRUE(env.fogEnd) << level;
        EXPECT_EQ(ThemeSwitcher::Theme, std::string(level) == "Level16" ? 3 : 0) << level;
    }
    EXPECT_LT(*platform::GetRenderEnvironment().fogEnd, 200) << "the docks are the foggy ones";
}
