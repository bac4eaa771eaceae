/*
 * Feeds the JSON reader broken and sound texts and checks both the outcome and the wording of the
 * error. Refusals are table driven: each case names the kind of top-level value allowed and the
 * fragments its message must contain, such as the path inside the document and the line and
 * column. Sound texts are compared through their dump, and reading from a path is checked on
 * things that are not regular files.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Json.h"

using namespace platform;

namespace {

// Wraps inner in depth pairs of open and close. Loops are used instead of recursion, so 20000
// levels cost no stack here, and depth 0 gives inner alone.
std::string Nested(int depth, const std::string& open, const std::string& close, const std::string& inner) {
    std::string s;
    s.reserve(static_cast<size_t>(depth) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

}  // namespace

TEST(Json, BrokenDocumentsAreRefusedWithThePlaceAndWhatWasExpected) {
    struct Case {
        const char* what;
        std::string text;
        JsonRoot root;
        std::vector<std::string> expected;
    };
    // Lines and columns count from 1. In the first case the number starts at character 42, and in
    // the syntax error the second of the two commas is character 13. The long path is shortened to
    // its first 6 and last 6 keys, so 6 + 1012 + 6 gives the 1024 levels of the limit.
    const Case cases[] = {
        {"a number past a double",
         R"({"objects": [{"transform": {"position": [1e400, 0, 0]}}]})",
         JsonRoot::Any,
         {"f.json: /objects/0/transform/position/0: the number 1e400 is out of range", "line 1, column 42"}},
        {"a negative one", "{\"a\":\n  -1e999}", JsonRoot::Any, {"/a: the number -1e999 is out of range", "line 2"}},
        {"a top-level number", "1e400", JsonRoot::Any, {"f.json: /: the number 1e400 is out of range"}},
        {"lists nested 20000 deep", Nested(20000, "[", "]", ""), JsonRoot::Any, {"nested deeper than 1024 levels"}},
        {"objects nested 20000 deep",
         Nested(20000, R"({"a":)", "}", "1"),
         JsonRoot::Any,
         {"/a/a/a/a/a/a/...(1012 levels).../a/a/a/a/a/a: nested deeper than 1024 levels"}},
        {"a syntax error", "{\"a\": [1, 2,,]}", JsonRoot::Any, {"f.json: not valid JSON", "line 1, column 13"}},
        {"trailing text", "{} {}", JsonRoot::Any, {"f.json: not valid JSON"}},
        {"nothing at all", "", JsonRoot::Any, {"f.json: not valid JSON"}},
        {"bad UTF-8", "{\"a\": \"\xff\"}", JsonRoot::Any, {"f.json: not valid JSON"}},
        {"a list where an object belongs",
         "[1, 2]",
         JsonRoot::Object,
         {"f.json: /: expected an object at the top, found a list"}},
        {"a text where an object belongs", "\"x\"", JsonRoot::Object, {"found a text"}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto doc = ParseJson(c.text, "f.json", error, c.root);
        EXPECT_FALSE(doc) << c.what;
        // Fragments are searched one by one, so the message may hold more text around them and in
        // between.
        for (const auto& part : c.expected)
            EXPECT_NE(error.find(part), std::string::npos) << c.what << ": no \"" << part << "\" in: " << error;
    }
}

TEST(Json, WellFormedDocumentsReadAsTheyAre) {
    std::string error;
    auto doc = ParseJson(R"({"b": [1, -2, 3.5, 18446744073709551615, 1e308, "t", null, true, {}], "a": {"x": []}})",
                         "f.json", error, JsonRoot::Object);
    ASSERT_TRUE(doc) << error;
    // The dump lists "a" before "b" although the text has them the other way round, so key order
    // is not kept. 18446744073709551615 is the largest unsigned 64-bit value and must come back
    // digit for digit, which a double could not do.
    EXPECT_EQ(doc->dump(), R"({"a":{"x":[]},"b":[1,-2,3.5,18446744073709551615,1e+308,"t",null,true,{}]})");
    auto deep = ParseJson(Nested(kMaxJsonDepth, "[", "]", "7"), "f.json", error);
    ASSERT_TRUE(deep) << "exactly the limit is fine: " << error;
    auto tiny = ParseJson("1e-400", "f.json", error);
    ASSERT_TRUE(tiny) << "a number too small for a double is zero, not an error: " << error;
    EXPECT_EQ(tiny->get<double>(), 0.0);
}

TEST(Json, FilesAreReadThroughTheSameChecks) {
    std::string error;
    // /dev/zero has no end, so a reader that simply read to the end would never return. The
    // refusal has to come from the kind of file.
    EXPECT_FALSE(ReadJsonFile("/dev/zero", error));
    EXPECT_NE(error.find("/dev/zero is not a file"), std::string::npos) << error;
    EXPECT_FALSE(ReadJsonFile("/", error));
    EXPECT_NE(error.find("is not a file (it is a folder)"), std::string::npos) << error;
}
