/*
 * Feeds the recipe reader input that could crash or hang a careless parser, and expects a false
 * result with a message that names the place or the file.
 */
#include <gtest/gtest.h>

#include "Recipe.h"

namespace {

bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(RecipeInput, RecipesTheReaderCannotTakeAreErrorsNotAborts) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // A double ends near 1.8e308, so 1e400 can't be represented. The 5000 brackets are balanced,
    // valid JSON; depth alone makes them unacceptable, since a recursive reader could use up its
    // stack.
    const Case cases[] = {
        {"a sample rate past a double", R"({"sampleRate": 1e400, "sounds": []})",
         "r.json: /sampleRate: the number 1e400 is out of range"},
        {"a duration past a double", R"({"sounds": [{"name": "x", "duration": -1e400}]})",
         "r.json: /sounds/0/duration: the number -1e400 is out of range"},
        {"nesting without end", std::string(5000, '[') + std::string(5000, ']'), "nested deeper than"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(soundgen::ParseRecipes(c.text, "r.json", errors)) << c.what;
        EXPECT_TRUE(Has(errors, c.expected)) << c.what << ": " << (errors.empty() ? "(none)" : errors.front());
    }
}

TEST(RecipeInput, ARecipeFileThatIsNotAFileIsNamed) {
    std::vector<std::string> errors;
    // Reading /dev/zero never reaches an end, so the kind of file has to be checked before its
    // contents are read.
    EXPECT_FALSE(soundgen::LoadRecipes("/dev/zero", errors));
    EXPECT_TRUE(Has(errors, "/dev/zero is not a file (it is a character device)"));
}
