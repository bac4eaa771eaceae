// The house style: reading the sheet, giving elements their role's look, and saying clearly what
// is wrong with a sheet or a role.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScreenTestSupport.h"
#include "platform/core/Files.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiStyle.h"

using platform::Color;
using platform::GameObject;
using platform::StyleSheet;

namespace {

// The stream is a temporary, so it is flushed and closed at the end of its statement and the sheet
// is complete on disk before the path goes back. Each call overwrites the same style.json, so a
// caller has to load one sheet before writing the next.
std::filesystem::path WriteSheet(const std::filesystem::path& dir, const std::string& json) {
    std::filesystem::path file = dir / "style.json";
    std::ofstream(file) << json;
    return file;
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(UiStyleSheet, TheGamesSheetReadsCleanAndEveryScreenUsesOnlyItsRoles) {
    screentest::ScreenWorld w;
    std::vector<std::string> errors;
    StyleSheet sheet = StyleSheet::Load(platform::Content::contentRoot() / "ui" / "style.json", errors);
    // GoogleTest evaluates the streamed message only when the check fails, so errors.front() is
    // never read from an empty list here.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GT(sheet.roles.size(), 10u);
    for (const char* screen : {"ui-hud", "ui-win", "ui-winbonus", "ui-lose"}) {
        // Clearing the log before each spawn ties any error line found below to this one screen.
        w.h.ClearLogs();
        ASSERT_NE(platform::Content::Template(screen), nullptr) << screen;
        w.Spawn(screen);
        for (const auto& m : w.h.Logs()) EXPECT_NE(m.type, platform::LogType::Error) << screen << ": " << m.text;
    }
}

// Each case breaks one thing, and the load must report both the file and the place. The match is
// by substring: for the misspelt key "colour" the expected "/roles/title" is met by the role's own
// path as well as by a longer path below it.
TEST(UiStyleSheet, ABadSheetNamesTheFileAndTheJsonPathOfEachProblem) {
    gametest::GameHarness h;
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"palette": {"ink": "#12"}})", "/palette/ink"},
        {R"({"roles": {"title": {"color": "nope"}}})", "/roles/title/color"},
        {R"({"roles": {"title": {"weight": "heavy"}}})", "/roles/title/weight"},
        {R"({"roles": {"title": {"imageType": "Tiled"}}})", "/roles/title/imageType"},
        {R"({"roles": {"title": {"colour": "#FFFFFF"}}})", "/roles/title"},
        {R"({"themes": {}})", "/themes"},
        {R"([1, 2])", "expected an object at the top, found a list"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        std::filesystem::path file = WriteSheet(h.dataDir(), c.json);
        StyleSheet::Load(file, errors);
        // This has to be an ASSERT: with no errors the two checks below would fail too, and their
        // messages would then read front() of an empty list.
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_TRUE(AnyContains(errors, file.string())) << errors.front();
        EXPECT_TRUE(AnyContains(errors, c.expected)) << errors.front();
    }
    std::vector<std::string> errors;
    StyleSheet::Load(h.dataDir() / "missing.json", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(AnyContains(errors, "missing.json"));
}

TEST(UiStyleSheet, ARoleGivesItsLookAndKeepsAFadeAlreadyApplied) {
    gametest::GameHarness h;
    const StyleSheet& sheet = StyleSheet::Current();
    ASSERT_TRUE(sheet.roles.count("button.primary"));
    Color go;
    ASSERT_TRUE(sheet.ResolveColor("go", go));

    GameObject* obj = GameObject::Create("Face");
    // The object is switched off before its components are added, so waking waits until the role
    // is set. The style is applied on the later SetActive(true); the label and the odd object
    // below follow the same order.
    obj->SetActive(false);
    auto* image = obj->AddComponent<platform::Image>();
    image->color.a = 0;  // a screen faded it in before it woke
    auto* style = obj->AddComponent<platform::UiStyle>();
    style->role = "button.primary";
    obj->SetActive(true);
    EXPECT_FLOAT_EQ(image->color.r, go.r);
    EXPECT_FLOAT_EQ(image->color.g, go.g);
    // The role sets red, green and blue but leaves the alpha of 0 alone; a style that wrote the
    // whole colour would make a faded-out element pop up.
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_EQ(image->type, platform::ImageType::Sliced);
    EXPECT_TRUE(image->sprite);

    GameObject* label = GameObject::Create("Label");
    label->SetActive(false);
    auto* text = label->AddComponent<platform::Text>();
    label->AddComponent<platform::UiStyle>()->role = "button.label";
    label->SetActive(true);
    EXPECT_EQ(text->fontSize, 64);
    EXPECT_TRUE(text->bold);

    GameObject* odd = GameObject::Create("Odd");
    odd->SetActive(false);
    odd->AddComponent<platform::Image>();
    odd->AddComponent<platform::UiStyle>()->role = "no-such-role";
    odd->SetActive(true);
    // An unknown role is reported with both the object's name and the role's, so the faulty
    // element can be found from the log alone.
    EXPECT_TRUE(h.Logged("UiStyle on 'Odd': no style role \"no-such-role\"", platform::LogType::Error));
}
