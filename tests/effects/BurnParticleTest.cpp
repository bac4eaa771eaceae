/*
 * Tests the burn mark left on a surface: its easing function, the check it makes on waking, and
 * its colours until it removes itself. The BurnMarks fixture loads a small scene, and Mark()
 * clones the template while inactive, prepares it and wakes it, at which point a badly placed copy
 * is destroyed. Survival is read through the returned Ref, which turns false once the object is
 * gone. Timing tests step the harness at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "effects/BurnParticle.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

// The curve is quadratic at both ends. At 0.25 s a quarter of the duration has passed, 2 x 0.25 x
// 0.25 = 0.125 of the way, so the value is 0.875. Before the delay it holds the start value, and
// after the end it holds the target.
TEST(BurnParticleTween, EasesInAndOutAfterItsDelay) {
    struct Case {
        float time, expected;
    };
    // From 1 to 0, starting at 0.2 s, lasting 0.2 s.
    const Case cases[] = {{0, 1}, {0.2f, 1}, {0.25f, 0.875f}, {0.3f, 0.5f}, {0.35f, 0.125f}, {0.4f, 0}, {3, 0}};
    for (const Case& c : cases) EXPECT_NEAR(BurnParticle::Tween(1, 0, c.time, 0.2f, 0.2f), c.expected, 1e-5f) << c.time;
}

/// A board with a mesh collider and a plain box beside it, both 0.2 thick, front faces at z = 4.9.
class BurnMarks : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test looks for "Board" in
        // a scene that did not load.
        ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("fx/burns.json").string()));
        h.Step();
    }

    /// A copy of the burn-mark template under `parent` (none: at the root) at `at`, woken.
    platform::Ref<GameObject> Mark(const char* parent, glm::vec3 at, bool withRenderer = true, bool original = false) {
        GameObject* tmpl = platform::Content::Template("burn");
        EXPECT_NE(tmpl, nullptr);
        platform::Transform* under = parent ? &GameObject::Find(parent)->transform() : nullptr;
        // Cloned inactive because the surface check runs on waking. The position, the renderer and
        // the original id must all be in place before SetActive(true).
        GameObject* mark = platform::CloneInactive(*tmpl, under, GameObject::Find("Board")->scene());
        mark->transform().SetPosition(at);
        if (!withRenderer) platform::DestroyImmediate(mark->GetComponent<platform::Renderer>());
        // A mark whose originalId is its own instance id counts as the original and is exempt from
        // the surface check.
        if (original) mark->GetComponent<BurnParticle>()->originalId = BurnParticle::InstanceId(*mark);
        // Taken before it wakes: a copy off its surface is gone when SetActive returns.
        platform::Ref<GameObject> ref(mark);
        mark->SetActive(true);
        return ref;
    }

    // Reads the colour from the renderer's property block, where the mark writes it for itself
    // alone, rather than from a material that others may share.
    static platform::Color Colour(const GameObject& mark, const char* property) {
        platform::MaterialPropertyBlock block;
        mark.GetComponent<platform::Renderer>()->GetPropertyBlock(block);
        return block.GetColor(property);
    }

    GameHarness h;
};

TEST_F(BurnMarks, ACopyLivesOnlyOnItsParentsMeshSurface) {
    struct Case {
        const char* name;
        const char* parent;
        glm::vec3 at;
        bool original, lives;
    };
    // With the front face at z = 4.9, a gap of 0.02 is accepted and one of 0.05 is not. The rows
    // for the plain box and the missing parent keep the good z of 4.88, so it is not the distance
    // that rules them out.
    const Case cases[] = {
        {"on the board", "Board", {0.5f, 2.5f, 4.88f}, false, true},
        {"just off the board", "Board", {0.5f, 2.5f, 4.85f}, false, false},
        {"a hand away", "Board", {0.5f, 2.5f, 4.0f}, false, false},
        {"on a box without a mesh collider", "Plain", {10, 2, 4.88f}, false, false},
        {"without a parent", nullptr, {0.5f, 2.5f, 4.88f}, false, false},
        {"the original, anywhere", nullptr, {0, 9, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Ref<GameObject> mark = Mark(c.parent, c.at, true, c.original);
        EXPECT_EQ(static_cast<bool>(mark), c.lives);  // gone within the wake itself
        if (!c.lives) continue;
        EXPECT_EQ(Colour(*mark, "_BaseColor"), platform::Color(1, 0, 0, 1));
        EXPECT_EQ(Colour(*mark, "_EmissionColor"), platform::Color(1, 0, 0, 1));
    }
}

TEST_F(BurnMarks, GlowsRedDarkensToBlackFadesOutAndGoesAfterTwoSeconds) {
    platform::Ref<GameObject> mark = Mark("Board", {0.5f, 2.5f, 4.88f});
    ASSERT_TRUE(mark);
    // Red goes from 1 to 0 between 0.2 s and 0.4 s, alpha between 1 s and 2 s, on the same curve.
    // Frame 105 is 1.75 s: a quarter of the fade remains, and 2 x 0.25 x 0.25 = 0.125.
    const struct {
        int frame;  // t = frame / 60
        float red, alpha;
    } rows[] = {{6, 1, 1}, {12, 1, 1}, {18, 0.5f, 1}, {24, 0, 1}, {60, 0, 1}, {90, 0, 0.5f}, {105, 0, 0.125f}};
    // Stops one frame short of 2 s, which is frame 120. The three frames after the loop pass that
    // point without depending on the exact frame of removal.
    for (int frame = 1; frame <= 119; ++frame) {
        h.Step();
        for (const auto& r : rows) {
            if (r.frame != frame) continue;
            SCOPED_TRACE(frame);
            for (const char* property : {"_BaseColor", "_EmissionColor"}) {
                platform::Color c = Colour(*mark, property);
                EXPECT_NEAR(c.r, r.red, 1e-3f) << property;
                EXPECT_NEAR(c.a, r.alpha, 1e-3f) << property;
                EXPECT_EQ(c.g, 0);
                EXPECT_EQ(c.b, 0);
            }
        }
    }
    EXPECT_TRUE(mark);
    h.Step(3);
    EXPECT_FALSE(mark);
}

TEST_F(BurnMarks, AMarkWithoutARendererIsNeverCheckedButStillGoes) {
    // Without a parent this mark would be destroyed on waking if it were checked, so being alive
    // here shows the check was skipped. The two-second life still applies: there at 1.9 s, gone by
    // 2.1 s.
    platform::Ref<GameObject> mark = Mark(nullptr, {0, 9, 0}, false);
    ASSERT_TRUE(mark);
    h.StepSeconds(1.9f);
    EXPECT_TRUE(mark);
    h.StepSeconds(0.2f);
    EXPECT_FALSE(mark);
}

}  // namespace
