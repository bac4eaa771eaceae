// --validate as a level designer runs it: warnings are listed but do not fail the check, errors do,
// and a scene the check passes is one the run loads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/Files.h"

namespace fs = std::filesystem;

namespace {

// /proc/self/exe links to the running test binary, so the program is looked for in the same
// folder, whatever the working directory is.
fs::path Program() { return fs::read_symlink("/proc/self/exe").parent_path() / "skewer"; }

// Runs the real program as a separate process on a throwaway content folder. The tests judge it by
// its exit code and by what it writes to stderr or, for --expand, to stdout.
class ValidateRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(Program())) << Program() << " is built with the tests";
        std::string pattern = (fs::temp_directory_path() / "skewer-validate-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs a writable string, which afterwards holds
        // the name of the new folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The build lists one scene, Level, so a test has to write scenes/Level.json before it
        // runs the program.
        Write("build.json", R"({"version": "1.0", "scenes": ["Level"]})");
    }
    void TearDown() override {
        // With an error_code, remove_all reports trouble instead of throwing, so a failed cleanup
        // does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& name, const std::string& text) const {
        fs::create_directories((dir / "content" / name).parent_path());
        std::ofstream(dir / "content" / name) << text;
    }
    // Builds one shell command. The paths are quoted but args is passed as it stands, so a caller
    // may put a redirection in it; stdout is dropped unless args contains '>'. err is replaced on
    // each call, with an empty text if the file cannot be read. The result is the exit code, or -1
    // when the shell did not exit normally, so a crash is not taken for the 0, 1 or 2 the tests
    // expect.
    int Skewer(const std::string& args, std::string& err) const {
        fs::path errFile = dir / "stderr.txt";
        std::string command = "'" + Program().string() + "' --content '" + (dir / "content").string() +
                              "' --data-dir '" + (dir / "data").string() + "' " + args + " </dev/null" +
                              (args.find('>') == std::string::npos ? " >/dev/null" : "") + " 2>'" + errFile.string() +
                              "'";
        int status = std::system(command.c_str());
        err = platform::ReadFile(errFile).value_or("");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir;
};

}  // namespace

TEST_F(ValidateRun, WarningsAreListedAndTheContentStaysValid) {
    // Two faults that are warnings: 1e308 fits a double but not a float, whose limit is about
    // 3.4e38, and the mass is negative. Together they make the count of 2 expected below.
    Write("scenes/Level.json", R"({"name": "Level", "objects": [{"name": "body",
        "transform": {"position": [1e308, 0, 0]}, "components": [{"type": "Rigidbody", "mass": -1}]}]})");
    std::string err;
    EXPECT_EQ(Skewer("--validate", err), 0) << err;
    EXPECT_NE(err.find("warning: "), std::string::npos) << err;
    EXPECT_NE(err.find("Level.json: /objects/0/components/0/mass"), std::string::npos) << err;
    EXPECT_NE(err.find("content is valid"), std::string::npos) << err;
    EXPECT_NE(err.find("with 2 warning(s)"), std::string::npos) << err;
    EXPECT_EQ(Skewer("--headless --frames 2", err), 0) << "what the check passes, the run loads:\n" << err;
}

TEST_F(ValidateRun, WhatTheCheckRefusesTheRunRefusesWithoutAborting) {
    // 1e400 is beyond even a double, whose limit is about 1.8e308, so it is an error, unlike the
    // 1e308 in the test above.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": ["Level"], "objects": []})", "Level.json: /name: expected a text"},
        {R"([{"name": "a"}])", "Level.json: /: expected an object at the top"},
        {R"({"objects": [{"transform": {"scale": [1e400, 1, 1]}}]})", "the number 1e400 is out of range"},
    };
    for (const auto& [scene, message] : cases) {
        Write("scenes/Level.json", scene);
        std::string err;
        // The same fault gives 1 from the check and 2 from a run, with the same message both
        // times.
        EXPECT_EQ(Skewer("--validate", err), 1) << scene << "\n" << err;
        EXPECT_NE(err.find(message), std::string::npos) << scene << "\n" << err;
        EXPECT_EQ(Skewer("--headless --frames 2", err), 2) << scene << "\n" << err;
        EXPECT_NE(err.find(message), std::string::npos) << scene << "\n" << err;
    }
}

TEST_F(ValidateRun, ExpandPrintsTheBuiltSceneAndRefusesAnUnknownOne) {
    Write("prefabs/lamp.json",
          R"({"name": "lamp", "objects": [{"name": "Lamp", "components": [{"type": "BoxCollider"}]}]})");
    Write("scenes/Level.json", R"({"name": "Level", "objects": [{"prefab": "lamp", "name": "Hall",
        "transform": {"position": [1, 2, 3]}}]})");
    std::string err;
    const fs::path out = dir / "stdout.json";
    // The '>' in the arguments keeps Skewer from sending stdout to /dev/null, so the expanded
    // scene lands in the file read below.
    EXPECT_EQ(Skewer("--expand Level >'" + out.string() + "'", err), 0) << err;
    auto text = platform::ReadFile(out);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"name\": \"Level\""), std::string::npos) << *text;
    // The instance's own name, Hall, takes the place of the template's Lamp.
    EXPECT_NE(text->find("\"name\": \"Hall\""), std::string::npos) << *text;
    EXPECT_NE(text->find("\"type\": \"BoxCollider\""), std::string::npos) << "the template's part is spelt out:\n"
                                                                          << *text;
    EXPECT_NE(text->find("\"isTrigger\": false"), std::string::npos) << "fields content left out too:\n" << *text;

    // The exit code tells the two failures apart: 2 for a scene that does not exist, 1 for one
    // that exists but has errors.
    EXPECT_EQ(Skewer("--expand Nowhere", err), 2) << err;
    EXPECT_NE(err.find("--expand Nowhere: no such scene"), std::string::npos) << err;
    Write("scenes/Level.json", R"({"name": "Level", "objects": [{"prefab": "lampp"}]})");
    EXPECT_EQ(Skewer("--expand Level", err), 1) << err;
    EXPECT_NE(err.find("Level.json: /objects/0/prefab: unknown template \"lampp\""), std::string::npos) << err;
}
