/*
 * Feeds damaged or odd content to the two paths that read it, the check that lists problems and
 * the load that runs the game, and expects them to agree. Scene tests write a file into the
 * harness's data folder and compare both results. The ContentFolder fixture builds a small valid
 * content tree, which each test then spoils in one way before validating. Refused content must
 * give errors that name the file and place, while content that loads but looks wrong gives
 * warnings.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/testing/Harness.h"

namespace fs = std::filesystem;
using namespace platform;
using platform::testing::Harness;
using platform::testing::HarnessOptions;

namespace {

// Looks for a fragment within single lines, so tests need not spell out the whole message or its
// folder.
bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    // Cut to 300 characters, since the path to a deeply nested object can be very long.
    for (const auto& l : lines) out += "  " + l.substr(0, 300) + "\n";
    // An empty list gets a visible text, so comparing two results through this function prints
    // something readable when they differ.
    return out.empty() ? "  (none)\n" : out;
}

// Objects nested `depth` deep, each the only child of the one above.
std::string NestedScene(int depth) {
    // Built from the inside out. Depth 1 is the leaf alone, and each round wraps one more parent
    // around it, so depth 3 takes two rounds.
    std::string node = R"({"name": "leaf"})";
    for (int i = 1; i < depth; ++i) node = R"({"name": "n", "children": [)" + node + "]}";
    return R"({"objects": [)" + node + "]}";
}

void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

// Whatever the check refuses, loading refuses the same way: with errors, never an abort.
TEST(BrokenContent, WhatTheCheckRefusesTheRunRefusesToo) {
    Harness h;
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> expected;
    };
    // Numbers such as 1e400 are valid JSON text but exceed the largest double, about 1.8e308. The
    // first expected fragment of a case is also looked for in the log of the run, so it must fit
    // both messages.
    const Case cases[] = {
        {"a position past a double",
         R"({"objects": [{"name": "a", "transform": {"position": [1e400, 0, 0]}}]})",
         {"s.json: /objects/0/transform/position/0: the number 1e400 is out of range"}},
        {"a field past a double",
         R"({"objects": [{"components": [{"type": "Camera", "fieldOfView": -1e999}]}]})",
         {"/objects/0/components/0/fieldOfView: the number -1e999 is out of range"}},
        {"a name that is not a text", R"({"name": 5, "objects": []})", {"s.json: /name: expected a text"}},
        {"a list at the top", R"([{"name": "a"}])", {"s.json: /: expected an object at the top, found a list"}},
        {"a text at the top", R"("scene")", {"s.json: /: expected an object at the top, found a text"}},
        {"a transform that is not an object",
         R"({"objects": [{"transform": 3}]})",
         {"/objects/0/transform: expected an object"}},
        {"objects nested 20000 deep", NestedScene(20000), {"s.json: /objects/0/children/0", "nested deeper than"}},
        {"objects nested past the object limit",
         NestedScene(Content::kMaxObjectDepth + 1),
         {"s.json: /objects/0/children/0", "...(", "objects are nested deeper than 256 levels"}},
    };
    fs::path file = h.dataDir() / "s.json";
    for (const Case& c : cases) {
        WriteText(file, c.text);
        auto errors = Content::CheckScene(file);
        for (const auto& part : c.expected)
            EXPECT_TRUE(Contains(errors, part)) << c.what << ": no error with \"" << part << "\" in\n" << Lines(errors);
        // Drops earlier log entries, so a match below can only come from this load.
        h.ClearLogs();
        EXPECT_FALSE(h.LoadScene(file.string())) << c.what;
        EXPECT_TRUE(h.Logged(c.expected.front(), LogType::Error)) << c.what << ": the run names the fault too";
    }
    // Checked after all the cases, so an object left behind by any of them would show up here.
    EXPECT_TRUE(GameObject::AllRoots().empty()) << "nothing of a refused file is kept";
}

TEST(BrokenContent, TreesUpToTheObjectLimitLoad) {
    Harness h;
    fs::path file = h.dataDir() / "deep.json";
    // Exactly at the limit, the counterpart of the case one level deeper that is refused above.
    WriteText(file, NestedScene(Content::kMaxObjectDepth));
    EXPECT_EQ(Lines(Content::CheckScene(file)), Lines({}));
    EXPECT_TRUE(h.LoadScene(file.string()));
}

TEST(BrokenContent, ASceneThatIsNotAFileIsNamedAndNeverReadFrom) {
    Harness h;
    fs::path folder = h.dataDir() / "folder.json";
    fs::create_directories(folder);
    fs::path fifo = h.dataDir() / "pipe.json";
    // Opening a pipe for reading waits for a writer, and there is none here. A loader that opened
    // it before checking its kind would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const fs::path& p : {folder, fifo}) {
        auto errors = Content::CheckScene(p);
        EXPECT_TRUE(Contains(errors, p.string() + " is not a file")) << Lines(errors);
        EXPECT_FALSE(h.LoadScene(p.string()));
        EXPECT_TRUE(h.Logged(p.string() + " is not a file", LogType::Error));
    }
}

class ContentFolder : public ::testing::Test {
protected:
    void SetUp() override {
        HarnessOptions o;
        // The harness must not load content by itself, because the tree is only written below and
        // each test changes it before reading.
        o.loadContent = false;
        harness = std::make_unique<Harness>(o);
        root = harness->dataDir() / "content";
        WriteText(root / "build.json", R"({"version": "1.0", "tags": ["Player"], "scenes": ["Level"]})");
        WriteText(root / "scenes/Level.json", R"({"name": "Level", "objects": [{"name": "a"}]})");
        // The generated folder is named but not created by the fixture, so content has to work
        // without it.
        Content::SetRoots(root, harness->dataDir() / "generated");
    }
    void TearDown() override { harness.reset(); }
    std::vector<std::string> Validate() { return Content::Validate(&warnings); }

    std::unique_ptr<Harness> harness;
    fs::path root;
    std::vector<std::string> warnings;
};

TEST_F(ContentFolder, EntriesThatAreNotFilesAreErrorsNamingThem) {
    fs::create_directories(root / "assets/looks-like.json");
    ASSERT_EQ(::mkfifo((root / "assets/sub/pipe.json").c_str(), 0644), -1);  // sub does not exist yet
    fs::create_directories(root / "assets/sub");
    ASSERT_EQ(::mkfifo((root / "assets/sub/pipe.json").c_str(), 0644), 0);
    fs::create_directories(root / "scenes/Broken.json");
    // A link to an endless device: its name looks like a scene, but reading it to the end would
    // never finish.
    fs::create_symlink("/dev/zero", root / "scenes/Endless.json");
    { std::ofstream(root / "assets/sub/huge.wav") << "RIFF"; }
    // One byte over the limit, which the message has to word as just over 64 MiB, since a rounded
    // size would look equal to the limit.
    fs::resize_file(root / "assets/sub/huge.wav", kMaxAssetFileBytes + 1);  // sparse: no disk is filled
    auto errors = Validate();
    // These four faults must be reported from a single validation, so the first one found may not
    // end the walk.
    for (const char* part : {"assets/sub/pipe.json is not a file (it is a FIFO)", "scenes/Broken.json is not a file",
                             "scenes/Endless.json is not a file (it is a character device)",
                             "assets/sub/huge.wav: just over 64 MiB is more than the 64 MiB allowed for an asset file"})
        EXPECT_TRUE(Contains(errors, part)) << part << " in\n" << Lines(errors);
    EXPECT_FALSE(Contains(errors, "looks-like.json")) << "a folder under assets/ is walked, not read";
}

TEST_F(ContentFolder, ANumberPastADoubleInTheBuildSettingsIsAnErrorNotAnAbort) {
    WriteText(root / "build.json", R"({"version": "1.0", "settings": {"cheatCode": 1e400}})");
    auto errors = Validate();
    EXPECT_TRUE(Contains(errors, "build.json: /settings/cheatCode: the number 1e400 is out of range")) << Lines(errors);
    // Loading is expected to return just the first error of the check. The condition avoids
    // calling front() on an empty list if the check found nothing.
    EXPECT_EQ(Content::LoadAll(), errors.size() ? std::vector<std::string>{errors.front()} : errors);
}

TEST_F(ContentFolder, AnAssetNameDefinedTwiceIsAWarningNamingBothPlaces) {
    const char* material = R"({"assets": [{"type": "Material", "name": "red", "shader": "Lit"}]})";
    WriteText(root / "assets/a.json", material);
    WriteText(root / "assets/b.json", material);
    // Shares the name but has another type, so it must not count as a duplicate. That is why
    // exactly one warning is expected.
    WriteText(root / "assets/c.json", R"({"assets": [{"type": "Shader", "name": "red", "program": "Lit"}]})");
    auto errors = Validate();
    EXPECT_EQ(Lines(errors), Lines({}));
    ASSERT_EQ(warnings.size(), 1u) << Lines(warnings);
    EXPECT_TRUE(Contains(warnings, "b.json: /assets/0: the asset \"red\" is also defined at")) << Lines(warnings);
    EXPECT_TRUE(Contains(warnings, "a.json: /assets/0")) << Lines(warnings);
}

TEST_F(ContentFolder, ARefusedAssetLeavesNoReferenceBehindToResolve) {
    WriteText(root / "assets/a.json",
              R"({"assets": [{"type": "Material", "name": "bad", "shader": "Lit", "colour": [1, 0, 0]},
                             {"type": "Material", "name": "good", "shader": "Lit"}]})");
    auto errors = Validate();
    EXPECT_TRUE(Contains(errors, "a.json: /assets/0/colour")) << Lines(errors);
    // The unknown field is the only error. A second one would mean that the refused material's
    // shader reference was still being resolved.
    EXPECT_EQ(errors.size(), 1u) << Lines(errors);
}

TEST_F(ContentFolder, ALoaderThatTripsOverAnUnexpectedValueGivesAnErrorNotAnAbort) {
    // As a careless loader would be written: it takes the type of "label" for granted.
    Content::RegisterJsonAsset("CarelessLabel", [](const Json& j, LoadContext&, const std::string&) {
        // The label is an object, so this throws a JSON type error. The content code has to catch
        // it and turn it into an error with the asset's place.
        j.at("label").get<std::string>();
        // Only reached when the label is a string, which it is not in this test.
        return std::unique_ptr<Asset>();
    });
    WriteText(root / "assets/a.json", R"({"assets": [{"type": "CarelessLabel", "name": "x", "label": {"no": 1}}]})");
    auto errors = Validate();
    EXPECT_TRUE(
        Contains(errors, "a.json: /assets/0: a value of an unexpected kind (type must be string, but is object)"))
        << Lines(errors);
    EXPECT_FALSE(Content::LoadAll().empty()) << "the run refuses it the same way";
}

TEST_F(ContentFolder, ValuesThatLoadButMakeNoSenseAreWarningsNotErrors) {
    // The position 1e308 still fits a double, so it parses, but it does not fit the float it ends
    // up in. The mirrored object and the stretched one with a negative size are there to show what
    // must not be warned about.
    WriteText(root / "scenes/Level.json", R"({"name": "Level", "objects": [
      {"name": "far", "transform": {"position": [1e308, 0, 0], "scale": [0, 1, 1]}},
      {"name": "mirrored", "transform": {"position": [2, 0, 0], "scale": [-1, 1, 1]}},
      {"name": "cam", "components": [{"type": "Camera", "fieldOfView": -60}, {"type": "Rigidbody", "mass": -2}]},
      {"name": "ui", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
        {"name": "label", "transform": {"type": "RectTransform", "sizeDelta": [-10, 50]},
         "components": [{"type": "Text", "fontSize": -4}]},
        {"name": "stretched", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
         "sizeDelta": [-20, -20], "position": [1e7, 0, 0]}}]}]})");
    auto errors = Validate();
    EXPECT_EQ(Lines(errors), Lines({})) << "all of it loads";
    const char* expected[] = {
        "/objects/0/transform/position: the value 1e+308 is not a finite float",
        "/objects/0/transform/scale: a scale of 0 makes the object vanish",
        "/objects/2/components/0/fieldOfView: a field of view of -60 degrees",
        "/objects/2/components/1/mass: the value -2 makes no sense here",
        "/objects/3/children/0/transform/sizeDelta: a negative value (-10)",
        "/objects/3/children/0/components/0/fontSize: a font size of -4",
        "/objects/3/children/1/transform/position: a coordinate of 1e+07 is far outside any level",
    };
    for (const char* part : expected) EXPECT_TRUE(Contains(warnings, part)) << part << " in\n" << Lines(warnings);
    // The exact count catches warnings beyond the expected ones, which the search for fragments
    // alone would let through.
    EXPECT_EQ(warnings.size(), std::size(expected)) << "a mirrored scale and an inset size are fine:\n"
                                                    << Lines(warnings);
}
