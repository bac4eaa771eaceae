// Flying coins: how many, where they rest, where they land and when they ring.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <map>
#include <memory>

#include "GameHarness.h"
#include "effects/CoinFountain.h"
#include "effects/CoinParticle.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/SfxContainer.h"
#include "services/SoundPlayer.h"
#include "tween/TweenManager.h"

using platform::GameObject;

namespace {

// Builds a small canvas by hand: a start, a target, a hidden coin template and a hidden fountain
// wired to all three. Since the fountain starts hidden, a test decides when coins appear, either
// by showing it or by calling SpawnCoins directly.
class Coins : public ::testing::Test {
protected:
    gametest::GameHarness h;
    GameObject* canvas = nullptr;
    GameObject* origin = nullptr;
    GameObject* target = nullptr;
    GameObject* coin = nullptr;
    CoinFountain* fountain = nullptr;

    // The cast holds because the object was created with a RectTransform as its transform. A null
    // parent makes the element a root, as for the canvas.
    static GameObject* Element(const std::string& name, GameObject* parent, glm::vec2 pos) {
        GameObject* go = GameObject::CreateWithTransform(name, std::make_unique<platform::RectTransform>(),
                                                         parent ? &parent->transform() : nullptr);
        static_cast<platform::RectTransform&>(go->transform()).SetAnchoredPosition(pos);
        return go;
    }

    void SetUp() override {
        GameObject::Create("TweenManager")->AddComponent<Kestrove::TweenManager>();
        GameObject* sfx = GameObject::Create("SoundPlayer");
        // The player is hidden while its source and clips are filled in, so both are in place by
        // the time it becomes active.
        sfx->SetActive(false);
        auto* player = sfx->AddComponent<SoundPlayer>();
        player->sounds = platform::Ref<platform::AudioSource>(sfx->AddComponent<platform::AudioSource>());
        player->audioClips = platform::Ref<SfxContainer>(platform::AssetRegistry::Get().Find<SfxContainer>("sfx"));
        sfx->SetActive(true);
        canvas = Element("Canvas", nullptr, {0, 0});
        canvas->AddComponent<platform::Canvas>();
        origin = Element("Button", canvas, {0, -300});
        target = Element("CoinBar", canvas, {400, 800});
        coin = Element("Coin", canvas, {0, 0});
        // The coin is a template to copy, so it is hidden before it gets its components and stays
        // hidden.
        coin->SetActive(false);
        coin->AddComponent<platform::Image>();
        coin->AddComponent<CoinParticle>();
        GameObject* f = Element("Fountain", canvas, {0, 0});
        f->SetActive(false);
        fountain = f->AddComponent<CoinFountain>();
        fountain->coinTemplate = platform::Ref<GameObject>(coin);
        fountain->Origin = platform::Ref<GameObject>(origin);
        fountain->Target = platform::Ref<GameObject>(target);
        h.Step(1);
        // Forgets sounds from the setup step, so the counts in the tests begin at zero.
        platform::Audio::ClearPlayed();
    }
    // Spawned coins are children of the fountain. The template hangs from the canvas beside it and
    // so is not counted.
    std::vector<CoinParticle*> Flying() const { return fountain->gameObject().GetComponentsInChildren<CoinParticle>(); }
};

}  // namespace

TEST_F(Coins, OneShowingSendsTwentyCoinsThatAllRingWithinNineTenthsOfASecond) {
    fountain->gameObject().SetActive(true);
    EXPECT_EQ(Flying().size(), 20u);
    int frames = 0;
    // Ends at the twentieth ring, or after 120 frames (2 s) so that a silent coin fails the test
    // instead of hanging it. The limit below is 0.9 * 60 = 54 frames plus one for the start.
    while (platform::Audio::CountPlayed("coin") < 20 && frames < 120) {
        h.Step(1);
        ++frames;
    }
    EXPECT_EQ(platform::Audio::CountPlayed("coin"), 20);
    EXPECT_LE(frames, 55) << "0.9 s at 60 frames a second, plus the frame each tween needs to start";
    h.Step(1);
    EXPECT_TRUE(Flying().empty()) << "each coin removes itself";
    for (const auto& v : platform::Audio::Played()) {
        EXPECT_GE(v.pitch, 0.95f);
        EXPECT_LE(v.pitch, 1.05f);
        EXPECT_FLOAT_EQ(v.volume, 0.3f);
    }
}

TEST_F(Coins, EachCoinRestsBetweenOneAndFourHundredUnitsFromItsStart) {
    for (int round = 0; round < 5; ++round) {
        fountain->SpawnCoins(20);
        for (CoinParticle* p : Flying()) {
            // FanOut is an offset from the coin's start, so its length is the resting distance.
            // The 0.001 of slack on both limits absorbs float rounding.
            const float d = glm::length(p->FanOut);
            EXPECT_GE(d, 100.0f - 1e-3f);
            EXPECT_LE(d, 400.0f + 1e-3f);
            EXPECT_FLOAT_EQ(p->FanOut.z, 0);
        }
        h.StepSeconds(1.0f);
    }
}

TEST_F(Coins, TheTargetIsTakenAtTheSpawnSoMovingItLaterRedirectsNothing) {
    // Must be read before the target is moved below, as it is the position the coins have to keep.
    const glm::vec3 aimed = target->transform().position();
    fountain->gameObject().SetActive(true);
    static_cast<platform::RectTransform&>(target->transform()).SetAnchoredPosition({-400, -800});
    const glm::vec3 moved = target->transform().position();
    for (CoinParticle* p : Flying()) EXPECT_EQ(p->Target, aimed);
    std::map<CoinParticle*, glm::vec3> last;
    for (int frame = 0; frame < 60; ++frame) {
        // Positions are read before the step, so a coin that removes itself during the step leaves
        // its last place in the map. The pointers serve as keys and are not followed after that.
        for (CoinParticle* p : Flying()) last[p] = p->transform().position();
        h.Step(1);
    }
    // Twenty distinct keys show that the whole showing was tracked, so the loop below cannot pass
    // on an empty map.
    ASSERT_EQ(last.size(), 20u);
    for (auto& [coinAtEnd, pos] : last) {
        (void)coinAtEnd;
        EXPECT_LT(glm::length(pos - aimed), glm::length(pos - moved)) << "heading for the old target";
    }
}

TEST_F(Coins, AShownFountainSpawnsNothingMoreAndOneWithoutATemplateNothingAtAll) {
    fountain->gameObject().SetActive(true);
    fountain->gameObject().SetActive(true);
    EXPECT_EQ(Flying().size(), 20u) << "only hidden to shown fires";
    // One second outlasts the 0.9 s flight, so the first twenty are gone before the template is
    // taken away.
    h.StepSeconds(1.0f);
    fountain->coinTemplate = {};
    // Hiding and showing again takes the path that spawned twenty coins before. With the direct
    // call below, both ways of spawning are tried without a template.
    fountain->gameObject().SetActive(false);
    fountain->gameObject().SetActive(true);
    fountain->SpawnCoins(5);
    EXPECT_TRUE(Flying().empty());
}
