// The strings tables as the game ships them, and how labels and the runner pick their language.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "GameHarness.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Strings.h"
#include "platform/ui/Text.h"

using namespace platform;
using gametest::GameHarness;
namespace fs = std::filesystem;

namespace {

// Walks the JSON tree depth first. An object adds its key only if its "type" is exactly "Text" and
// the key is a string; its members are then visited whether or not it matched, so labels nested at
// any depth are found. The set merges keys that several labels share.
void CollectKeys(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (j.value("type", "") == "Text" && j.contains("key") && j["key"].is_string()) out.insert(j["key"]);
        for (const auto& [name, v] : j.items()) CollectKeys(v, out);
    } else if (j.is_array()) {
        for (const auto& v : j) CollectKeys(v, out);
    }
}

std::set<std::string> KeysOfLabelsInContent() {
    std::set<std::string> keys;
    // The iterator does not descend, so only files directly inside these two folders are read.
    for (const char* folder : {"prefabs", "scenes"})
        for (const auto& e : fs::directory_iterator(Content::contentRoot() / folder)) {
            std::string error;
            auto doc = ReadJsonFile(e.path(), error, JsonRoot::Object, kMaxContentJsonBytes);
            if (doc) CollectKeys(*doc, keys);
        }
    return keys;
}

}  // namespace

TEST(StringsTables, EveryLanguageHasEveryKeyAndEveryLabelsKeyExists) {
    GameHarness h;
    const auto languages = Strings::Languages();
    // Compared as sets, so the order in which the languages are listed does not matter. A further
    // language fails here until this list names it.
    ASSERT_EQ(std::set<std::string>(languages.begin(), languages.end()), (std::set<std::string>{"en", "zh"}));
    const auto en = Strings::Keys("en");
    const auto zh = Strings::Keys("zh");
    EXPECT_EQ(en, zh) << "one table lacks a text the other has";
    // Two tables can agree and still both lack a key that a label uses, so the labels are checked
    // on their own.
    for (const std::string& key : KeysOfLabelsInContent()) {
        EXPECT_TRUE(Strings::Has(key, "en")) << key;
        EXPECT_TRUE(Strings::Has(key, "zh")) << key;
    }
    for (const std::string& lang : languages) {
        // Get takes no language and reads the current one, so it has to be switched before the
        // inner loop.
        Strings::SetLanguage(lang);
        for (const std::string& key : Strings::Keys(lang))
            EXPECT_FALSE(Strings::Get(key).empty()) << lang << " " << key;
    }
}

TEST(StringsTables, ChineseHoldsTheGamesOwnWordingAndEnglishItsTranslation) {
    GameHarness h;
    struct Case {
        const char* key;
        const char* zh;
        const char* en;
    } cases[] = {
        {"hud.headshot", "暴击 X3", "HEADSHOT ×3"},
        {"winbonus.headshot_rate", "本局暴击率:3%", "HEADSHOT RATE: 3%"},
        {"winbonus.unlocked", "解锁!", "UNLOCKED!"},
        {"tip.no_video", "沒有视频广告", "No video ad right now"},
        {"tip.video_failed", "打开视频失败", "The video could not be opened"},
        {"tip.ad_not_loaded", "广告未加载！", "Ad not loaded yet!"},
    };
    for (const Case& c : cases) {
        // The current language is shared state, so each case sets it before each lookup. Every
        // text gets the argument 3, even one that shows no number such as "UNLOCKED!", because
        // Format ignores arguments its pattern does not use.
        Strings::SetLanguage("zh");
        EXPECT_EQ(Strings::Format(c.key, 3), c.zh);
        Strings::SetLanguage("en");
        EXPECT_EQ(Strings::Format(c.key, 3), c.en);
    }
}

TEST(StringsTables, LookupsFallBackToEnglishThenToTheKey) {
    GameHarness h;
    Strings::SetLanguage("fr");
    EXPECT_EQ(Strings::Get("menu.start"), "START") << "a language without a table reads English";
    EXPECT_EQ(Strings::Get("no.such.key"), "no.such.key") << "a gap shows its key, not a blank";
    Strings::SetLanguage("en");
    EXPECT_EQ(Strings::Format("menu.start", 1, 2), "START") << "unused arguments are ignored";
    EXPECT_EQ(Strings::Format("upgrade.level"), "LVL {0}") << "a missing argument shows the pattern, no throw";
}

// Choose takes all its inputs as arguments, so this test needs no harness.
TEST(StringsTables, TheCommandLineWinsThenTheSettingThenTheLocaleThenEnglish) {
    const std::vector<std::string> tables = {"en", "zh"};
    struct Case {
        const char* requested;
        const char* saved;
        const char* locale;
        const char* chosen;
    } cases[] = {
        {"zh", "en", "en_GB.UTF-8", "zh"},
        {"", "zh", "en_US", "zh"},
        {"", "", "zh_CN.UTF-8", "zh"},
        {"", "", "zh-Hans", "zh"},
        {"", "", "ZH_tw", "zh"},
        {"", "", "de_DE.UTF-8", "en"},
        {"", "", "C", "en"},
        {"", "", "", "en"},
        {"", "fr", "zh_CN", "zh"},
        {"", "", "POSIX", "en"},
        {"en", "zh", "zh_CN", "en"},
    };
    // In the row with "fr" saved, no table matches it, so the choice passes to the locale zh_CN
    // and gives zh. "ZH_tw" and "zh-Hans" show that case and whatever follows the language code do
    // not count, and "de_DE.UTF-8" ends at en for want of a table.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.requested) + "/" + c.saved + "/" + c.locale);
        EXPECT_EQ(Strings::Choose(c.requested, c.saved, c.locale, tables), c.chosen);
    }
}

TEST(StringsTables, AKeyedLabelFollowsTheLanguageAndKeepsTextCodeWroteUntilItChanges) {
    GameHarness h;
    GameObject* go = GameObject::CreateWith<RectTransform>("Label");
    auto* label = go->AddComponent<Text>();
    label->key = "menu.start";
    label->Localise();
    // No language has been set yet, so this relies on English being current once the harness is
    // up.
    EXPECT_EQ(label->text, "START");
    label->text = "written by code";
    // A frame passes with the language unchanged, which must not put the key's text back over what
    // code wrote.
    h.Step();
    EXPECT_EQ(label->text, "written by code");
    Strings::SetLanguage("zh");
    // Now that the language differs, Localise looks the key up again and replaces the written
    // text.
    label->Localise();
    EXPECT_EQ(label->text, "开始");
}
