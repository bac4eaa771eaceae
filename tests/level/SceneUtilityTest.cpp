/*
 * Checks three small scene components: one that keeps its object through a scene load, one that
 * switches off a renderer, and the overlay that plays transition animations. Each test builds its
 * own harness, then either creates bare objects by hand or loads a scene that already holds the
 * component. Effects that need a frame are read only after the harness has stepped.
 */
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "flow/GameController.h"
#include "level/DisableRenderer.h"
#include "level/DontDestroy.h"
#include "level/TransitionController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/CanvasGroup.h"

using gametest::GameHarness;
using platform::GameObject;
using platform::Ref;

// The component sits on the child alone, yet the path Root/Child must still resolve after the
// load, so the parent has to be kept as well. Other has no such component and shows that the load
// really does clear ordinary objects.
TEST(DontDestroyTest, TheObjectAndItsRootSurviveASceneLoad) {
    GameHarness h;
    ASSERT_TRUE(h.LoadScene("Level01"));
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", &root->transform());
    child->AddComponent<DontDestroy>();
    Ref<GameObject> other(GameObject::Create("Other"));
    ASSERT_TRUE(h.LoadScene("Level02"));
    EXPECT_NE(GameObject::Find("Root/Child"), nullptr);
    EXPECT_FALSE(other);
}

// Covers a mesh renderer, a skinned renderer and an object with no renderer at all. The bare
// object has no check of its own: it only has to get through the step without trouble.
TEST(DisableRendererTest, TheMeshRendererIsHiddenElseAnyRenderer) {
    GameHarness h;
    GameObject* mesh = GameObject::Create("Mesh");
    mesh->AddComponent<platform::MeshFilter>();
    auto* meshRenderer = mesh->AddComponent<platform::MeshRenderer>();
    mesh->AddComponent<DisableRenderer>();
    GameObject* skinned = GameObject::Create("Skinned");
    auto* skinnedRenderer = skinned->AddComponent<platform::SkinnedMeshRenderer>();
    skinned->AddComponent<DisableRenderer>();
    GameObject* bare = GameObject::Create("Bare");
    bare->AddComponent<DisableRenderer>();
    h.Step(1);
    EXPECT_FALSE(meshRenderer->enabled());
    EXPECT_FALSE(skinnedRenderer->enabled());
    EXPECT_TRUE(mesh->activeSelf()) << "only the renderer goes, the object stays";
}

TEST(TransitionControllerTest, TheOverlayPlaysItsInAndOutAnimations) {
    GameHarness h;
    ASSERT_TRUE(h.LoadScene("Init"));
    h.Step(1);
    GameObject* overlay = GameObject::Find("Transition/TransitionOverlay");
    ASSERT_NE(overlay, nullptr);
    auto* transition = overlay->GetComponent<TransitionController>();
    auto* animator = overlay->GetComponent<platform::Animator>();
    auto* group = overlay->GetComponent<platform::CanvasGroup>();
    // One assertion covers all three pointers, as everything after it dereferences them.
    ASSERT_TRUE(transition && animator && group);
    EXPECT_TRUE(transition->initialized);
    EXPECT_EQ(transition->numberOfTransitions, 1);
    EXPECT_FLOAT_EQ(group->alpha, 0) << "hidden until asked";

    transition->ChooseRandomTransitionIn();
    // With numberOfTransitions at 1, the only index a random pick can give is 0, which makes the
    // result predictable.
    EXPECT_EQ(animator->GetInteger("Transition"), 0) << "one variant: always 0";
    // Half a second has to be enough for the animator to reach its state and for alpha to arrive
    // at its end value, in both directions.
    h.StepSeconds(0.5f);
    EXPECT_TRUE(animator->IsInState("In"));
    EXPECT_FLOAT_EQ(group->alpha, 1);

    transition->ChooseRandomTransitionOut();
    h.StepSeconds(0.5f);
    EXPECT_TRUE(animator->IsInState("Out"));
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(h.Logged("", platform::LogType::Warning));
}

TEST(TransitionControllerTest, TheControllerHandsTheOverlayOut) {
    GameHarness h;
    ASSERT_TRUE(h.LoadScene("Init"));
    h.Step(1);
    ASSERT_TRUE(GameController::instance);
    EXPECT_EQ(GameController::instance->GetTransitionController(),
              GameObject::Find("Transition/TransitionOverlay")->GetComponent<TransitionController>());
}

// The object carries nothing but the controller. Getting as far as the log check shows that the
// call returns rather than crashing on the absent animator.
TEST(TransitionControllerTest, WithoutAnAnimatorItSaysSoAndGoesOn) {
    GameHarness h;
    GameObject* go = GameObject::Create("Overlay");
    auto* transition = go->AddComponent<TransitionController>();
    transition->ChooseRandomTransitionIn();
    EXPECT_TRUE(h.Logged("no animator to play", platform::LogType::Error));
}
