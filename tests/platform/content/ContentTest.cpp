/*
 * Feeds broken scene content to the loader and checks that the errors name the file, the JSON path
 * and the reason. The first test writes short scene texts to a file in the harness's data folder,
 * runs Content::CheckScene on it and searches the returned lines for fragments. The other two take
 * a broken fixture: one through Content::Validate over a whole content root, one through
 * Harness::LoadScene, whose reasons come out in the log. All three also expect restraint: no
 * objects left behind, or no errors for another scene.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestComponents.h"
#include "platform/content/Content.h"
#include "platform/testing/Harness.h"

using namespace platform;
using platform::testing::Harness;

namespace {

struct BadCase {
    const char* what;
    const char* scene;
    std::vector<const char*> expected;  // each must appear in one error line
};

// The cases share one file name, so each write truncates the text before it. The temporary stream
// is destroyed at the end of its statement, which flushes and closes the file before CheckScene
// opens it.
std::vector<std::string> Check(Harness& h, const std::string& text) {
    auto file = h.dataDir() / "case.json";
    std::ofstream(file) << text;
    return Content::CheckScene(file);
}

// Matches part of a line, so a fragment may leave out the folder and the start of the path; a
// fragment spread over two lines is not found.
bool Contains(const std::vector<std::string>& lines, const std::string& needle) {
    for (auto& l : lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(BadContent, EveryErrorIsListedWithFileAndPath) {
    RegisterTestTypes();
    Harness h;
    // Paths count from zero: /objects/0/components/0/type is the first component of the first
    // object. A case with several fragments shows that checking goes on after an error: the one
    // Holder with wrong types must give six. A duplicate id is reported at its second use,
    // /objects/1/id.
    const BadCase cases[] = {
        {"not JSON", "{ \"objects\": [ ", {"case.json: not valid JSON"}},
        {"no objects", "{ \"name\": \"x\" }", {"case.json: /objects: expected a list of objects"}},
        {"unknown component",
         R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
         {"/objects/0/components/0/type: unknown component type \"Nope\""}},
        {"misspelt field",
         R"({"objects": [{"components": [{"type": "Holder", "cuont": 1}]}]})",
         {"/objects/0/components/0/cuont: unknown field of Holder"}},
        {"wrong types, all listed",
         R"({"objects": [{"components": [{"type": "Holder", "count": 1.5, "flag": "yes", "offset": [1, 2],
             "tint": "#GG0000", "mood": "Sleepy", "numbers": {"a": 1}}]}]})",
         {"/count: expected a whole number", "/flag: expected true or false", "/offset: expected a list of 3",
          "/tint: expected a colour", "/mood: unknown value \"Sleepy\" (expected one of: Calm, Angry)",
          "/numbers: expected a list"}},
        {"unknown tag and layer",
         R"({"objects": [{"name": "a", "tag": "Boss", "layer": "Nowhere"}]})",
         {"/objects/0/tag: unknown tag \"Boss\"", "/objects/0/layer: unknown layer \"Nowhere\""}},
        {"dangling references",
         R"({"objects": [{"components": [{"type": "Holder", "other": "Missing", "peer": "#ghost",
             "prefab": "prefab:none"}]}]})",
         {"/other: reference \"Missing\" names nothing", "/peer: reference \"#ghost\" names nothing",
          "/prefab: reference \"prefab:none\" names nothing"}},
        {"reference to the wrong kind",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "peer": "Kid"}], "children": [{"name": "Kid"}]}]})",
         {"/peer: \"Kid\" has no Holder"}},
        {"binding to a missing method",
         R"({"objects": [{"name": "a", "components": [{"type": "Holder", "onPress": [{"target": ".", "method": "Fly"}]}]}]})",
         {"/onPress/0/target: \".\" has no a component with method Fly"}},
        {"unknown template", R"({"objects": [{"prefab": "ghost"}]})", {"/objects/0/prefab: unknown template"}},
        {"duplicate id", R"({"objects": [{"id": "x"}, {"id": "x"}]})", {"/objects/1/id: the id \"x\" is used twice"}},
        {"unknown key", R"({"objects": [{"nmae": "a"}]})", {"/objects/0/nmae: unknown key of an object"}},
    };
    for (const BadCase& c : cases) {
        auto errors = Check(h, c.scene);
        for (const char* e : c.expected)
            EXPECT_TRUE(Contains(errors, e)) << c.what << ": no error containing: " << e << "\nGot:\n"
                                             << (errors.empty() ? std::string("(none)") : errors.front());
    }
    // Checked once after the loop, so a root object left by one of the cases fails here without
    // telling which case made it.
    EXPECT_EQ(GameObject::AllRoots().size(), 0u) << "nothing of a bad file is kept";
}

TEST(BadContent, ValidationFindsABrokenSceneInACopyOfTheContent) {
    RegisterTestTypes();
    Harness h;
    Content::SetRoots(Harness::Fixture("core/broken"), h.dataDir());
    auto errors = Content::Validate();
    // An assertion that ends the test, since an empty list would let the Second.json check below
    // pass for nothing.
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(Contains(errors, "broken/scenes/First.json: /objects/0/components/0/globalClockKey: expected a text"));
    EXPECT_FALSE(Contains(errors, "Second.json"));
}

TEST(BadContent, ABadSceneLoadsNothingAndSaysWhy) {
    RegisterTestTypes();
    Harness h;
    EXPECT_FALSE(h.LoadScene(Harness::Fixture("core/broken/scenes/First.json").string()));
    // LoadScene returns no more than success or failure, so the reason is looked up in the log.
    EXPECT_TRUE(h.Logged("globalClockKey: expected a text", LogType::Error));
    EXPECT_TRUE(SceneManager::GetActiveScene().rootObjects().empty());
}
