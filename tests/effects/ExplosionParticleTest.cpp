/*
 * Checks the easing function of the explosion puff on its own, then follows one puff from waking
 * to removal. The fixture clones an inactive puff from a template, and Wake activates it, so a
 * test can change the object first. Colours and rim strength are read back from the renderer's
 * property block, size and position from the transform. The expected values are tied to frames of
 * 1/60 s, so the tests step frame by frame and compare at chosen ones.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "GameHarness.h"
#include "effects/ExplosionParticle.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

using gametest::GameHarness;
using platform::Color;
using platform::GameObject;

namespace {

// The arguments are from, to, time, start, duration and type. At 2 s the progress is (2 - 1) / 2 =
// 0.5: "in" squares it to 0.25 and gives 12.5, "out" gives 1 - 0.25 = 0.75 and 17.5. "inout" at
// 1.5 s has progress 0.25 and gives 2 * 0.0625 = 0.125, so 11.25. An unknown type, even "In" with
// a capital, runs linearly: progress 0.3 gives 13. Times outside the span hold the nearer end
// value.
TEST(ExplosionParticleTween, EasesByTypeAndHoldsBeforeTheDelay) {
    struct Case {
        const char* type;
        float time, expected;
    };
    // From 10 to 20, starting at 1 s, lasting 2 s.
    const Case cases[] = {
        {"in", 2, 12.5f}, {"out", 2, 17.5f}, {"inout", 1.5f, 11.25f}, {"inout", 2.5f, 18.75f}, {"l", 1.6f, 13},
        {"", 1.6f, 13},   {"In", 1.6f, 13},  {"in", 0.5f, 10},        {"out", 1, 10},          {"inout", 9, 20},
        {"l", 3, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.type << "\" at " << c.time);
        EXPECT_NEAR(ExplosionParticle::Tween(10, 20, c.time, 1, 2, c.type), c.expected, 1e-4f);
    }
}

class Puff : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("fx/burns.json").string()));
        GameObject* tmpl = platform::Content::Template("puff");
        ASSERT_NE(tmpl, nullptr);
        // The clone has to stay inactive until it is placed, because waking shifts the puff from
        // the position it finds.
        object = platform::CloneInactive(*tmpl, nullptr, GameObject::Find("Board")->scene());
        object->transform().SetPosition(start);
    }

    ExplosionParticle* Wake(bool withRenderer = true) {
        // The renderer is removed at once and before activation, so the puff wakes without one.
        // Block must not be used after this, since it reads through the renderer.
        if (!withRenderer) platform::DestroyImmediate(object->GetComponent<platform::Renderer>());
        object->SetActive(true);
        return object->GetComponent<ExplosionParticle>();
    }

    platform::MaterialPropertyBlock Block() const {
        platform::MaterialPropertyBlock block;
        object->GetComponent<platform::Renderer>()->GetPropertyBlock(block);
        return block;
    }

    // Alpha is not compared, and the tolerance is wide enough for the rounded table values.
    static void ExpectRgb(const Color& actual, const Color& expected, const char* what) {
        EXPECT_NEAR(actual.r, expected.r, 2e-3f) << what;
        EXPECT_NEAR(actual.g, expected.g, 2e-3f) << what;
        EXPECT_NEAR(actual.b, expected.b, 2e-3f) << what;
    }

    GameHarness h;
    GameObject* object = nullptr;
    const glm::vec3 start{3, 2, 1};
};

TEST_F(Puff, WakesDarkWithAWhiteRimAtARandomSizeAndTurn) {
    ExplosionParticle* p = Wake();
    const platform::MaterialPropertyBlock block = Block();
    ExpectRgb(block.GetColor("_DiffColor"), Color::black(), "base");
    ExpectRgb(block.GetColor("_EmissionColor"), Color::black(), "glow");
    ExpectRgb(block.GetColor("_FresnelColor"), Color::white(), "rim");
    EXPECT_FLOAT_EQ(block.GetFloat("_FresnelStrength"), 0.2f);
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis draws its own factor between 1 and 1.3, so a scale lies between 2.4 and 3.12.
        // The transform shows 1.5 times that on waking, before any step has run.
        EXPECT_GE(p->scale[axis], 2.4f - 1e-5f);
        EXPECT_LE(p->scale[axis], 2.4f * 1.3f + 1e-5f);
        EXPECT_NEAR(object->transform().localScale()[axis], 1.5f * p->scale[axis], 1e-5f);
    }
    EXPECT_NEAR(glm::length(p->direction), 1, 1e-5f);
    // Waking already moves the puff 0.7 along its direction, which is why the fixture's start
    // position is the reference here.
    EXPECT_NEAR(glm::distance(object->transform().position(), start + 0.7f * p->direction), 0, 1e-5f);
    EXPECT_EQ(p->col, Color(0, 0, 0, 0));
}

TEST_F(Puff, GlowsWhiteTurnsThroughYellowOrangeAndRedToBlackAndShrinksAway) {
    ExplosionParticle* p = Wake();
    struct Row {
        int frame;  // t = frame / 60
        const char* property;
        Color expected;
    };
    // The glow trails the rim: it has at frames 15 and 21 the colours the rim had at 9 and 15. The
    // base eases to 0.34 grey from 0.4 s to 0.6 s: at frame 33 the progress is 0.15 / 0.2 = 0.75,
    // eased to 1 - 2 * 0.25² = 0.875, and 0.875 * 0.34 = 0.2975.
    const Row colours[] = {
        {1, "_EmissionColor", {0, 0, 0}},
        {1, "_FresnelColor", {1, 1, 1}},
        {3, "_EmissionColor", {1, 1, 1}},
        {3, "_FresnelColor", {1, 1, 0.625f}},
        {9, "_EmissionColor", {1, 1, 0.5f}},
        {9, "_FresnelColor", {1, 0.775f, 0}},
        {15, "_EmissionColor", {1, 0.775f, 0}},
        {15, "_FresnelColor", {1, 0.385f, 0}},
        {21, "_EmissionColor", {1, 0.385f, 0}},
        {21, "_FresnelColor", {0.5f, 0.11f, 0}},
        {27, "_EmissionColor", {0.75f, 0.165f, 0}},
        {27, "_FresnelColor", {1 / 6.0f, 0.22f / 6, 0}},  // held from the last frame before 0.4 s
        {30, "_DiffColor", {0.17f, 0.17f, 0.17f}},        // halfway at once: its tween began at 0.4 s
        {33, "_EmissionColor", {0.25f, 0.055f, 0}},
        {33, "_DiffColor", {0.2975f, 0.2975f, 0.2975f}},
        {45, "_DiffColor", {0.33528f, 0.33528f, 0.33528f}},  // held from the last frame before 0.6 s
        {45, "_EmissionColor", {1 / 12.0f, 0.22f / 12, 0}},
    };
    // Strength climbs with the square of the progress: 1 + 0.5² = 1.25 at frame 27. The last two
    // rows are equal because it no longer changes by then.
    const struct {
        int frame;
        float strength;
    } strengths[] = {{1, 0.2f}, {3, 1}, {21, 1}, {27, 1.25f}, {33, 1 + 25 / 36.0f}, {45, 1 + 25 / 36.0f}};
    // Factors are relative to the random scale, so the draw cancels out. Frame 3 is an "out" ease
    // at progress 0.375: 1.5 + 0.7 * (1 - 0.625²) is about 1.93. Frames 9 and 33 are an "inout"
    // ease at 0.1 and 0.9, and the last two an "in" ease at 0.3 and 29/30.
    const struct {
        int frame;
        float factor;
    } sizes[] = {{1, 1.5f},
                 {3, 1.5f + 0.7f * (1 - 0.625f * 0.625f)},
                 {9, 2.2f - 1.2f * 0.02f},
                 {33, 2.2f - 1.2f * 0.98f},
                 {45, 1 - 0.999f * 0.09f},
                 {65, 1 - 0.999f * (29 / 30.0f) * (29 / 30.0f)}};

    for (int frame = 1; frame <= 65; ++frame) {
        h.Step();
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", t " << p->totalTime);
        const platform::MaterialPropertyBlock block = Block();
        for (const Row& r : colours) {
            if (r.frame == frame) ExpectRgb(block.GetColor(r.property), r.expected, r.property);
        }
        for (const auto& s : strengths) {
            if (s.frame != frame) continue;
            EXPECT_NEAR(block.GetFloat("_FresnelStrength"), s.strength, 1e-3f);
        }
        for (const auto& s : sizes) {
            if (s.frame != frame) continue;
            EXPECT_NEAR(object->transform().localScale().x / p->scale.x, s.factor, 1e-3f);
        }
        if (frame < 30) ExpectRgb(block.GetColor("_DiffColor"), Color::black(), "base before 0.5 s");
    }
    // Frame 65 is 1.083 s, just before the shrinking ends at 1.1 s. Two more steps pass that point
    // and leave time for the removal.
    EXPECT_FALSE(object->destroyQueued());
    h.Step(2);
    EXPECT_EQ(GameObject::FindObjectOfType<ExplosionParticle>(), nullptr);
}

TEST_F(Puff, SlowsByElevenPercentEachSixtiethAndDriftsUp) {
    ExplosionParticle* p = Wake();
    // Speed, direction and position are kept from before the step, because the frame moves by the
    // old speed and direction. The slowing to 0.89 and the wander show up in the next move.
    const float speed = p->speed;
    const glm::vec3 dir = p->direction;
    const glm::vec3 at = object->transform().position();
    h.Step();
    EXPECT_NEAR(p->speed, 0.89f * speed, 1e-5f);
    EXPECT_NEAR(glm::distance(object->transform().position(), at + speed * dir + glm::vec3(0, 0.02f, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(p->direction), 1, 1e-5f);
    EXPECT_LT(glm::distance(p->direction, dir), 0.2f);  // wanders a little
}

TEST_F(Puff, WithoutARendererItStillMovesAndLeaves) {
    ExplosionParticle* p = Wake(false);
    const glm::vec3 at = object->transform().position();
    h.Step();
    EXPECT_GT(glm::distance(object->transform().position(), at), 0.1f);
    EXPECT_NEAR(object->transform().localScale().x, 1.5f * p->scale.x, 1e-5f);  // no size steps
    // With the first step this makes about 1.22 s, past the 1.1 s lifetime, so the puff must end
    // without a renderer too.
    h.StepSeconds(1.2f);
    EXPECT_EQ(GameObject::FindObjectOfType<ExplosionParticle>(), nullptr);
}

}  // namespace
