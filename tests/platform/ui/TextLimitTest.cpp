/*
 * Checks that extreme texts and font sizes still end in one texture of at most 4096 pixels a side.
 * Each round puts a single label on a canvas, runs one frame and inspects the textures collected
 * in draw, then destroys the label so that the next round starts with none.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/content/ValueChecks.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

class TextLimit : public uitest::UiTest {
protected:
    // Looks through the whole log history, so the caller must clear it before each round or an
    // earlier warning would count again.
    bool Warned() const {
        for (const auto& m : Log::History())
            if (m.type == LogType::Warning && m.text.find("Text on 'Label' is longer than") != std::string::npos)
                return true;
        return false;
    }
};

// Repeats piece until at least the asked number of characters is reached, so it can overshoot:
// 2,000,000 in pieces of 7 takes 285,715 pieces, or 2,000,005 characters. pieceCharacters counts
// characters, not bytes, as the Chinese pair is 2 characters but 6 bytes in UTF-8. It must not be
// 0, or the loop never ends.
std::string Repeat(const std::string& piece, size_t characters, size_t pieceCharacters) {
    std::string s;
    for (size_t n = 0; n < characters; n += pieceCharacters) s += piece;
    return s;
}

}  // namespace

// Runaway texts are cut and sized before any pixel is drawn, so none costs seconds or gigabytes.
TEST_F(TextLimit, RunawayTextsAreCutAndFitTheLargestTexture) {
    if (!Font::Available()) GTEST_SKIP() << "no UI font on this machine";
    struct Case {
        const char* what;
        std::string text;
        bool wrap;
        bool cut;
    };
    const Case cases[] = {
        {"two million characters, wrapped", Repeat("skewer ", 2'000'000, 7), true, true},
        {"fifty thousand characters on one line", Repeat("暴击", 50'000, 2), false, true},
        {"ten thousand short lines", Repeat("a\n", 10'000, 2), true, true},
        {"tall but within the count", Repeat("W\n", kMaxTextCharacters, 2), false, false},
        {"the longest text drawn whole", std::string(kMaxTextCharacters, 'x'), false, false},
    };
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases) {
        Log::ClearHistory();
        GameObject* go = MakeElement("Label", canvas, {0.5f, 0.5f}, {0, 0}, {1000, 200});
        auto* label = go->AddComponent<Text>();
        label->text = c.text;
        label->wrap = c.wrap;
        label->fontSize = 60;
        Frame();
        // One frame must cost one rendering: the fitting size is found without drawing the text
        // several times.
        EXPECT_EQ(label->renderCount(), 1) << c.what;
        EXPECT_EQ(Warned(), c.cut) << c.what;
        EXPECT_EQ(label->text, c.text) << c.what << ": the text itself is left as it is";
        ASSERT_EQ(draw.textures.size(), 1u) << c.what;
        const auto& t = draw.textures.begin()->second;
        EXPECT_GT(t.width, 0) << c.what;
        EXPECT_LE(t.width, 4096) << c.what;
        EXPECT_LE(t.height, 4096) << c.what;
        // Removes the label at once, and its texture with it, so that the next round again finds
        // exactly one.
        DestroyImmediate(go);
    }
}

TEST_F(TextLimit, NonsenseFontSizesAreDrawnAtTheNearestSensibleOne) {
    if (!Font::Available()) GTEST_SKIP() << "no UI font on this machine";
    GameObject* canvas = MakeCanvas();
    for (int size : {-40, 0, 1'000'000}) {
        GameObject* go = MakeElement("Label", canvas, {0.5f, 0.5f}, {0, 0}, {600, 100});
        auto* label = go->AddComponent<Text>();
        label->text = "12";
        label->fontSize = size;
        Frame();
        // Even a size of -40 or 0 must produce a texture, so the label is drawn and not skipped.
        ASSERT_EQ(draw.textures.size(), 1u) << size;
        const auto& t = draw.textures.begin()->second;
        EXPECT_LE(std::max(t.width, t.height), 4096) << size;
        DestroyImmediate(go);
    }
}
