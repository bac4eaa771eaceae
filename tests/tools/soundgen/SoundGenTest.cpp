/*
 * Tests the path from recipe text to WAV bytes: ParseRecipes or LoadRecipes yields the sounds,
 * Render turns one into samples at a given rate, and EncodeWav packs those into a file image. One
 * test compares that image with the files of the build; the others cover the errors for bad
 * recipes, the note names, and the level and length of a rendered sound.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Recipe.h"
#include "Synth.h"
#include "platform/core/BuildPaths.h"

namespace fs = std::filesystem;

namespace {
// A file that can't be opened gives an empty string, so a missing sound shows up as a difference
// in the comparison below.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(SoundGenerator, TheBuildsSoundsAreExactlyWhatTheRecipesMake) {
    std::vector<std::string> errors;
    auto recipes = soundgen::LoadRecipes(SOUNDGEN_RECIPES, errors);
    ASSERT_TRUE(recipes) << errors.front();
    ASSERT_FALSE(recipes->sounds.empty());
    for (const soundgen::Sound& s : recipes->sounds) {
        // Rendering twice in one process exposes state carried from one run to the next, such as a
        // noise generator that isn't restarted. Without repeatable output the byte comparison with
        // the file on disk would mean nothing.
        const std::string once = soundgen::EncodeWav(soundgen::Render(s, recipes->sampleRate), recipes->sampleRate);
        const std::string again = soundgen::EncodeWav(soundgen::Render(s, recipes->sampleRate), recipes->sampleRate);
        EXPECT_EQ(once, again) << s.name << " is not deterministic";
        EXPECT_EQ(once, ReadBytes(fs::path(platform::CheckoutGeneratedDir()) / "sounds" / (s.name + ".wav")))
            << s.name << ": the generated file is stale or missing";
    }
}

TEST(SoundGenerator, BadRecipesAreRefusedWithTheirPlace) {
    const std::string layer = R"({"wave": "sine", "freq": 440, "duration": 0.1})";
    // The text lands inside the array as it is, so one call can also hold two sounds separated by
    // a comma, as the duplicate-name case does.
    auto doc = [&](const std::string& sound) { return R"({"sounds": [)" + sound + "]}"; };
    struct Case {
        std::string text;
        std::string where;  // expected in the message
    };
    // Each place is a path with indexes from 0. A repeated name is blamed on the second sound, an
    // unknown key such as "gian" is an error instead of being ignored, and "../a" is refused
    // because a sound's name becomes its file name.
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"sound": []})", "expected {"},
        {doc(R"({"name": "a", "length": 0.1, "layers": [{"wave": "sinus", "duration": 0.1}]})"),
         "/sounds/0/layers/0/wave"},
        {doc(R"({"name": "a", "layers": [)" + layer + "]}"), "/sounds/0/length"},
        {doc(R"({"name": "a", "length": 0.1, "layers": [)" + layer + R"(]}, {"name": "a", "length": 0.1, "layers": [)" +
             layer + "]}"),
         "/sounds/1/name"},
        {doc(R"({"name": "a", "length": 0.1, "layers": [{"wave": "sine", "freq": "H4", "duration": 0.1}]})"),
         "/sounds/0/layers/0/freq"},
        {doc(R"({"name": "a", "length": 0.1, "layers": [{"wave": "sine", "duration": 0.1, "gian": 2}]})"),
         "/sounds/0/layers/0/gian"},
        {doc(R"({"name": "a", "length": -1, "layers": [)" + layer + "]}"), "/sounds/0/length"},
        {doc(R"({"name": "../a", "length": 0.1, "layers": [)" + layer + "]}"), "/sounds/0/name"},
        {doc(R"({"name": "a", "length": 0.1, "layers": [{"wave": "noise", "sequence": {"step": 0.1, "notes": ["x", 7e9]}}]})"),
         "/sounds/0/layers/0/sequence/notes/1"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(soundgen::ParseRecipes(c.text, "r.json", errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        bool found = false;
        // One mistake may produce several messages, so any of them may match, but the file name
        // and the place must stand in the same one.
        for (const auto& e : errors) found |= e.rfind("r.json: ", 0) == 0 && e.find(c.where) != std::string::npos;
        EXPECT_TRUE(found) << c.text << "\n first error: " << errors.front();
    }
}

TEST(SoundGenerator, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        double hz;  // 0: not a note
    };
    // A semitone is a factor of 2^(1/12) and A4 is 440 Hz. C4 lies nine semitones lower: 440 *
    // 2^(-9/12) = 261.626. A name needs a capital letter from A to G, an octave, and nothing after
    // it.
    for (const Case& c : {Case{"A4", 440}, Case{"C4", 261.626}, Case{"A#4", 466.164}, Case{"Bb3", 233.082},
                          Case{"E2", 82.407}, Case{"H4", 0}, Case{"A", 0}, Case{"a4", 0}, Case{"C4x", 0}}) {
        auto f = soundgen::NoteFrequency(c.name);
        if (c.hz == 0) {
            EXPECT_FALSE(f) << c.name;
            continue;
        }
        ASSERT_TRUE(f) << c.name;
        EXPECT_NEAR(*f, c.hz, 0.01) << c.name;
    }
}

TEST(SoundGenerator, PeakIsNormalisedAndLengthExact) {
    std::vector<std::string> errors;
    // Half a second at 8000 Hz makes 4000 samples. A gain of 3 would take the square wave far past
    // the requested peak, so the result is 0.5 only if the finished sound is scaled. The note
    // lasts 0.25 s, or 2000 samples, which puts sample 3000 in the silent rest.
    auto r = soundgen::ParseRecipes(
        R"({"sampleRate": 8000, "sounds": [{"name": "t", "length": 0.5, "peak": 0.5,
            "layers": [{"wave": "square", "freq": 100, "duration": 0.25, "gain": 3}]}]})",
        "r.json", errors);
    ASSERT_TRUE(r) << errors.front();
    auto samples = soundgen::Render(r->sounds[0], 8000);
    ASSERT_EQ(samples.size(), 4000u);
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.5f, 1e-4);
    EXPECT_EQ(samples[3000], 0.0f) << "silence after the layer's note";
    const std::string wav = soundgen::EncodeWav(samples, 8000);
    // A 44-byte header and two bytes per sample: 44 + 8000 = 8044 bytes.
    EXPECT_EQ(wav.size(), 44u + 2 * samples.size());
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
}
