// The UI fixture screen through the test harness, and UI pictures rendered with GL offscreen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/render/RenderModule.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace platform;
using platform::testing::Harness;
using platform::testing::HarnessOptions;
namespace fs = std::filesystem;

namespace {

// A screenshot as tightly packed RGBA bytes, top row first. At turns y round: in a 540x960
// picture, (5, 5) lies in row 954 and starts at byte (954 * 540 + 5) * 4 = 2060660. Nothing checks
// the range, so tests assert the size before reading pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    /// (x, y) in window pixels with y up, as the UI counts.
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4]; }
    // Needs all three channels above 200, so white counts and the pure red marker does not.
    bool Bright(int x, int y) const { return At(x, y)[0] > 200 && At(x, y)[1] > 200 && At(x, y)[2] > 200; }
};

// Saves the frame as a PNG in the harness's data directory and reads it back. If loading fails,
// the result is an empty picture with width 0. The check is an EXPECT because gtest's ASSERT
// macros only work in functions returning void.
Picture Screenshot(Harness& h, const std::string& name) {
    fs::path file = h.dataDir() / (name + ".png");
    std::string error;
    EXPECT_TRUE(SaveScreenshot(file, error)) << error;
    Picture p;
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return p;
    // RGBA32 means the byte order R, G, B, A on any machine, so At()[0] is red whatever format the
    // PNG was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    p.width = rgba->w;
    p.height = rgba->h;
    p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    // Copied row by row because a surface's pitch may include padding beyond width * 4 bytes.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.rgba[static_cast<size_t>(y) * p.width * 4],
                    static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(p.width) * 4);
    SDL_FreeSurface(rgba);
    return p;
}

// The cast cannot give null, since the object is created with a RectTransform as its transform.
// Positions count from the parent's centre in canvas units, two to a window pixel in these tests.
GameObject* Element(const char* name, Transform* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = dynamic_cast<RectTransform*>(&go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

// An object named Canvas must already exist, as the result of Find is used unchecked.
Text* Label(Harness&, const std::string& s) {
    GameObject* canvas = GameObject::Find("Canvas");
    auto* t = Element("Label", &canvas->transform(), {0, 0}, {1000, 300})->AddComponent<Text>();
    t->text = s;
    t->fontSize = 120;
    return t;
}

HarnessOptions GlOptions() {
    HarnessOptions o;
    o.gl = true;
    return o;
}

// Looks the text up on each call. It expects the fixture's Status element below Canvas and would
// dereference null without it.
Text& StatusOf() { return *GameObject::Find("Canvas")->transform().Find("Status")->gameObject().GetComponent<Text>(); }

}  // namespace

TEST(UiScreen, TheFixtureHasEveryElementTypeAndTheHarnessPressesItsButton) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(Harness::Fixture("ui/ui-fixture.json").string()));
    h.Step(2);
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->GetComponent<Canvas>(), nullptr);
    EXPECT_FALSE(canvas->GetComponentsInChildren<CanvasGroup>().empty());
    EXPECT_GE(canvas->GetComponentsInChildren<Image>().size(), 8u);
    EXPECT_FALSE(canvas->GetComponentsInChildren<Text>().empty());
    EXPECT_FALSE(canvas->GetComponentsInChildren<Button>().empty());
    EXPECT_FALSE(canvas->GetComponentsInChildren<Toggle>().empty());
    EXPECT_FALSE(canvas->GetComponentsInChildren<InputField>().empty());
    EXPECT_GT(LastRenderStats().uiDrawCalls, 0u) << "the null renderer counts the UI too";

    // The window is 540x960, half the reference: the button's centre (540, 660) is at (270, 330).
    h.Tap({270, 100});  // the background takes no press
    h.Step();
    EXPECT_EQ(StatusOf().text, "waiting");
    // This is (390, 360) in the window, or 240 and 60 reference units from the button's centre.
    h.Tap({270 + 120, 330 + 30});  // inside the button, off its label
    h.Step();
    EXPECT_EQ(StatusOf().text, "pressed");
    // Comes last so that it covers the loading, both taps and all the steps.
    for (const auto& m : h.Logs()) EXPECT_NE(m.type, LogType::Exception) << m.text;
}

TEST(UiScreen, TheFixtureRendersOverGl) {
    Harness h(GlOptions());
    // Checked before loading, since no pixels can be read back without GL.
    ASSERT_TRUE(RenderingWithGl()) << "offscreen GL is needed for UI pictures";
    ASSERT_TRUE(h.LoadScene(Harness::Fixture("ui/ui-fixture.json").string()));
    h.Step(5);
    Picture p = Screenshot(h, "ui-fixture");
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    // The button's orange, left of its label; the background's dark blue in a corner.
    const uint8_t* button = p.At(270 - 100, 330);
    EXPECT_NEAR(button[0], 0xF2, 6);
    EXPECT_NEAR(button[1], 0xA3, 6);
    EXPECT_NEAR(button[2], 0x3A, 6);
    const uint8_t* back = p.At(5, 5);
    EXPECT_NEAR(back[0], 0x1B, 6);
    EXPECT_NEAR(back[2], 0x40, 6);
}

TEST(UiScreen, HalfAFilledImageCoversHalfItsRectangle) {
    Harness h(GlOptions());
    ASSERT_TRUE(RenderingWithGl());
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    auto* fill = Element("Fill", &canvas->transform(), {0, 0}, {400, 400})->AddComponent<Image>();
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.5f;
    // A marker in the upper-left corner proves which way up the picture is.
    auto* marker = Element("Marker", &canvas->transform(), {-490, 910}, {100, 100})->AddComponent<Image>();
    marker->color = Color(1, 0, 0);
    h.Step(2);
    Picture p = Screenshot(h, "fill");
    ASSERT_EQ(p.width, 540);
    // The image covers (170..370, 380..580) in window pixels; the fill its left half.
    int lit = 0, litRight = 0;
    for (int y = 380; y < 580; ++y)
        for (int x = 170; x < 370; ++x) {
            // Counts bright pixels over the whole rectangle, and separately those from column 270
            // on, which is the half that must stay empty.
            lit += p.Bright(x, y);
            litRight += x >= 270 && p.Bright(x, y);
        }
    // 100 columns by 200 rows make 20000 pixels; the tolerance of 400 allows two columns at the
    // fill's edge.
    EXPECT_NEAR(lit, 200 * 100, 200 * 2) << "half of the 200x200 pixels";
    EXPECT_EQ(litRight, 0);
    // Two opposite corners of the lit half, then a point just right of its edge.
    EXPECT_TRUE(p.Bright(171, 381));
    EXPECT_TRUE(p.Bright(268, 578));
    EXPECT_FALSE(p.Bright(272, 480));
    // The marker covers 0..50 by 910..960 in window pixels, so (10, 950) is red only if the
    // picture is the right way up.
    EXPECT_GT(p.At(10, 950)[0], 200);
    EXPECT_LT(p.At(10, 950)[1], 50);
}

TEST(UiScreen, ChineseTextRendersGlyphsNotMissingGlyphBoxes) {
    Harness h(GlOptions());
    ASSERT_TRUE(RenderingWithGl());
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    Text* label = Label(h, "");
    // Every picture reuses the same label and changes only its text, so any difference between two
    // pictures comes from the glyphs.
    auto shot = [&](const std::string& s, const char* name) {
        label->text = s;
        h.Step(2);
        return Screenshot(h, name);
    };
    // Looks at the red byte of each pixel, which is enough for light text on a dark ground.
    auto inked = [](const Picture& p) {
        int n = 0;
        for (size_t i = 0; i < p.rgba.size(); i += 4) n += p.rgba[i] > 128;
        return n;
    };
    Picture crit = shot("暴击", "crit");
    Picture unlock = shot("解锁", "unlock");
    // Private-use code points, for which the font is expected to have no glyph.
    Picture boxes = shot("\uE000\uE000", "boxes");
    Picture otherBoxes = shot("\uE001\uE002", "other-boxes");
    EXPECT_GT(inked(crit), 500);
    EXPECT_GT(inked(unlock), 500);
    // Missing glyphs all draw the same box, so two strings of them look alike; real glyphs do not.
    EXPECT_EQ(boxes.rgba, otherBoxes.rgba);
    // All these strings have two characters, so if the font lacked the Chinese glyphs, crit,
    // unlock and boxes would come out as the same picture.
    EXPECT_NE(crit.rgba, boxes.rgba);
    EXPECT_NE(crit.rgba, unlock.rgba);
}
