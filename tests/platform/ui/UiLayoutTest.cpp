// Anchored layout at several window sizes, the local-position/anchored-position link, and hit tests
// of turned and scaled rectangles.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Image.h"

using namespace platform;
using uitest::UiTest;

namespace {

// Compares each edge by itself with a tolerance of 0.01 window pixels, so that a failure names the
// element and shows the edge that is off.
void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max, const char* what) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f) << what;
    EXPECT_NEAR(r.min.y, min.y, 0.01f) << what;
    EXPECT_NEAR(r.max.x, max.x, 0.01f) << what;
    EXPECT_NEAR(r.max.y, max.y, 0.01f) << what;
}

// The expected scale follows from the 1080x1920 reference: match 0 uses the width, 540 / 1080 =
// 0.5, and match 1 the height, 2400 / 1920 = 1.25. The last row has equal ratios, so a match of
// 0.5 still gives 1.
struct WindowCase {
    glm::ivec2 window;
    float match;
    float scale;  // window pixels per reference pixel
};

class LayoutAtWindowSize : public UiTest, public ::testing::WithParamInterface<WindowCase> {};

}  // namespace

TEST_P(LayoutAtWindowSize, AnchoredElementsKeepTheirPlaceInReferencePixels) {
    const WindowCase& c = GetParam();
    draw.size = c.window;
    GameObject* canvas = MakeCanvas();
    canvas->GetComponent<Canvas>()->matchWidthOrHeight = c.match;
    const glm::vec2 screen(c.window);
    // The canvas is the window measured in reference pixels: 1080x2400 at scale 1.25 is 864x1920,
    // so elements on the right edge sit at a smaller x than in the reference.
    const glm::vec2 canvasSize = screen / c.scale;

    GameObject* centre = MakeElement("Centre", canvas, {0.5f, 0.5f}, {0, 0}, {300, 100});
    GameObject* corner = MakeElement("Corner", canvas, {1, 1}, {-20, -40}, {200, 100});
    // With the pivot on the upper-right corner, the offset (-20, -40) is the gap between that
    // corner and the canvas's own.
    Rect(corner).SetPivot({1, 1});
    GameObject* inner = MakeElement("Inner", corner, {0, 0}, {10, 10}, {50, 50});
    // The inner element starts 10 in and 10 up from the lower-left of a 200x100 parent, so its
    // corner lies 190 left of and 90 below the parent's upper-right, as checked below.
    Rect(inner).SetPivot({0, 0});
    GameObject* bar = MakeElement("Bar", canvas, {0, 0}, {0, 10}, {-40, 120});
    // Once the anchors differ in x, the width of -40 is added to the span between them: the bar is
    // the canvas width less 40, leaving 20 on each side. In y the anchors coincide, so 120 is the
    // plain height, from 10 to 130.
    Rect(bar).SetAnchorMax({1, 0});
    Rect(bar).SetPivot({0.5f, 0});
    Frame();

    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f);
    glm::vec2 mid = screen * 0.5f;
    ExpectRect(Rect(centre).ScreenRect(), mid - glm::vec2(150, 50) * c.scale, mid + glm::vec2(150, 50) * c.scale,
               "centre");
    glm::vec2 cornerMax = (canvasSize - glm::vec2(20, 40)) * c.scale;
    ExpectRect(Rect(corner).ScreenRect(), cornerMax - glm::vec2(200, 100) * c.scale, cornerMax, "corner");
    glm::vec2 innerMin = cornerMax - glm::vec2(190, 90) * c.scale;
    ExpectRect(Rect(inner).ScreenRect(), innerMin, innerMin + glm::vec2(50, 50) * c.scale, "inner");
    ExpectRect(Rect(bar).ScreenRect(), glm::vec2(20, 10) * c.scale, glm::vec2(canvasSize.x - 20, 130) * c.scale,
               "stretched bar");
    // UI world space is reference pixels from the lower-left corner.
    EXPECT_NEAR(centre->transform().position().x, canvasSize.x / 2, 0.01f);
    EXPECT_NEAR(centre->transform().position().y, canvasSize.y / 2, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutAtWindowSize,
                         ::testing::Values(WindowCase{{540, 960}, 0, 0.5f},      // the desktop window
                                           WindowCase{{1080, 2400}, 0, 1.0f},    // a tall phone, fit width
                                           WindowCase{{1080, 2400}, 1, 1.25f},   // the same, fit height
                                           WindowCase{{1080, 1920}, 0.5f, 1.0f}  // the reference itself
                                           ));

TEST_F(UiTest, ResizingTheWindowMovesElementsWithTheirAnchors) {
    GameObject* canvas = MakeCanvas();
    GameObject* corner = MakeElement("Corner", canvas, {1, 0}, {-50, 50}, {100, 100});
    Frame();
    EXPECT_NEAR(Rect(corner).ScreenRect().center().x, (1080 - 50) * 0.5f, 0.01f);
    // The width doubles and the scale goes from 0.5 to 1. The element hangs on the lower-right
    // corner, so the extra height leaves its y at 50.
    draw.size = {1080, 2400};
    Frame();
    EXPECT_NEAR(Rect(corner).ScreenRect().center().x, 1080 - 50, 0.01f);
    EXPECT_NEAR(Rect(corner).ScreenRect().center().y, 50, 0.01f);
}

TEST_F(UiTest, MovingTheLocalPositionMovesTheAnchoredPosition) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeElement("Panel", canvas, {0.5f, 1}, {0, -300}, {600, 400});
    GameObject* tip = MakeElement("Tip", panel, {0.5f, 0.5f}, {0, 0}, {200, 50});
    Frame();
    // A tween moving the local position, as the publisher tip does.
    tip->transform().SetLocalPosition({0, -180, 0});
    // No frame has run yet: the anchored position follows the local one at once. The two are equal
    // here because the anchors are at the parent's centre.
    EXPECT_EQ(Rect(tip).anchoredPosition(), glm::vec2(0, -180));
    Frame();
    // Layout must not put the element back where it was before the move, or a tween would be
    // undone in every frame.
    EXPECT_EQ(tip->transform().localPosition(), glm::vec3(0, -180, 0));
    // With the anchors at the parent's top edge, the local position includes the anchor's offset.
    Rect(tip).SetAnchorMin({0.5f, 1});
    Rect(tip).SetAnchorMax({0.5f, 1});
    // The parent is 400 high, so its top edge is 200 above its centre. The anchored position is
    // still -180, which makes the local y 200 - 180 = 20.
    EXPECT_NEAR(tip->transform().localPosition().y, 200 - 180, 1e-3f);
    tip->transform().SetLocalPosition({0, 0, 0});
    // The same sum backwards: a local y of 0 lies 200 below the top edge.
    EXPECT_NEAR(Rect(tip).anchoredPosition().y, -200, 1e-3f);
    // Growing the parent keeps the child on its anchor.
    Rect(panel).SetSizeDelta({600, 800});
    // At a height of 800 the top edge is 400 above the centre, and the anchored -200 is kept, so
    // the local y becomes 200. It is right without a frame in between.
    EXPECT_NEAR(tip->transform().localPosition().y, 400 - 200, 1e-3f);
}

TEST_F(UiTest, HitTestsFollowRotationAndScale) {
    GameObject* canvas = MakeCanvas();
    GameObject* bar = MakeElement("Bar", canvas, {0.5f, 0.5f}, {0, 0}, {300, 100});
    bar->AddComponent<Image>();
    const glm::vec2 mid(270, 480);                    // window centre at 540x960
    // The bar reaches 150 to each side and 50 up and down, so the plain bar misses both probes. A
    // quarter turn makes it reach 150 upwards, past 120. Doubled, it reaches 300 sideways, past
    // 240, but only 100 upwards.
    const glm::vec2 above = mid + glm::vec2(0, 60);   // 120 reference pixels above the centre
    const glm::vec2 right = mid + glm::vec2(120, 0);  // 240 to the right
    struct Case {
        const char* what;
        glm::vec3 euler;
        glm::vec3 scale;
        bool hitAbove, hitRight;
    } cases[] = {
        {"plain", {0, 0, 0}, {1, 1, 1}, false, false},
        {"turned a quarter", {0, 0, 90}, {1, 1, 1}, true, false},
        {"turned clockwise", {0, 0, -90}, {1, 1, 1}, true, false},
        {"doubled", {0, 0, 0}, {2, 2, 1}, false, true},
        {"squashed to a line", {0, 0, 0}, {1, 0, 1}, false, false},
        {"shrunk to nothing", {0, 0, 0}, {0, 0, 1}, false, false},
    };
    for (const Case& c : cases) {
        bar->transform().SetLocalEulerAngles(c.euler);
        bar->transform().SetLocalScale(c.scale);
        // No frame is run between rows, so the hit test has to take the new rotation and scale
        // into account by itself.
        EXPECT_EQ(ui().Raycast(above) != nullptr, c.hitAbove) << c.what;
        EXPECT_EQ(ui().Raycast(right) != nullptr, c.hitRight) << c.what;
        // A zero scale cannot be inverted to bring the point into the bar's own space. Such a bar
        // must count as missed even at its very centre; both degenerate rows have a y scale of 0.
        bool squashed = c.scale.y == 0;
        EXPECT_EQ(ui().Raycast(mid) != nullptr, !squashed) << c.what;
    }
}

TEST_F(UiTest, ALaterCanvasSortingOrderDrawsAndTakesThePointerOnTop) {
    GameObject* top = MakeCanvas("Top");
    top->GetComponent<Canvas>()->sortingOrder = 5;
    // Created second, this canvas would be expected on top if creation order decided. It keeps its
    // default sorting order, which lies between the 5 and the -1 given to the other.
    GameObject* bottom = MakeCanvas("Bottom");
    auto* a = MakeElement("A", top, {0.5f, 0.5f}, {0, 0}, {100, 100})->AddComponent<Image>();
    auto* b = MakeElement("B", bottom, {0.5f, 0.5f}, {0, 0}, {100, 100})->AddComponent<Image>();
    EXPECT_EQ(ui().Raycast({270, 480}), a);
    top->GetComponent<Canvas>()->sortingOrder = -1;
    // The new order counts for the very next hit test, without a frame.
    EXPECT_EQ(ui().Raycast({270, 480}), b);
}

// The frame's pass lays out again only what may stand elsewhere; positions (not ScreenRect, which
// lays out by itself) show whether it did.
TEST_F(UiTest, TheFramesLayoutPlacesElementsThatMovedParentOrWereHiddenDuringAResize) {
    GameObject* canvas = MakeCanvas();
    GameObject* small = MakeElement("Small", canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
    GameObject* wide = MakeElement("Wide", canvas, {0.5f, 0}, {0, 400}, {800, 600});
    // On its parent's upper-right corner.
    GameObject* badge = MakeElement("Badge", small, {1, 1}, {0, 0}, {40, 40});
    GameObject* hidden = MakeElement("Hidden", canvas, {1, 1}, {-100, -100}, {50, 50});
    GameObject* inner = MakeElement("Inner", hidden, {0, 0}, {0, 0}, {10, 10});
    Frame();
    const glm::vec2 mid(540, 960);  // the canvas centre in reference pixels at 540x960
    // The small panel is 200 square and centred, so its upper-right corner is 100 from the centre
    // both ways.
    EXPECT_NEAR(badge->transform().position().x, mid.x + 100, 0.01f);
    EXPECT_NEAR(badge->transform().position().y, mid.y + 100, 0.01f);

    // Passing false keeps the values relative to the parent and not the world position, so the
    // badge should go to the new parent's upper-right corner. The wide panel is centred at (540,
    // 400) and measures 800x600, which puts that corner at (940, 700).
    badge->transform().SetParent(&wide->transform(), false);
    Frame();
    EXPECT_NEAR(badge->transform().position().x, mid.x + 400, 0.01f) << "moved under the wide panel";
    EXPECT_NEAR(badge->transform().position().y, 400 + 300, 0.01f);

    // A frame passes while the element is hidden and before the resize, so the resize happens with
    // the element already out of the layout.
    hidden->SetActive(false);
    Frame();
    draw.size = {1080, 2400};  // the canvas grows to 1080x2400 reference pixels
    Frame();
    // The canvas is still 1080 reference pixels wide, so the badge must stay at 940 through the
    // resize.
    EXPECT_NEAR(badge->transform().position().x, 540 + 400, 0.01f) << "after the resize";
    hidden->SetActive(true);
    Frame();
    EXPECT_NEAR(hidden->transform().position().x, 1080 - 100, 0.01f) << "shown after the resize";
    // Height is what the resize changed: the element stood at 1920 - 100 = 1820 before it was
    // hidden and belongs at 2300 now, so a position kept from before would show here.
    EXPECT_NEAR(hidden->transform().position().y, 2400 - 100, 0.01f);
    // The inner element is centred on the lower-left corner of a parent 50 wide, hence another 25
    // to the left, giving 955.
    EXPECT_NEAR(inner->transform().position().x, 1080 - 100 - 25, 0.01f) << "and below it";
}
