// What the UI hands the renderer: order, batching, fills, slicing, group alpha, text textures and
// texture lifetimes. Read back through a fake renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/core/Asset.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

using namespace platform;
using uitest::UiTest;

namespace {

// Sums half the absolute cross product of every three vertices, so winding does not matter: (0,0),
// (4,0), (4,2) gives |4*2 - 4*0| * 0.5 = 4. Overlapping triangles count twice, so a match with a
// rectangle's area also speaks against overlaps. An empty list gives 0.
float Area(const std::vector<UiVertex>& v) {
    float a = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        glm::vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

/// The colour of each quad, in the order drawn.
std::vector<float> QuadReds(const uitest::FakeUiDraw& d) {
    std::vector<float> out;
    // A quad is six vertices, so the step of six lands on each quad's first vertex, whose red
    // stands for the whole quad. This holds even when several quads share one call.
    for (auto& c : d.calls)
        for (size_t i = 0; i < c.vertices.size(); i += 6) out.push_back(c.vertices[i].color.r);
    return out;
}

// The radius is set for every shape, but it is the rounded rectangle whose border the slicing test
// expects to equal it. The registry holds the sprite under its name until TearDown clears it, so
// tests keep only the raw pointer.
Sprite* AddSprite(const char* name, SpriteShape shape, glm::ivec2 size) {
    ShapeDesc d;
    d.shape = shape;
    d.size = size;
    d.radius = 16;
    return AssetRegistry::Get().Add(name, GenerateSprite(d));
}

class UiDraw_ : public UiTest {
protected:
    // The base goes first, so that the sprites are still registered while it tears down what may
    // refer to them.
    void TearDown() override {
        UiTest::TearDown();
        AssetRegistry::Get().Clear();
    }
    // The element is anchored at its parent's centre. The red channel doubles as a tag: giving
    // each image its own value lets QuadReds tell which quad came from which image.
    Image* MakeImage(const char* name, GameObject* parent, glm::vec2 pos, glm::vec2 size, float red = 1) {
        auto* img = MakeElement(name, parent, {0.5f, 0.5f}, pos, size)->AddComponent<Image>();
        img->color = Color(red, 1, 1, 1);
        return img;
    }
};

}  // namespace

TEST_F(UiDraw_, ChildrenDrawOverParentsAndLaterSiblingsOverEarlierOnes) {
    GameObject* canvas = MakeCanvas();
    Image* a = MakeImage("A", canvas, {0, 0}, {100, 100}, 0.1f);
    MakeImage("A1", &a->gameObject(), {0, 0}, {50, 50}, 0.2f);
    Image* b = MakeImage("B", canvas, {0, 0}, {100, 100}, 0.3f);
    Frame();
    EXPECT_EQ(QuadReds(draw), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    // Raycast takes window pixels. (270, 480) is the middle of the 540x960 window, where all three
    // images overlap, so the answer depends on draw order alone.
    EXPECT_EQ(ui().Raycast({270, 480}), b);
    // B now draws before A's whole subtree, so the topmost image at the centre becomes A1, the
    // child, rather than A.
    b->transform().SetAsFirstSibling();
    Frame();
    EXPECT_EQ(QuadReds(draw), (std::vector<float>{0.3f, 0.1f, 0.2f}));
    EXPECT_EQ(ui().Raycast({270, 480})->gameObject().name, "A1");
    // Two ways of hiding are covered: deactivating A's object takes A1 with it, while B only has
    // its component disabled.
    a->gameObject().SetActive(false);
    b->SetEnabled(false);
    Frame();
    EXPECT_TRUE(draw.calls.empty());
}

TEST_F(UiDraw_, RunsOfOneTextureGoOutAsOneDraw) {
    Sprite* round = AddSprite("round", SpriteShape::Circle, {32, 32});
    GameObject* canvas = MakeCanvas();
    for (int i = 0; i < 5; ++i) MakeImage("Dot", canvas, {i * 50.0f, 0}, {40, 40})->sprite = round;
    Frame();
    // Five quads of two triangles each make the 10 triangles checked next, all in one call because
    // nothing with another texture comes between them.
    EXPECT_EQ(draw.calls.size(), 1u);
    EXPECT_EQ(ui().lastFrame().triangles, 10);
    // An image without a sprite uses texture 0. Standing between dots, it splits the run into five
    // dots, the plain image and the last dot: three calls. Joining the last dot to the first five
    // would change the drawing order.
    MakeImage("Plain", canvas, {0, 200}, {40, 40});
    MakeImage("Dot", canvas, {0, 300}, {40, 40})->sprite = round;
    Frame();
    EXPECT_EQ(draw.calls.size(), 3u);
    EXPECT_EQ(draw.creates, 1) << "the sprite's texture is made once";
}

TEST_F(UiDraw_, FillAmountCutsTheImage) {
    GameObject* canvas = MakeCanvas();
    draw.size = {1080, 1920};  // one window pixel per reference pixel
    Image* img = MakeImage("Gauge", canvas, {0, 0}, {400, 400});
    img->type = ImageType::Filled;
    // The radial amounts are multiples of an eighth on purpose. On a square, the area swept from
    // the middle of a side is proportional to the angle only at multiples of 45 degrees: 0.125
    // cuts a triangle with legs of 200 and 200, area 20000, which is 160000 / 8.
    struct Case {
        FillMethod method;
        int origin;
        float amount;
    } cases[] = {
        {FillMethod::Horizontal, 0, 0.5f}, {FillMethod::Horizontal, 1, 0.3f},  {FillMethod::Vertical, 0, 0.75f},
        {FillMethod::Vertical, 1, 0.0f},   {FillMethod::Radial360, 2, 0.125f}, {FillMethod::Radial360, 0, 0.25f},
        {FillMethod::Radial360, 1, 0.5f},  {FillMethod::Radial360, 3, 0.875f}, {FillMethod::Radial360, 2, 1.0f},
        {FillMethod::Horizontal, 0, 1.7f},  // clamped
    };
    for (const Case& c : cases) {
        // All three fields are written for every row, since the same image is reused and would
        // otherwise keep the previous row's values.
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        Frame();
        // Texture 0 is the image itself, as it has no sprite. The expected share is capped at 1,
        // so the 1.7 row must give the full 160000, and the row with amount 0 must give no area at
        // all.
        EXPECT_NEAR(Area(draw.VerticesOf(0)), 400 * 400 * std::min(c.amount, 1.0f), 1.0f)
            << static_cast<int>(c.method) << " from " << c.origin << " at " << c.amount;
    }
    // Half from the left: the right edge is the centre line and the texture is cut to match.
    img->fillMethod = FillMethod::Horizontal;
    img->fillOrigin = 0;
    img->fillAmount = 0.5f;
    Frame();
    // Zero is a fair start for both maxima because the image lies wholly at positive coordinates.
    // It spans x from 340 to 740, so half of it ends at 540, and u must stop at 0.5 or the picture
    // would be squeezed instead of cut.
    float maxX = 0, maxU = 0;
    for (const UiVertex& v : draw.VerticesOf(0)) {
        maxX = std::max(maxX, v.position.x);
        maxU = std::max(maxU, v.uv.x);
    }
    EXPECT_NEAR(maxX, 540, 0.01f);
    EXPECT_NEAR(maxU, 0.5f, 1e-5f);
}

TEST_F(UiDraw_, RadialFillTurnsClockwiseFromItsOrigin) {
    GameObject* canvas = MakeCanvas();
    draw.size = {1080, 1920};
    Image* img = MakeImage("Dial", canvas, {0, 0}, {400, 400});
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 2;  // top
    img->fillAmount = 0.25f;
    Frame();
    // A quarter clockwise from the top covers the upper-right quarter only.
    for (const UiVertex& v : draw.VerticesOf(0)) {
        EXPECT_GE(v.position.x, 540 - 0.01f);
        EXPECT_GE(v.position.y, 960 - 0.01f);
    }
    // Turning the other way from the top covers the upper-left quarter. Both quarters lie above
    // the centre, so it is x that tells the two directions apart.
    img->fillClockwise = false;
    Frame();
    for (const UiVertex& v : draw.VerticesOf(0)) EXPECT_LE(v.position.x, 540 + 0.01f);
}

TEST_F(UiDraw_, SlicedImagesKeepTheirCorners) {
    Sprite* rounded = AddSprite("rounded", SpriteShape::RoundedRect, {64, 64});
    // The radius of 16 given in AddSprite comes back as a border of 16 on all four sides; the cell
    // sizes below are worked out from it.
    ASSERT_EQ(rounded->border(), glm::vec4(16));
    GameObject* canvas = MakeCanvas();
    draw.size = {1080, 1920};
    Image* img = MakeImage("Panel", canvas, {0, 0}, {600, 200});
    img->sprite = rounded;
    img->type = ImageType::Sliced;
    Frame();
    auto v = draw.VerticesOf(draw.calls.at(0).texture);
    // Three columns by three rows give nine cells of six vertices, 54 in all.
    ASSERT_EQ(v.size(), 9u * 6);
    // The lower-left cell is the sprite's corner at its own size.
    EXPECT_NEAR(v[0].position.x, 240, 0.01f);
    // The corner stays 16 wide although the panel is 600 wide, and on the 64-pixel texture it ends
    // at u = 16 / 64 = 0.25.
    EXPECT_NEAR(v[2].position.x - v[0].position.x, 16, 0.01f);
    EXPECT_NEAR(v[2].uv.x, 0.25f, 1e-5f);
    EXPECT_NEAR(Area(v), 600 * 200, 1.0f);
    // Too small for both borders: they shrink together and still cover the rectangle exactly.
    Rect(&img->gameObject()).SetSizeDelta({20, 200});
    Frame();
    // Two borders of 16 want 32 pixels where only 20 exist. Left at full size, the corner columns
    // would overlap, and because Area counts overlaps the sum would exceed 4000.
    EXPECT_NEAR(Area(draw.VerticesOf(draw.calls.at(0).texture)), 20 * 200, 1.0f);
}

TEST_F(UiDraw_, GroupsMultiplyTheAlphaOfEverythingBelow) {
    GameObject* canvas = MakeCanvas();
    GameObject* outer = MakeElement("Outer", canvas, {0.5f, 0.5f}, {0, 0}, {100, 100});
    GameObject* inner = MakeElement("Inner", outer, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image* img = MakeImage("Img", inner, {0, 0}, {50, 50});
    img->color.a = 0.8f;
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    // The image's own alpha is 0.8. Both groups give 0.8 * 0.5 * 0.5 = 0.2; with the inner one
    // disabled only the outer counts, 0.4; with parents ignored only the inner counts, also 0.4.
    struct Case {
        bool innerEnabled, ignoreParents;
        float alpha;
    } cases[] = {{true, false, 0.2f}, {false, false, 0.4f}, {true, true, 0.4f}};
    for (const Case& c : cases) {
        innerGroup->SetEnabled(c.innerEnabled);
        innerGroup->ignoreParentGroups = c.ignoreParents;
        Frame();
        ASSERT_FALSE(draw.calls.empty());
        EXPECT_NEAR(draw.calls[0].vertices[0].color.a, c.alpha, 1e-5f);
    }
    outer->GetComponent<CanvasGroup>()->alpha = 0;
    // The last row left this flag on, and it would shield the image from the outer group's zero.
    innerGroup->ignoreParentGroups = false;
    Frame();
    EXPECT_TRUE(draw.calls.empty()) << "fully transparent graphics are not sent";
}

TEST_F(UiDraw_, TextIsDrawnIntoATextureOnlyWhenItChanges) {
    if (!Font::Available()) GTEST_SKIP() << "no UI font on this machine";
    GameObject* canvas = MakeCanvas();
    auto* label = MakeElement("Label", canvas, {0.5f, 0.5f}, {0, 0}, {600, 100})->AddComponent<Text>();
    label->text = "1234";
    // Alpha runs from 1 down to 0.1 and never reaches zero, so the label is still drawn in every
    // one of the ten frames while its texture is rendered once.
    for (int i = 0; i < 10; ++i) {
        label->color.a = 1 - i * 0.1f;                               // a fade costs nothing
        label->transform().SetLocalScale(glm::vec3(1 + i * 0.02f));  // nor does a pop
        Frame();
    }
    EXPECT_EQ(label->renderCount(), 1);
    EXPECT_EQ(draw.creates, 1);
    label->text = "1235";
    Frame();
    // The second frame has no change to pick up, so the count of 2 shows that a new text costs one
    // render and not one per frame.
    Frame();
    EXPECT_EQ(label->renderCount(), 2);
    EXPECT_EQ(draw.creates, 1) << "the label keeps its texture";
    EXPECT_EQ(draw.updates, 1);
    glm::vec2 before = label->renderedSize();
    // The scale goes from 0.5 to 1 here. The text is the same, so the third render comes from the
    // pixel size alone.
    draw.size = {1080, 1920};  // a new canvas scale draws the glyphs at the new pixel size
    Frame();
    EXPECT_EQ(label->renderCount(), 3);
    // Twice the pixels, the same size in reference pixels (give or take hinting).
    EXPECT_NEAR(label->renderedSize().x, before.x, before.x * 0.1f);
    EXPECT_NEAR(label->renderedSize().y, before.y, before.y * 0.1f);
}

TEST_F(UiDraw_, TextSitsInItsRectangleByItsAlignment) {
    if (!Font::Available()) GTEST_SKIP() << "no UI font on this machine";
    GameObject* canvas = MakeCanvas();
    draw.size = {1080, 1920};
    auto* label = MakeElement("Label", canvas, {0.5f, 0.5f}, {0, 0}, {600, 200})->AddComponent<Text>();
    label->text = "Hi";
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 left/top, 1 centre, 2 right/bottom
    } cases[] = {{TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2}};
    for (const Case& c : cases) {
        label->alignment = c.anchor;
        Frame();
        auto v = draw.VerticesOf(draw.calls.at(0).texture);
        ASSERT_EQ(v.size(), 6u);
        // The quad is as large as the rendered text, which depends on the font, so the expected
        // positions below are worked out from its measured size. The label's rectangle spans 240
        // to 840 across and 860 to 1060 up, and y grows upwards, which is why the top row
        // subtracts the height from 1060.
        glm::vec2 lo = v[0].position, hi = v[2].position;  // lower-left and upper-right corners
        float expectX[3] = {240, 540 - (hi.x - lo.x) / 2, 840 - (hi.x - lo.x)};
        float expectY[3] = {1060 - (hi.y - lo.y), 960 - (hi.y - lo.y) / 2, 860};
        EXPECT_NEAR(lo.x, expectX[c.column], 0.01f);
        EXPECT_NEAR(lo.y, expectY[c.row], 0.01f);
    }
}

TEST_F(UiDraw_, ChineseTextHasRealGlyphsNotMissingGlyphBoxes) {
    if (!Font::Available()) GTEST_SKIP() << "no UI font on this machine";
    for (const char32_t cp : {U'暴', U'击', U'解', U'锁', U'沒', U'★'}) EXPECT_TRUE(Font::HasGlyph(cp)) << int(cp);
    // 0xE000 is in Unicode's private use area, where no standard character is assigned.
    ASSERT_FALSE(Font::HasGlyph(0xE000)) << "the comparison needs a code point the font lacks";

    GameObject* canvas = MakeCanvas();
    // Draws the string in a fresh label and returns a copy of its texture, which therefore
    // outlives the label. The first textured call is taken as the label's, so an earlier label
    // must be gone before the next one is drawn. If nothing textured was drawn the result is
    // empty, and the ink checks then fail.
    auto textureOf = [&](const std::string& s) {
        auto* t = MakeElement("T", canvas, {0.5f, 0.5f}, {0, 0}, {800, 200})->AddComponent<Text>();
        t->text = s;
        Frame();
        auto v = draw.calls;
        Destroy(&t->gameObject());
        for (auto& c : v)
            if (c.texture != 0) return draw.textures.at(c.texture);
        return uitest::FakeTexture{};
    };
    // Counts pixels more than half opaque: in RGBA bytes, alpha is every fourth one, starting at
    // index 3.
    auto inked = [](const uitest::FakeTexture& t) {
        int n = 0;
        for (size_t i = 3; i < t.rgba.size(); i += 4) n += t.rgba[i] > 128;
        return n;
    };
    uitest::FakeTexture bao = textureOf("暴"), ji = textureOf("击");
    uitest::FakeTexture box1 = textureOf("\uE000"), box2 = textureOf("\uE001");
    ASSERT_GT(inked(bao), 20);
    ASSERT_GT(inked(ji), 20);
    // Missing glyphs all draw the same box; real glyphs differ from it and from each other.
    EXPECT_EQ(box1.rgba, box2.rgba);
    EXPECT_NE(bao.rgba, box1.rgba);
    EXPECT_NE(ji.rgba, box1.rgba);
    EXPECT_NE(bao.rgba, ji.rgba);
}

TEST_F(UiDraw_, GeneratedSpritesArePaintedOnceAndOnlyForARendererThatDrawsPixels) {
    int painted = 0;
    // Makes a painter for a 2x1 picture, two RGBA pixels or 8 bytes, that counts its runs. The
    // counter is a local captured by reference, so a painter must not run after the test body
    // ends, though the registry keeps the sprites a little longer.
    auto counting = [&painted](uint8_t red) {
        return Sprite::Painter([&painted, red] {
            ++painted;
            return std::vector<uint8_t>{red, 0, 0, 255, red, 0, 0, 255};
        });
    };
    Sprite* unseen = AssetRegistry::Get().Add("unseen", std::make_unique<Sprite>(2, 1, counting(10)));
    Sprite* shown = AssetRegistry::Get().Add("shown", std::make_unique<Sprite>(2, 1, counting(200)));
    GameObject* canvas = MakeCanvas();
    Image* image = MakeImage("Picture", canvas, {0, 0}, {40, 40});
    image->sprite = unseen;
    draw.wantsPixels = false;
    Frame();
    EXPECT_EQ(draw.creates, 1) << "the texture exists, with its size";
    EXPECT_EQ(painted, 0) << "the null renderer needs no pixels";
    draw.wantsPixels = true;
    // The first sprite already has its texture, so a second one is needed to see a texture being
    // created with pixels wanted.
    image->sprite = shown;
    Frame();
    Frame();
    EXPECT_EQ(painted, 1);
    // The last entry of the map is taken as the newest texture, which relies on later textures
    // having greater keys.
    ASSERT_EQ(draw.textures.rbegin()->second.rgba.size(), 8u);
    EXPECT_EQ(draw.textures.rbegin()->second.rgba[0], 200);
    // Index 4 is the red of the second pixel. Asking the sprite for its pixels directly must
    // return the kept ones, hence the second look at the count.
    EXPECT_EQ(shown->pixels()[4], 200);
    EXPECT_EQ(painted, 1) << "painted once, then kept";
    // A painter that makes the wrong number of bytes still gives a whole picture.
    Sprite odd(3, 2, Sprite::Painter([] { return std::vector<uint8_t>{1, 2, 3}; }));
    // 3 * 2 pixels of 4 bytes are 24, whatever the painter returned; here it returned 3 bytes.
    EXPECT_EQ(odd.pixels().size(), 24u);
}

TEST_F(UiDraw_, TexturesGoWithTheirOwnersAndTheUiLetsGoOfTheRenderer) {
    Sprite* round = AddSprite("round", SpriteShape::Circle, {32, 32});
    GameObject* canvas = MakeCanvas();
    MakeImage("Dot", canvas, {0, 0}, {40, 40})->sprite = round;
    auto* label = MakeElement("Label", canvas, {0.5f, 0.5f}, {0, 200}, {600, 100})->AddComponent<Text>();
    label->text = "gone soon";
    Frame();
    size_t live = draw.textures.size();
    DestroyImmediate(&label->gameObject());
    // The label's texture goes at once, with no frame in between. Without a font the label never
    // had a texture, so the count stays as it was.
    EXPECT_EQ(draw.textures.size(), live - (Font::Available() ? 1 : 0));
    // Destroying the engine takes the UI with it, while the sprite itself stays in the registry
    // and is used again further down.
    engine.reset();
    EXPECT_TRUE(draw.textures.empty()) << "the sprite's texture is released with the UI";
    EXPECT_FALSE(draw.overlay) << "no callback into a destroyed UI";

    // A new engine on the same renderer starts afresh.
    engine = std::make_unique<Engine>();
    InstallUi(*engine);
    InstallUi(*engine);  // idempotent
    GameObject* c2 = MakeCanvas();
    MakeImage("Dot", c2, {0, 0}, {40, 40})->sprite = round;
    Frame();
    EXPECT_EQ(draw.calls.size(), 1u);
    // The sprite is the same object as before, yet it needs a new texture, because the earlier one
    // was released together with the first UI.
    EXPECT_EQ(draw.textures.size(), 1u);
}
