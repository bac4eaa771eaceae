/*
 * Drops guns in a small physics scene and checks which objects they fall through. DeadGun lets a
 * gun touch an object with an ignored tag once, then turns off collisions between the two, so the
 * gun bounces and falls on to the ground; on other tags it comes to rest. The tests read this from
 * the contact count, the ignore state of the collider pair and the final height.
 */
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "weapons/DeadGun.h"
#include "weapons/GunController.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

// Counts the dropped gun's contacts with one object.
class ContactCounter : public platform::Component {
public:
    std::string with;
    int contacts = 0;
    // Counts beginnings of contact, so a gun that lies still on the object adds nothing more. The
    // other object may be null and is checked before its name is read.
    void OnCollisionEnter(const platform::Collision& c) override {
        if (c.gameObject && c.gameObject->name == with) ++contacts;
    }
};

TEST(DeadGun, FallsThroughWhatNailsIgnoreAfterOneBounceButLandsOnEverythingElse) {
    struct Case {
        const char* tag;
        bool passesThrough;
    };
    const Case cases[] = {
        {"Player", true},  {"Enemy", true},      {"Civilian", true},      {"GameController", true},
        {"Bullet", true},  {"Level Area", true}, {"Level Trigger", true}, {"Character Body Part", false},
        {"Ground", false}, {"Untagged", false},  {"Movable", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A new engine and scene for each tag keep ignored collider pairs and resting positions
        // from leaking into the next case.
        GameHarness h;
        ASSERT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("weapons/dropped_gun.json").string()));
        GameObject& landing = *GameObject::Find("Landing");
        landing.tag = c.tag;
        GameObject& gun = *GameObject::Find("Gun");
        // The counter goes on the child that carries the collider, not on Gun itself, whose
        // transform is read for the height.
        auto* counter = GameObject::Find("Gun Collider")->AddComponent<ContactCounter>();
        counter->with = "Landing";
        h.StepSeconds(2.5f);
        const auto& own = *GameObject::Find("Gun Collider")->GetComponent<platform::Collider>();
        const auto& other = *landing.GetComponent<platform::Collider>();
        EXPECT_EQ(counter->contacts, 1) << "the first contact always happens";
        EXPECT_EQ(platform::Physics::GetIgnoreCollision(own, other), c.passesThrough);
        // The limits leave a wide gap: above 3 the gun is held by the landing, below 1 it has
        // passed it, and at -0.5 or lower it would have gone through the ground too.
        const float y = gun.transform().position().y;
        if (c.passesThrough) EXPECT_LT(y, 1.0f) << "it fell through to the ground";
        else EXPECT_GT(y, 3.0f) << "it lies on the landing";
        EXPECT_GT(y, -0.5f) << "the ground always holds it";
    }
}

TEST(DeadGun, AGunDroppedAtDeathBouncesOffThePlayerOnceAndLandsOnTheGround) {
    GameHarness h;
    ASSERT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("weapons/dropped_gun.json").string()));
    GameObject& player = *GameObject::Find("Landing");
    player.tag = "Player";
    // Removes the scene's own gun, so the weapon made from the template is the only one that can
    // touch Landing, which plays the player here.
    platform::DestroyImmediate(GameObject::Find("Gun"));
    GameObject* tmpl = platform::Content::Template("weapon-default");
    ASSERT_NE(tmpl, nullptr);
    GameObject* weapon = platform::Instantiate(*tmpl, {0, 3.6f, 0}, glm::quat(1, 0, 0, 0));
    auto* gun = weapon->GetComponent<GunController>();
    // Die() turns the held weapon into a dropped one, so it comes before the counter is attached
    // and the scene is stepped.
    gun->Die();
    auto* counter = gun->colliderObject->AddComponent<ContactCounter>();
    counter->with = "Landing";
    h.StepSeconds(4);
    EXPECT_EQ(counter->contacts, 1);
    EXPECT_LT(weapon->transform().position().y, 0.6f) << "it passed the player and lies on the ground";
    EXPECT_GT(weapon->transform().position().y, -0.2f);
}

TEST(DeadGun, KnowsTheProjectilesIgnoreList) {
    // The match is exact and case-sensitive: "player" and an empty tag aren't ignored. "Character
    // Body Part" isn't either, so a gun can come to rest on a body part although it falls past the
    // tags Player, Enemy and Civilian.
    for (const char* tag : {"Player", "Enemy", "Civilian", "GameController", "Bullet", "Level Area", "Level Trigger"})
        EXPECT_TRUE(DeadGun::IsIgnoredTag(tag)) << tag;
    for (const char* tag : {"Character Body Part", "Ground", "Untagged", "Actionable", "player", ""})
        EXPECT_FALSE(DeadGun::IsIgnoredTag(tag)) << tag;
}

}  // namespace
