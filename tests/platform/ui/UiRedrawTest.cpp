// A frame whose UI did not change hands the renderer the frame before's triangles without walking
// the tree; what changed is drawn anew. Each change below must come out exactly as a full walk
// draws it, or the screen would show a stale UI.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UiTestSupport.h"
#include "platform/core/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

using namespace platform;
using uitest::UiTest;

namespace {

// Handles to what Build makes, so that a Change can reach its target. They own nothing: once the
// Destroyed case has run, badge points at a dead object and must not be used again.
struct UiScene {
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    Image* back = nullptr;
    Image* badge = nullptr;
    Image* gauge = nullptr;
    Text* label = nullptr;
    Button* button = nullptr;
    Image* buttonImage = nullptr;
    CanvasGroup* group = nullptr;
    Sprite* round = nullptr;
    Sprite* square = nullptr;
};

// One case of the parameterised test. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores; apply edits the settled scene in place.
struct Change {
    const char* name;
    std::function<void(UiScene&)> apply;
};

RectTransform& RectOf(GameObject* go) { return *RectTransform::Of(&go->transform()); }

// Compares exactly, with no tolerance: a reused triangle and a freshly walked one come from the
// same inputs, so even a tiny difference counts as a difference.
bool SameVertex(const UiVertex& a, const UiVertex& b) {
    return a.position == b.position && a.uv == b.uv && a.color == b.color;
}

::testing::AssertionResult SameCalls(const std::vector<uitest::FakeDrawCall>& a,
                                     const std::vector<uitest::FakeDrawCall>& b) {
    // Sizes are compared before contents, here and for the vertices of each draw, so the loops can
    // index both lists without running past the shorter one.
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " draws against " << b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].texture != b[i].texture) return ::testing::AssertionFailure() << "draw " << i << ": other texture";
        if (a[i].vertices.size() != b[i].vertices.size())
            return ::testing::AssertionFailure()
                   << "draw " << i << ": " << a[i].vertices.size() << " vertices against " << b[i].vertices.size();
        for (size_t v = 0; v < a[i].vertices.size(); ++v)
            if (!SameVertex(a[i].vertices[v], b[i].vertices[v]))
                return ::testing::AssertionFailure() << "draw " << i << ", vertex " << v << " differs";
    }
    return ::testing::AssertionSuccess();
}

// The sprite is registered in the process-wide AssetRegistry, which TearDown empties so that no
// sprite carries over into the next test.
Sprite* AddSprite(const char* name, SpriteShape shape) {
    ShapeDesc d;
    d.shape = shape;
    d.size = {32, 32};
    d.radius = 8;
    return AssetRegistry::Get().Add(name, GenerateSprite(d));
}

class UiRedraw : public UiTest, public ::testing::WithParamInterface<Change> {
protected:
    void TearDown() override {
        // The base teardown runs first, while the sprites that the scene's images point to are
        // still registered.
        UiTest::TearDown();
        AssetRegistry::Get().Clear();
    }

    // Makes five graphics: the panel's own image and, below it, the badge, gauge, label and button
    // image. All sit under one CanvasGroup, so a change to the panel or group can reach every one
    // of them. The counts in the tests depend on this number.
    UiScene Build() {
        UiScene s;
        s.round = AddSprite("round", SpriteShape::Circle);
        s.square = AddSprite("square", SpriteShape::RoundedRect);
        s.canvas = MakeCanvas();
        s.panel = MakeElement("Panel", s.canvas, {0.5f, 0.5f}, {0, 0}, {600, 800});
        s.group = s.panel->AddComponent<CanvasGroup>();
        // Starting at half leaves both group cases visible: GroupAlpha goes down to 0.25, and
        // GroupOff takes the fading away. From 1, switching the group off would change no alpha.
        s.group->alpha = 0.5f;
        s.back = s.panel->AddComponent<Image>();
        s.back->color = Color(0.2f, 0.3f, 0.4f, 1);
        // The anchors below span the panel's full width and its lowest fifth, so this child
        // depends on the panel's size: the band is 600x160 in the 600x800 panel and 700x100 once
        // ParentResized makes it 700x500.
        GameObject* stretched = MakeElement("Stretched", s.panel, {0.5f, 0.5f}, {0, 0}, {0, 0});
        Rect(stretched).SetAnchorMin({0, 0});
        Rect(stretched).SetAnchorMax({1, 0.2f});
        s.badge = stretched->AddComponent<Image>();
        s.badge->sprite = s.round;
        s.gauge = MakeElement("Gauge", s.panel, {0.5f, 0.5f}, {0, 200}, {300, 40})->AddComponent<Image>();
        s.gauge->type = ImageType::Filled;
        // Half full, so that Fill's step to 0.8 has something to add.
        s.gauge->fillAmount = 0.5f;
        s.label = MakeElement("Label", s.panel, {0.5f, 0.5f}, {0, -100}, {400, 80})->AddComponent<Text>();
        s.label->text = "Coins 100";
        GameObject* button = MakeElement("Button", s.panel, {0.5f, 0}, {0, 200}, {300, 120});
        s.buttonImage = button->AddComponent<Image>();
        s.button = button->AddComponent<Button>();
        return s;
    }

    /// Draws a few frames, so that the last ones are repeats.
    void Settle() {
        for (int i = 0; i < 3; ++i) Frame();
    }

    /// What a walk of the whole tree draws now.
    std::vector<uitest::FakeDrawCall> FullWalk() {
        // Makes the next frame treat the tree as changed, so nothing is reused. That frame
        // replaces draw.calls, so a caller who wants to compare an earlier frame must have copied
        // its calls beforehand.
        UiSystem::MarkChanged();
        Frame();
        return draw.calls;
    }
};

}  // namespace

TEST_F(UiRedraw, AFrameThatChangesNothingDrawsNothingAnewAndTheSameTriangles) {
    Build();
    Settle();
    const auto before = draw.calls;
    Frame();
    // Nothing is redrawn, yet the frame still reports all five graphics, since the reused
    // triangles count as drawn.
    EXPECT_EQ(ui().lastFrame().redrawn, 0);
    EXPECT_EQ(ui().lastFrame().graphics, 5);
    EXPECT_TRUE(SameCalls(draw.calls, before));
    // Matching the previous frame alone would also pass if both were stale; the full walk rules
    // that out.
    EXPECT_TRUE(SameCalls(FullWalk(), before));
}

TEST_F(UiRedraw, AMoveDrawsAnewOnlyWhatMoved) {
    UiScene s = Build();
    Settle();
    // The label has no children, so exactly one graphic is redrawn.
    s.label->transform().SetLocalPosition({10, -90, 0});
    Frame();
    EXPECT_EQ(ui().lastFrame().redrawn, 1);
    const auto moved = draw.calls;
    s.panel->transform().SetLocalPosition({0, 40, 0});
    Frame();
    EXPECT_EQ(ui().lastFrame().redrawn, 5) << "the panel and the four graphics below it";
    const auto panelMoved = draw.calls;
    // Guards the comparison after it: had the panel's move not shown at all, a match with the full
    // walk would prove little about redrawing.
    EXPECT_FALSE(SameCalls(panelMoved, moved));
    EXPECT_TRUE(SameCalls(panelMoved, FullWalk()));
}

TEST_P(UiRedraw, AChangeShowsAsAFullWalkDrawsIt) {
    UiScene s = Build();
    Settle();
    const auto before = draw.calls;
    GetParam().apply(s);
    Frame();
    // A copy, because FullWalk and the last Frame both overwrite draw.calls.
    const auto after = draw.calls;
    EXPECT_FALSE(SameCalls(after, before)) << "the change shows";
    EXPECT_TRUE(SameCalls(after, FullWalk()));
    // And it keeps showing once the frames repeat again.
    Frame();
    EXPECT_TRUE(SameCalls(draw.calls, after));
}

// Each entry runs as its own test on a newly built scene, so entries cannot affect one another,
// and each must alter the picture or the first check fails. Inert and GroupInert set no property
// of a graphic, yet they too must show.
INSTANTIATE_TEST_SUITE_P(
    Changes, UiRedraw,
    ::testing::Values(
        Change{"Colour", [](UiScene& s) { s.back->color = Color(0.9f, 0.1f, 0.1f, 1); }},
        Change{"ColourAlpha", [](UiScene& s) { s.badge->color.a = 0.5f; }},
        Change{"Fill", [](UiScene& s) { s.gauge->fillAmount = 0.8f; }},
        Change{"FillMethod", [](UiScene& s) { s.gauge->fillMethod = FillMethod::Vertical; }},
        // More triangles than before in the middle of the list: the graphics after it move along.
        Change{"MoreTriangles",
               [](UiScene& s) {
                   s.gauge->fillMethod = FillMethod::Radial360;
                   s.gauge->fillAmount = 0.9f;
               }},
        Change{"Sprite", [](UiScene& s) { s.badge->sprite = s.square; }},
        Change{"PreserveAspect", [](UiScene& s) { s.gauge->preserveAspect = true, s.gauge->sprite = s.round; }},
        Change{"Text", [](UiScene& s) { s.label->text = "Coins 100 and a great many more"; }},
        Change{"FontSize", [](UiScene& s) { s.label->fontSize = 60; }},
        Change{"Alignment", [](UiScene& s) { s.label->alignment = TextAnchor::UpperLeft; }},
        Change{"ParentMoved",
               [](UiScene& s) {
                   s.panel->transform().SetLocalPosition({30, 0, 0});
               }},
        Change{"Turned",
               [](UiScene& s) {
                   s.label->transform().SetLocalRotation(EulerToQuat({0, 0, 30}));
               }},
        Change{"AnchoredPosition",
               [](UiScene& s) {
                   // Goes through the anchored position, where ParentMoved and Turned set the
                   // transform directly; the label was placed at (0, -100).
                   RectOf(&s.label->gameObject()).SetAnchoredPosition({50, 50});
               }},
        Change{"ParentResized",
               [](UiScene& s) {
                   RectOf(s.panel).SetSizeDelta({700, 500});
               }},
        Change{"GroupAlpha", [](UiScene& s) { s.group->alpha = 0.25f; }},
        Change{"GroupOff", [](UiScene& s) { s.group->SetEnabled(false); }},
        Change{"Hidden", [](UiScene& s) { s.gauge->gameObject().SetActive(false); }},
        Change{"Disabled", [](UiScene& s) { s.badge->SetEnabled(false); }},
        Change{"Reordered", [](UiScene& s) { s.gauge->transform().SetAsFirstSibling(); }},
        Change{"Added",
               [](UiScene& s) {
                   // Made without MakeElement, so anchors and size stay at the RectTransform's
                   // defaults.
                   auto* go = GameObject::CreateWith<RectTransform>("New", &s.panel->transform());
                   go->AddComponent<Image>()->color = Color(0, 1, 0, 1);
               }},
        Change{"Destroyed", [](UiScene& s) { DestroyImmediate(&s.badge->gameObject()); }},
        Change{"Inert", [](UiScene& s) { s.button->interactable = false; }},
        Change{"GroupInert", [](UiScene& s) { s.group->interactable = false; }},
        Change{"Reparented", [](UiScene& s) { s.label->transform().SetParent(&s.canvas->transform(), false); }}),
    [](const ::testing::TestParamInfo<Change>& change) { return std::string(change.param.name); });

TEST_F(UiRedraw, AResizedWindowIsDrawnAnew) {
    Build();
    Settle();
    const auto before = draw.calls;
    // No element is touched here, only the size of the drawing target, so the redraw has to be set
    // off by the window itself.
    draw.size = {1080, 1920};
    Frame();
    EXPECT_FALSE(SameCalls(draw.calls, before));
    EXPECT_TRUE(SameCalls(draw.calls, FullWalk()));
}
