// The main menu over each level's opening view, as the player sees it before the first tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "GameHarness.h"
#include "devtools/ScreenGallery.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using platform::GameObject;
using platform::UiRect;

namespace {

// Where an enemy's body falls on the screen, in window pixels: the box round its bones (every
// part of the rig), grown by a fifth of its height for the flesh and the hat round them. Empty
// (min > max) behind the camera.
UiRect OnScreen(GameObject& enemy, const platform::Camera& cam) {
    UiRect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (platform::Transform* t : enemy.GetComponentsInChildren<platform::Transform>()) {
        glm::vec3 s = cam.WorldToScreenPoint(t->position());
        if (s.z <= 0) continue;
        box.min = glm::min(box.min, glm::vec2(s));
        box.max = glm::max(box.max, glm::vec2(s));
    }
    if (box.min.x > box.max.x) return box;
    const float grow = box.size().y * 0.2f;
    return {box.min - glm::vec2(grow), box.max + glm::vec2(grow)};
}

// The drawn text of a label, centred in its box.
UiRect Drawn(const std::string& path) {
    GameObject* go = GameObject::FindByPath(path);
    auto* text = go ? go->GetComponent<platform::Text>() : nullptr;
    if (!text) return {};
    UiRect box = text->rectTransform()->ScreenRect();
    glm::vec2 scale = box.size() / text->rectTransform()->rect().size();
    glm::vec2 half = text->renderedSize() * scale * 0.5f;
    return {box.center() - half, box.center() + half};
}

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

TEST(MenuOverLevel, TheTitleStaysOffEveryEnemyOfTheOpeningView) {
    gametest::GameHarness h;
    const size_t levels = platform::BuildSettings::Current().scenes.size();
    ASSERT_GT(levels, 1u);
    for (size_t index = 1; index < levels; ++index) {
        SCOPED_TRACE("build index " + std::to_string(index));
        const auto file = h.dataDir() / "menu-over-level.json";
        std::ofstream(file) << MenuSceneOverLevel(index);
        ASSERT_TRUE(h.LoadScene(file.string()));
        h.StepSeconds(0.5f);
        const platform::Camera* cam = platform::Camera::main();
        ASSERT_NE(cam, nullptr);
        const UiRect title = Drawn("MainMenu/Title"), tagline = Drawn("MainMenu/Tagline");
        for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy")) {
            UiRect e = OnScreen(*enemy, *cam);
            EXPECT_FALSE(Overlap(e, title)) << enemy->name << " under the title";
            EXPECT_FALSE(Overlap(e, tagline)) << enemy->name << " under the tagline";
        }
    }
}
