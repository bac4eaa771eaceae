/*
 * Exercises SoundPlayer with hand-built clips and containers, then with the game's own content,
 * reading results from Audio's played and sounding lists and from the log. Two statics are shared
 * by all players: instance, which the latest player to wake takes over, and audioIds, the name
 * list built by the first player with a container. Playing looks a name up in audioIds and uses
 * that position in the player's own container, so container order matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GameHarness.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/testing/Harness.h"
#include "services/SoundPlayer.h"

using namespace platform;

namespace {

/// Every sound the game plays by name.
const char* const kRegistry[] = {
    "mousedown", "buy",    "nailgun", "nail-hit-body", "headshot",       "nail-hit-wall", "nail-hit-wall-body",
    "explosion", "finish", "coin",    "extracoins",    "unlockprogress", "unlockweapon"};

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No content: each case builds its own players and clips.
        platform::testing::HarnessOptions options;
        options.loadContent = false;
        harness = std::make_unique<gametest::GameHarness>(options);
    }
    // Ends the harness while the clips and containers still exist. Left to member destruction, the
    // harness would go last, being declared first, and its players would outlive their sounds.
    void TearDown() override { harness.reset(); }

    // The fixture owns the clip. The returned pointer stays valid as the vector grows, because
    // only the owning pointers move. Two calls with one name give two distinct clips.
    AudioClip* Clip(const std::string& name) {
        clips.push_back(AudioClip::FromSamples(name, 1000, 1, std::vector<float>(1000, 0.25f)));
        return clips.back().get();
    }
    // Keeps the given order, which becomes the order of audioIds when this container's player is
    // the first.
    SfxContainer* Container(std::vector<AudioClip*> audio) {
        containers.push_back(std::make_unique<SfxContainer>());
        for (AudioClip* c : audio) containers.back()->audio.emplace_back(c);
        return containers.back().get();
    }
    /// A player on its own object, wired before it wakes, as a scene would build it.
    SoundPlayer* Player(SfxContainer* container, const std::string& name = "Sfx") {
        auto* go = GameObject::Create(name);
        go->SetActive(false);
        auto* source = go->AddComponent<AudioSource>();
        auto* player = go->AddComponent<SoundPlayer>();
        player->sounds = source;
        player->audioClips = container;
        // The player wakes here: it becomes the instance and, if no name list exists yet, builds
        // one from its container.
        go->SetActive(true);
        return player;
    }

    std::unique_ptr<gametest::GameHarness> harness;
    std::vector<std::unique_ptr<AudioClip>> clips;
    std::vector<std::unique_ptr<SfxContainer>> containers;
};

}  // namespace

TEST_F(SoundPlayerTest, PlaysTheNamedClipOnceWithThePitchAndVolumeGiven) {
    AudioClip* buy = Clip("buy");
    SoundPlayer* p = Player(Container({Clip("mousedown"), buy}));
    EXPECT_EQ(SoundPlayer::instance.get(), p);
    ASSERT_TRUE(SoundPlayer::audioIds);
    EXPECT_EQ(*SoundPlayer::audioIds, (std::vector<std::string>{"mousedown", "buy"}));

    SoundPlayer::instance->play("buy", 1.07f, 0.8f);
    const auto& played = Audio::Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clipRef.get(), buy);
    EXPECT_TRUE(played[0].oneShot);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.07f);
    EXPECT_FLOAT_EQ(played[0].volume, 0.8f);
    EXPECT_EQ(played[0].sourceRef, p->sounds);
}

TEST_F(SoundPlayerTest, OfTwoClipsWithOneNameTheFirstAlwaysPlays) {
    AudioClip* first = Clip("tick");
    AudioClip* second = Clip("tick");
    // "tick" sits at positions 0 and 2; the lookup must stop at 0 on every play.
    SoundPlayer* p = Player(Container({first, Clip("tock"), second}));
    for (int i = 0; i < 3; ++i) p->play("tick", 1, 1);
    ASSERT_EQ(Audio::Played().size(), 3u);
    for (const auto& v : Audio::Played()) EXPECT_EQ(v.clipRef.get(), first);
}

TEST_F(SoundPlayerTest, UnknownNamesPlayNothingAndSayNothing) {
    SoundPlayer* p = Player(Container({Clip("coin"), Clip("mousedown")}));
    // Drops messages from the setup, so the empty history below speaks for the plays alone.
    Log::ClearHistory();
    // Names match in full and by case, with spaces counted. "explosion" is a real game sound but
    // is not in this container.
    for (const char* name : {"", "Coin", "coin ", " coin", "coins", "mouse", "explosion"}) p->play(name, 1, 1);
    EXPECT_TRUE(Audio::Played().empty());
    EXPECT_TRUE(Log::History().empty());
}

TEST_F(SoundPlayerTest, TheNameListIsBuiltOnceByTheFirstPlayer) {
    AudioClip* a = Clip("a");
    AudioClip* b = Clip("b");
    AudioClip* laterB = Clip("b");
    AudioClip* laterA = Clip("a");
    Player(Container({a, b}), "First");
    SoundPlayer* later = Player(Container({laterB, laterA}), "Later");
    EXPECT_EQ(SoundPlayer::instance.get(), later) << "a later player takes over";
    EXPECT_EQ(*SoundPlayer::audioIds, (std::vector<std::string>{"a", "b"})) << "never rebuilt";

    // The later player looks "a" up in the first list (position 0) and takes its own clip 0.
    SoundPlayer::instance->play("a", 1, 1);
    ASSERT_EQ(Audio::Played().size(), 1u);
    EXPECT_EQ(Audio::Played()[0].clipRef.get(), laterB);
}

TEST_F(SoundPlayerTest, ALaterShorterContainerIsReportedNotOverrun) {
    Player(Container({Clip("a"), Clip("b"), Clip("c")}), "First");
    SoundPlayer* later = Player(Container({Clip("a")}), "Later");
    // "c" is position 2 in the first player's list, but this container holds one clip. The play is
    // refused with an error, while "a" at position 0 still works.
    later->play("c", 1, 1);
    later->play("c", 1, 1);
    later->play("a", 1, 1);
    ASSERT_EQ(Audio::Played().size(), 1u);
    EXPECT_EQ(Audio::Played()[0].clip, "a");
    int errors = 0;
    for (const auto& m : Log::History())
        if (m.type == LogType::Error) {
            ++errors;
            // The error must name both the player's object and the sound asked for.
            EXPECT_NE(m.text.find("Later"), std::string::npos) << m.text;
            EXPECT_NE(m.text.find("\"c\""), std::string::npos) << m.text;
        }
    EXPECT_EQ(errors, 1) << "said once, not on every play";
}

TEST_F(SoundPlayerTest, ASwitchedOffSourceIsSilent) {
    SoundPlayer* p = Player(Container({Clip("nailgun")}));
    // A play on a disabled source is dropped, not held back: after switching on again, only the
    // second play is counted.
    p->sounds->SetEnabled(false);
    p->play("nailgun", 1, 1);
    EXPECT_TRUE(Audio::Played().empty());
    EXPECT_TRUE(Audio::Sounding().empty());
    p->sounds->SetEnabled(true);
    p->play("nailgun", 1, 1);
    EXPECT_EQ(Audio::Played().size(), 1u);
}

TEST_F(SoundPlayerTest, SoundsOfOneFrameAreHeardAtTheLastCallsValues) {
    // Collecting plain offline earnings: a button sound, then the reward at a lower pitch and volume.
    SoundPlayer* p = Player(Container({Clip("mousedown"), Clip("extracoins")}));
    p->play("mousedown", 1, 1);
    // Both sounds share one source, so the second call's pitch and volume also apply to the first:
    // "mousedown" drops from 1 and 1 to 0.9 and 0.4.
    p->play("extracoins", 0.9f, 0.4f);
    auto sounding = Audio::Sounding();
    ASSERT_EQ(sounding.size(), 2u);
    for (const auto& v : sounding) {
        EXPECT_FLOAT_EQ(v.pitch, 0.9f) << v.clip;
        EXPECT_FLOAT_EQ(v.volume, 0.4f) << v.clip;
    }
    harness->Step();
    EXPECT_EQ(Audio::Sounding().size(), 2u);
}

TEST_F(SoundPlayerTest, TheInstanceGoesWithItsObject) {
    SoundPlayer* p = Player(Container({Clip("coin")}));
    DestroyImmediate(&p->gameObject());
    // The static reference empties with its object, so callers have to test it before playing.
    EXPECT_FALSE(SoundPlayer::instance);
    ASSERT_TRUE(SoundPlayer::audioIds) << "the names stay for the process";
    EXPECT_EQ(SoundPlayer::audioIds->size(), 1u);
}

TEST_F(SoundPlayerTest, APlayerWithoutContainerIsReportedAndLeavesTheListToTheNext) {
    SoundPlayer* bare = Player(nullptr, "Bare");
    // No list may be left by a player without a container; an empty one would count as built and
    // block the next player's names.
    EXPECT_FALSE(SoundPlayer::audioIds);
    bool reported = false;
    for (const auto& m : Log::History())
        reported |= m.type == LogType::Error && m.text.find("Bare") != std::string::npos;
    EXPECT_TRUE(reported);
    bare->play("coin", 1, 1);  // nothing to look up: silent

    Player(Container({Clip("coin")}), "Full")->play("coin", 1, 1);
    EXPECT_EQ(Audio::Played().size(), 1u);
}

TEST_F(SoundPlayerTest, AMissingSourceIsReportedOnce) {
    SoundPlayer* p = Player(Container({Clip("coin")}));
    // Removes just the source component; the player stays alive and must cope with the lost
    // reference.
    DestroyImmediate(p->sounds.get());
    p->play("coin", 1, 1);
    p->play("coin", 1, 1);
    int errors = 0;
    for (const auto& m : Log::History()) errors += m.type == LogType::Error;
    EXPECT_EQ(errors, 1);
}

TEST(SoundPlayerContent, TheGamesContainerHasEveryRegistryNameAndASceneCanPlayThem) {
    // The list outlives its player, so one left from earlier would give positions that do not fit
    // the game's container.
    SoundPlayer::audioIds.reset();
    // Registered before the harness is constructed, because that is when the content holding the
    // "sfx" container is loaded.
    RegisterSoundTypes();
    platform::testing::Harness h;
    for (const auto& e : h.contentErrors()) {
        EXPECT_EQ(e.find("sounds.json"), std::string::npos) << e;
        EXPECT_EQ(e.find(".wav"), std::string::npos) << e;
    }
    SfxContainer* sfx = AssetRegistry::Get().Find<SfxContainer>("sfx");
    ASSERT_TRUE(sfx);
    for (const char* name : kRegistry) {
        bool present = false;
        // Empty entries in the container are passed over rather than dereferenced.
        for (const auto& c : sfx->audio) present |= c && c->name == name;
        EXPECT_TRUE(present) << name;
    }

    ASSERT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("audio/sound_player.json").string()));
    ASSERT_TRUE(SoundPlayer::instance);
    for (const char* name : kRegistry) SoundPlayer::instance->play(name, 1, 1);
    const auto& played = Audio::Played();
    // Unknown names are silent, so a missing sound shows up only as a lower count. Equal counts
    // also make the index by index comparison below valid.
    ASSERT_EQ(played.size(), std::size(kRegistry));
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].clip, kRegistry[i]);
        EXPECT_EQ(played[i].source, "Sfx");
    }
    // Clears the process-wide list again, so the game's names do not reach a later test.
    SoundPlayer::audioIds.reset();
}
