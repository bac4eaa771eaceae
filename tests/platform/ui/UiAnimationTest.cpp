/*
 * Loads a fixture scene, steps simulated time and checks that one clip drives a group's alpha and
 * a single channel of a label's colour at the same pace. The objects are looked up only once the
 * scene has loaded, and each check relies on the time added up by the steps before it.
 */
#include <gtest/gtest.h>

#include "platform/testing/Harness.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

using namespace platform;
using platform::testing::Harness;
using platform::testing::HarnessOptions;

// Clips fade a group and tint a text through the "alpha" and "color" property groups.
TEST(UiAnimation, AClipFadesAGroupAndTintsAText) {
    HarnessOptions o;
    o.contentDir = Harness::Fixture("ui/anim-content");
    Harness h(o);
    ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
    ASSERT_TRUE(h.LoadScene("fade"));
    auto* group = GameObject::Find("Canvas/Panel")->GetComponent<CanvasGroup>();
    auto* label = GameObject::Find("Canvas/Panel/Label")->GetComponent<Text>();
    h.Step();
    EXPECT_LT(group->alpha, 0.1f);
    h.StepSeconds(0.5f);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    EXPECT_NEAR(label->color.g, 0.5f, 0.05f);
    EXPECT_EQ(label->color.r, 1.0f) << "only the animated channel changes";
    h.StepSeconds(1.0f);
    EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);
}
