/*
 * Checks the record of SDK calls, a file of one JSON object per line, and the panels that some of
 * those calls open. Tests make calls through the static SDK classes under a Harness, then read the
 * record back with SdkEvents::Read or as raw text. Session tests run one Harness after another on
 * the same folder, so the first must be destroyed before the second starts. Panel tests step the
 * harness after opening and after tapping, and only then look for the panel.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "SdkTestSupport.h"
#include "platform/core/Application.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/sdk/PublisherPay.h"
#include "platform/sdk/PublisherStats.h"
#include "platform/sdk/SdkPage.h"
#include "platform/sdk/Vibration.h"

using platform::SdkEvents;
using platform::testing::Harness;

namespace {

TEST(SdkEventsTest, EveryCallIsOneJsonLineInCallOrderWithTimeSdkCallAndArgs) {
    Harness h;
    platform::PublisherStats::Custom("self_Start", {{"level", "3"}, {"start", "1"}});
    // Puts time between the first call and the later ones. Thirty frames of 1/60 s would be 0.5 s,
    // and the check further down asks for a gap of at least 0.45.
    h.Step(30);
    platform::Analytics::Initialize();
    platform::Analytics::Progression(platform::ProgressionStatus::Complete, "level_4");
    platform::Vibration::Nope();
    platform::PublisherStats::LevelFail("L_3", "");
    platform::Analytics::Design("Exception");

    // Read the raw file: a designer reads it with nothing but a text editor.
    std::ifstream in(SdkEvents::FilePath());
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        // Key order has to be checked on the raw text, since nlohmann::json sorts object keys once
        // parsed. Position 1 means "t" comes right after the opening brace.
        const size_t t = line.find("\"t\""), sdk = line.find("\"sdk\""), call = line.find("\"call\""),
                     args = line.find("\"args\"");
        EXPECT_TRUE(t == 1 && t < sdk && sdk < call && call < args) << "keys in reading order: " << line;
        // The false turns exceptions off: a broken line gives a discarded value, which the next
        // check reports together with the line.
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        ASSERT_TRUE(j.is_object());
        for (const char* key : {"t", "sdk", "call", "args"}) ASSERT_TRUE(j.contains(key)) << key << " in " << line;
        EXPECT_TRUE(j["t"].is_number());
        EXPECT_TRUE(j["args"].is_object());
        lines.push_back(j);
    }
    std::vector<std::pair<std::string, std::string>> mine;
    // Lines of publisher.core and publisher.ads are left out because this test makes no calls to
    // them; what remains must match the six calls above exactly and in order.
    for (const auto& j : lines)
        if (j["sdk"] != "publisher.core" && j["sdk"] != "publisher.ads") mine.emplace_back(j["sdk"], j["call"]);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"publisher.stats", "Custom"}, {"analytics", "Initialize"},      {"analytics", "Progression"},
        {"vibration", "Nope"},         {"publisher.stats", "LevelFail"}, {"analytics", "Design"},
    };
    EXPECT_EQ(mine, expected);
    // Equal times are allowed, because several calls are made without a step between them.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_LE(lines[i - 1]["t"], lines[i]["t"]);

    auto custom = SdkEvents::Read("publisher.stats", "Custom");
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0]["args"]["event"], "self_Start");
    // nlohmann::json turns a list made up of pairs that start with a string into an object, so
    // this compares with {"level": "3", "start": "1"} and not with a list of lists.
    EXPECT_EQ(custom[0]["args"]["attributes"], (nlohmann::json{{"level", "3"}, {"start", "1"}}));
    auto progression = SdkEvents::Read("analytics", "Progression");
    ASSERT_EQ(progression.size(), 1u);
    EXPECT_EQ(progression[0]["args"]["status"], "Complete");
    EXPECT_EQ(progression[0]["args"]["name"], "level_4");
    EXPECT_GT(custom[0]["t"].get<double>() + 0.4, 0.0);
    EXPECT_GE(progression[0]["t"].get<double>() - custom[0]["t"].get<double>(), 0.45) << "t is seconds";
    auto nope = SdkEvents::Read("vibration", "Nope");
    ASSERT_EQ(nope.size(), 1u);
    EXPECT_EQ(nope[0]["args"]["pattern"], (nlohmann::json{0, 50, 50, 50}));
}

// Runs two sessions on one folder. Read must see only the second one's call, while the first one's
// moves to events.prev.jsonl.
TEST(SdkEventsTest, ANewSessionStartsAFreshFileAndKeepsThePreviousOne) {
    auto dir = sdktest::FreshDir("sessions");
    platform::testing::HarnessOptions o;
    o.dataDir = dir;
    {
        Harness h(o);
        platform::PublisherStats::Custom("first");
    }
    Harness h(o);
    platform::PublisherStats::Custom("second");
    auto now = SdkEvents::Read("publisher.stats");
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]["args"]["event"], "second");
    std::ifstream prev(dir / "events.prev.jsonl");
    std::string all((std::istreambuf_iterator<char>(prev)), {});
    // The quotes are part of the search, so it finds the JSON string itself. A missing file reads
    // as empty text and fails here too.
    EXPECT_NE(all.find("\"first\""), std::string::npos);
}

TEST(SdkEventsTest, APreviousRecordNameTakenByAFolderIsReported) {
    auto dir = sdktest::FreshDir("prev-folder");
    platform::testing::HarnessOptions o;
    o.dataDir = dir;
    {
        Harness h(o);
        platform::PublisherStats::Custom("first");
    }
    // The inner folder makes the blocking folder non-empty, so a plain remove cannot clear it. It
    // also serves as evidence later: had the folder been emptied to make room, "inside" would be
    // gone.
    std::filesystem::create_directories(dir / "events.prev.jsonl" / "inside");
    Harness h(o);
    platform::PublisherStats::Custom("second");
    EXPECT_TRUE(h.Logged("the last session's calls are not kept", platform::LogType::Warning));
    EXPECT_TRUE(h.Logged("events.prev.jsonl", platform::LogType::Warning));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "events.prev.jsonl" / "inside")) << "the folder is left alone";
    // Failing to keep the old record must not spoil the new one: the current session still starts
    // empty and holds just its own call.
    auto now = SdkEvents::Read("publisher.stats");
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]["args"]["event"], "second");
}

TEST(SdkEventsTest, OddTextsStillMakeValidLines) {
    Harness h;
    // A raw newline would split the call over two lines, so it has to be escaped. The bytes ff and
    // fe never occur in valid UTF-8, and nlohmann::json throws on such text by default when
    // writing it, so the recorder has to cope with them.
    platform::PublisherStats::Custom("quote\"and\nnewline", {{"bad utf8", std::string("\xff\xfe")}});
    auto lines = SdkEvents::Read("publisher.stats");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["args"]["event"], "quote\"and\nnewline");
}

TEST(SdkEventsTest, PagesOpenAsScrollablePanelsAndClose) {
    struct Case {
        const char* page;
        std::function<void()> open;
        const char* sdk;
        const char* call;
    };
    const Case cases[] = {
        {"agreement", [] { platform::PublisherCore::OpenUserAgreement(); }, "publisher.core", "OpenUserAgreement"},
        {"privacy", [] { platform::PublisherCore::OpenPrivacyPolicy(); }, "publisher.core", "OpenPrivacyPolicy"},
        {"moreGames", [] { platform::PublisherPay::OpenMoreGames(); }, "publisher.pay", "OpenMoreGames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Harness h;
        c.open();
        h.Step(1);
        EXPECT_EQ(SdkEvents::Read(c.sdk, c.call).size(), 1u);
        platform::GameObject* panel = sdktest::PanelPart(c.page, "");
        ASSERT_NE(panel, nullptr);
        auto* page = panel->GetComponent<platform::SdkPage>();
        ASSERT_NE(page, nullptr);
        // Must stop the test when empty, because paragraphs[0] and back() are read below.
        ASSERT_FALSE(page->paragraphs.empty()) << "texts come from content";
        EXPECT_NE(page->paragraphs[0], "");
        page->ScrollBy(-3);
        EXPECT_EQ(page->first(), 0);
        page->ScrollBy(1000);
        // Scrolling is clamped at both ends. With 12 paragraphs and 5 visible the last start is 7;
        // with 3 paragraphs and 5 visible it is 0, because the max keeps the difference from going
        // negative.
        EXPECT_EQ(page->first(), std::max(0, static_cast<int>(page->paragraphs.size()) - page->visible));
        EXPECT_EQ(page->body->text.find(page->paragraphs.back()) != std::string::npos, true);
        // The tap goes to the button's place on the screen, so the panel needs the step above
        // before it can be hit.
        sdktest::TapElement(h, sdktest::PanelPart(c.page, "Card/Close"));
        h.Step(1);
        EXPECT_EQ(sdktest::PanelPart(c.page, ""), nullptr);
    }
}

// Opens the dialog twice, once for each button. Both must close it, but only Quit may set the
// application's quit request.
TEST(SdkEventsTest, ExitDialogQuitsOrStays) {
    for (bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "stay");
        Harness h;
        platform::PublisherPay::OpenExitDialog();
        h.Step(1);
        ASSERT_NE(sdktest::PanelPart("exitDialog", ""), nullptr);
        sdktest::TapElement(h, sdktest::PanelPart("exitDialog", quit ? "Card/Quit" : "Card/Cancel"));
        h.Step(1);
        EXPECT_EQ(platform::Application::quitRequested(), quit);
        EXPECT_EQ(sdktest::PanelPart("exitDialog", ""), nullptr);
        // The request is read through a static and the quit round runs first, so it is cleared
        // here to keep it from reaching the stay round.
        platform::Application::ClearQuitRequest();
    }
}

}  // namespace

namespace {

TEST(SdkEventsRecordTest, ARecordThatIsNotAFileIsReportedOnceAndTheGameGoesOn) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Opening a FIFO for plain writing blocks until there is a reader, so a recorder that opened
    // it blindly would hang the game. The folder cannot be opened as a file at all.
    const Case cases[] = {
        {"a FIFO", [](const auto& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
        {"a folder", [](const auto& f) { std::filesystem::create_directories(f / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = sdktest::FreshDir("record");
        c.make(dir / "events.jsonl");
        platform::testing::HarnessOptions o;
        o.dataDir = dir;
        Harness h(o);
        platform::PublisherStats::Custom("one");
        platform::PublisherStats::Custom("two");
        h.Step(2);
        // Two calls are made but one message is expected: the failure is reported once, not again
        // for each call that cannot be recorded.
        EXPECT_EQ(h.CountLogged("SDK event record"), 1);
        EXPECT_TRUE(h.Logged("events.jsonl", platform::LogType::Warning));
        EXPECT_TRUE(std::filesystem::exists(dir / "events.jsonl")) << "what is there is left alone";
    }
}

}  // namespace
