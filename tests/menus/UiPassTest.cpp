// The UI system's passes find canvases, control tints and rectangles without walking the scene
// or recomputing: these cases pin what a player sees of that (which canvas takes a press, which
// controls look inert, sizes changed during a pass).
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

using namespace platform;
using platform::testing::Harness;

namespace {

// Without a parent the canvas is a root of its own; with one it is nested, and its sortingOrder no
// longer competes with the other roots.
GameObject* CanvasRoot(const char* name, int order, Transform* parent = nullptr) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    go->AddComponent<Canvas>()->sortingOrder = order;
    return go;
}

/// A full-window button under `parent`.
Button* Cover(const char* name, GameObject* parent) {
    // Anchors at opposite corners with a zero size delta stretch the button over its whole parent,
    // so any point inside the parent hits it.
    GameObject* go = GameObject::CreateWith<RectTransform>(name, &parent->transform());
    auto* rt = RectTransform::Of(&go->transform());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    // Added for the button to tint: the group test reads targetGraphic without ever assigning it.
    go->AddComponent<Image>();
    return go->AddComponent<Button>();
}

// Runs a frame first, so that changes made just before the call are taken in. The returned pointer
// belongs to the object's name and is good only while that object lives and keeps its name.
const char* PressedAt(Harness& h, glm::vec2 p) {
    h.Step();
    Selectable* s = UiSystem::Find()->ControlAt(p);
    return s ? s->gameObject().name.c_str() : "nothing";
}

}  // namespace

TEST(UiPasses, TheCanvasOnTopTakesThePressBySortingOrderThenHierarchy) {
    Harness h;
    GameObject* a = CanvasRoot("A", 0);
    GameObject* b = CanvasRoot("B", 0);
    Cover("InA", a);
    Cover("InB", b);
    EXPECT_STREQ(PressedAt(h, {270, 480}), "InB") << "the later root draws on top";
    // Sorting order outweighs hierarchy: B is still the later root, but -1 puts it below A's 0.
    b->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_STREQ(PressedAt(h, {270, 480}), "InA");
    a->SetActive(false);
    EXPECT_STREQ(PressedAt(h, {270, 480}), "InB") << "a hidden canvas takes nothing";
    b->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_STREQ(PressedAt(h, {270, 480}), "nothing") << "nor does a disabled one";
}

TEST(UiPasses, ACanvasBelowAnotherIsPartOfItsTreeEvenWhenThatOneIsDisabled) {
    Harness h;
    GameObject* outer = CanvasRoot("Outer", 0);
    // The 100 would beat Other's 50 if it counted, but Inner is drawn as part of Outer, whose
    // order is 0, so Other wins.
    GameObject* inner = CanvasRoot("Inner", 100, &outer->transform());
    Cover("InInner", inner);
    GameObject* other = CanvasRoot("Other", 50);
    Cover("InOther", other);
    EXPECT_STREQ(PressedAt(h, {270, 480}), "InOther") << "the inner order counts for nothing";
    // Inner's own canvas stays enabled, so finding nothing shows that the disabled ancestor alone
    // is enough to hide it.
    outer->GetComponent<Canvas>()->SetEnabled(false);
    other->SetActive(false);
    EXPECT_STREQ(PressedAt(h, {270, 480}), "nothing") << "a disabled canvas hides what is below it";
}

TEST(UiPasses, GroupsAboveTheCanvasMakeItsControlsLookInert) {
    Harness h;
    GameObject* holder = GameObject::CreateWith<RectTransform>("Holder");
    auto* group = holder->AddComponent<CanvasGroup>();
    // The group sits on the canvas's parent, so its setting has to carry across the canvas
    // boundary to reach the button.
    group->interactable = false;
    GameObject* canvas = CanvasRoot("Canvas", 0, &holder->transform());
    Button* button = Cover("Button", canvas);
    h.Step();
    EXPECT_EQ(button->targetGraphic->controlTint(), button->disabledColor);
    group->interactable = true;
    h.Step();
    EXPECT_EQ(button->targetGraphic->controlTint(), button->normalColor);
    // The group allows input again by now, so the disabled tint can only come from the button's
    // own flag.
    button->interactable = false;
    h.Step();
    EXPECT_EQ(button->targetGraphic->controlTint(), button->disabledColor);
}

TEST(UiPasses, ASizeChangedDuringAPassReachesTheElementsBelow) {
    Harness h;
    GameObject* canvas = CanvasRoot("Canvas", 0);
    GameObject* panel = GameObject::CreateWith<RectTransform>("Panel", &canvas->transform());
    auto* panelRt = RectTransform::Of(&panel->transform());
    panelRt->SetSizeDelta({400, 400});
    GameObject* child = GameObject::CreateWith<RectTransform>("Child", &panel->transform());
    auto* childRt = RectTransform::Of(&child->transform());
    // Stretched to the panel with no margin, the child must always have exactly the panel's size.
    childRt->SetAnchorMin({0, 0});
    childRt->SetAnchorMax({1, 1});
    childRt->SetSizeDelta({0, 0});
    h.Step();
    // Stays in scope to the end of the test, so both reads below fall within one pass. The first
    // read may be remembered, and resizing the panel must make the child's rectangle be worked out
    // afresh: 400 by 400 becomes 600 by 200.
    RectTransform::LayoutPass pass;
    EXPECT_EQ(childRt->rect().size(), glm::vec2(400, 400));
    panelRt->SetSizeDelta({600, 200});
    EXPECT_EQ(childRt->rect().size(), glm::vec2(600, 200));
}
