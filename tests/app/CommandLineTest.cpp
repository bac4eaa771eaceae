// The command line: values that name nothing are refused, and the gallery refuses options it
// would otherwise ignore.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Runner.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit code the parser asks for, or -1 when it gives none and the program would go on
// to run. What was written to stderr ends up in `said`.
int Parse(std::vector<std::string> args, app::RunOptions& o, std::string& said) {
    args.insert(args.begin(), "skewer");
    // These pointers lead into the strings of `args`, so the program name has to be inserted
    // first; inserting later could move the strings.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    auto code = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o);
    said = testing::internal::GetCapturedStderr();
    return code.value_or(-1);
}

}  // namespace

// An empty value must end with code 2 and a message that holds both the option and the word
// "empty".
TEST(CommandLine, AnEmptyValueIsRefusedNamingItsOption) {
    for (const char* option : {"--record", "--replay", "--scene", "--data-dir", "--content", "--channel", "--levels",
                               "--ads", "--gallery", "--screenshot"}) {
        SCOPED_TRACE(option);
        app::RunOptions o;
        std::string said;
        EXPECT_EQ(Parse({option, ""}, o, said), 2);
        EXPECT_NE(said.find(option), std::string::npos) << said;
        EXPECT_NE(said.find("empty"), std::string::npos) << said;
    }
    // The counterpart: a filled value is accepted and stored, so the refusals above are due to the
    // empty string.
    app::RunOptions o;
    std::string said;
    EXPECT_EQ(Parse({"--record", "run.txt", "--autoplay"}, o, said), -1) << said;
    EXPECT_EQ(o.record, fs::path("run.txt"));
}

// The refusal comes from Run, not from the parser: each command line parses, then Run returns 2
// and tells the user which option to drop.
TEST(CommandLine, TheGalleryRefusesOptionsItWouldIgnore) {
    const fs::path dir = fs::temp_directory_path() / ("skewer-gallery-options-" + std::to_string(::getpid()));
    // Cleared first, so that finding no folder at the end proves this run made none.
    fs::remove_all(dir);
    // The option comes first in each list, followed by its value if it takes one; front() is
    // therefore the name expected after "drop ".
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{{"--autoplay"},
                                                                                       {"--scene", "Level01"},
                                                                                       {"--frames", "3"},
                                                                                       {"--data-dir", "/tmp/x"},
                                                                                       {"--ads", "none"},
                                                                                       {"--record", "run.txt"},
                                                                                       {"--seed", "4"},
                                                                                       {"--channel", "vivo"},
                                                                                       {"--headless"}}) {
        SCOPED_TRACE(extra.front());
        std::vector<std::string> args{"--gallery", dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        app::RunOptions o;
        std::string said;
        // Stops here if parsing fails, so Run is not started with options that were refused.
        ASSERT_EQ(Parse(args, o, said), -1) << said;
        // Parse has already ended its own capture, so Run's message needs a new one.
        testing::internal::CaptureStderr();
        EXPECT_EQ(app::Run(o), 2);
        said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("drop " + extra.front()), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(dir)) << "nothing is rendered";
    }
}
