/*
 * Breaks pieces of armour with direct calls to DamageArmor and checks what is left behind, both at
 * once and after simulated time has moved on. The fixture loads a scene for its tests, which find
 * a part by name, hit it and then collect the released DebrisDisappear pieces. Hiding and debris
 * are checked straight after the hit, while removal, greying and shrinking need harness steps.
 * Objects that are expected to go are held through platform::Ref, which turns false once they are
 * destroyed.
 */
#include <gtest/gtest.h>

#include <set>

#include "GameHarness.h"
#include "characters/DebrisDisappear.h"
#include "characters/EnemyArmor.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

class ArmourTest : public ::testing::Test {
protected:
    GameHarness h;
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("weapons/armour.json").string()));
    }
    static EnemyArmor* Armour(const char* part) { return GameObject::Find(part)->GetComponent<EnemyArmor>(); }
    static std::vector<DebrisDisappear*> Debris() { return GameObject::FindObjectsOfType<DebrisDisappear>(); }
};

// The result stays 1, meaning not greyed, when there is no renderer or it has no property block,
// so an untouched piece and one whose greying has yet to begin read alike.
float Greyout(const GameObject& g) {
    const auto* r = g.GetComponentInChildren<platform::Renderer>(true);
    const auto* block = r ? r->propertyBlock() : nullptr;
    float v = 1;
    if (block) block->values.TryGetFloat("greyout", v);
    return v;
}

TEST_F(ArmourTest, HoldsUntilItsHealthIsUsedUp) {
    struct Case {
        int health;
        std::vector<bool> results;
    };
    // Damage of 1 per hit makes the number of hits equal the health. With health 3 the calls
    // return false, false, true, and the true one is the hit that leaves nothing.
    for (const Case& c : {Case{1, {true}}, Case{3, {false, false, true}}, Case{2, {false, true}}}) {
        SCOPED_TRACE("health " + std::to_string(c.health));
        GameObject* part = GameObject::Create("Part");
        GameObject* shell = GameObject::Create("Shell", &part->transform());
        auto* armour = part->AddComponent<EnemyArmor>();
        armour->health = c.health;
        armour->armor = platform::Ref<GameObject>(shell);
        for (size_t hit = 0; hit < c.results.size(); ++hit) {
            EXPECT_TRUE(armour->active) << "it deflects hit " << hit + 1;
            EXPECT_EQ(armour->DamageArmor(1), c.results[hit]) << "hit " << hit + 1;
        }
        EXPECT_FALSE(armour->active);
        EXPECT_FALSE(shell->activeSelf());
        EXPECT_TRUE(part->activeSelf()) << "only the armour is hidden";
        EXPECT_TRUE(armour->DamageArmor(1)) << "gone armour stays gone";
        // Taken before the step, because the raw pointer can't be used once the component has
        // removed itself.
        platform::Ref<EnemyArmor> gone(armour);
        h.Step();
        EXPECT_FALSE(gone) << "the component removes itself";
        platform::DestroyImmediate(part);
    }
}

TEST_F(ArmourTest, LinkedArmourSharesItsHealthAndBreaksTogether) {
    EnemyArmor* left = Armour("Left Part");
    EnemyArmor* right = Armour("Right Part");
    platform::Ref<EnemyArmor> rightRef(right);
    // Both start from a shared 3: a hit on the left leaves 2 on the right, a hit on the right
    // leaves 1 on the left, and the third hit breaks the pair.
    EXPECT_FALSE(left->DamageArmor(1));
    EXPECT_EQ(right->health, 2);
    EXPECT_FALSE(right->DamageArmor(1));
    EXPECT_EQ(left->health, 1);
    EXPECT_TRUE(left->DamageArmor(1));
    EXPECT_FALSE(left->active);
    EXPECT_FALSE(right->active) << "the other stops deflecting at once";
    EXPECT_FALSE(GameObject::Find("Left Plate"));
    EXPECT_TRUE(GameObject::Find("Right Plate")) << "the linked armour's look is left as it is";
    h.Step();
    EXPECT_FALSE(rightRef);
}

TEST_F(ArmourTest, ReadyMadePiecesAreReleasedAndThrownOutward) {
    const glm::vec3 centre = GameObject::Find("Torso Part")->transform().position();
    ASSERT_TRUE(Armour("Torso Part")->DamageArmor(1));
    EXPECT_FALSE(GameObject::Find("Torso Part/Vest/Shell"));
    // No frame has passed since the hit, so the pieces exist, are detached and carry their
    // starting velocity as soon as DamageArmor returns.
    const auto pieces = Debris();
    ASSERT_EQ(pieces.size(), 4u);
    for (DebrisDisappear* piece : pieces) {
        SCOPED_TRACE(piece->gameObject().name);
        EXPECT_TRUE(piece->gameObject().activeInHierarchy());
        EXPECT_EQ(piece->transform().parent(), nullptr) << "it no longer moves with the character";
        auto* body = piece->gameObject().GetComponent<platform::Rigidbody>();
        const glm::vec3 out = piece->transform().position() - centre;
        EXPECT_GT(glm::dot(body->velocity(), out), 0) << "thrown away from the armour";
        EXPECT_LE(glm::length(body->velocity()), EnemyArmor::kBurstStrength + 1e-4f);
        EXPECT_GT(glm::length(body->velocity()), 1.0f);
    }
    h.StepSeconds(1.9f);
    EXPECT_TRUE(Debris().empty()) << "pieces are gone 1.8 s after they appear";
}

TEST_F(ArmourTest, DebrisCopiesAreSpawnedAroundTheArmourWithTheirChildBodiesPushed) {
    const glm::vec3 centre = GameObject::Find("Plates Part")->transform().position();
    ASSERT_TRUE(Armour("Plates Part")->DamageArmor(1));
    std::vector<platform::Rigidbody*> bodies;
    int roots = 0;
    for (DebrisDisappear* d : Debris()) {
        // The template root carries DebrisDisappear without a body, while its plates have both, so
        // the body tells them apart: 8 roots with 3 plates each give 24 bodies.
        if (auto* b = d->gameObject().GetComponent<platform::Rigidbody>()) bodies.push_back(b);
        else ++roots;
    }
    EXPECT_EQ(roots, 8) << "spawnDebris copies of the template";
    ASSERT_EQ(bodies.size(), 24u) << "three plates each";
    for (platform::Rigidbody* b : bodies) {
        const glm::vec3 out = b->transform().position() - centre;
        EXPECT_LT(glm::length(out), 1.6f) << "placed within the unit sphere around the armour";
        EXPECT_GT(glm::dot(b->velocity(), out), 0) << "every child body is pushed outward";
        EXPECT_LE(glm::length(b->velocity()), EnemyArmor::kBurstStrength + 1e-4f);
    }
}

TEST_F(ArmourTest, SpawnedDebrisHasRandomTurnsAndFadesAwayOnItsOwn) {
    const glm::vec3 centre = GameObject::Find("Head Part")->transform().position();
    ASSERT_TRUE(Armour("Head Part")->DamageArmor(1));
    EXPECT_FALSE(GameObject::Find("Head Part/Helmet"));
    auto debris = Debris();
    ASSERT_EQ(debris.size(), 8u);
    std::set<int> yaws;
    std::vector<platform::Ref<GameObject>> pieces;
    for (DebrisDisappear* d : debris) {
        EXPECT_LT(glm::distance(d->transform().position(), centre), 1.0f + 1e-4f);
        // Turns are sorted into 10 degree buckets, so 23 and 27 count as one value and more than
        // three buckets among eight pieces need a real spread.
        yaws.insert(static_cast<int>(d->transform().eulerAngles().y / 10));
        pieces.emplace_back(&d->gameObject());
    }
    EXPECT_GT(yaws.size(), 3u);
    GameObject& piece = *pieces.front();
    const glm::vec3 scale = piece.transform().localScale();
    // The steps add up to 0.25, 0.55, 0.9, 1.2, 1.5 and 1.9 s, which puts checks on both sides of
    // the start of greying at 0.3, the start of shrinking at 1.3 and the removal at 1.8.
    h.StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(Greyout(piece), 1) << "greying starts after 0.3 s";
    h.StepSeconds(0.3f);
    EXPECT_LT(Greyout(piece), 1);
    EXPECT_GT(Greyout(piece), 0.01f);
    h.StepSeconds(0.35f);
    EXPECT_FLOAT_EQ(Greyout(piece), 0.08f) << "it ends a little above the tween's end";
    h.StepSeconds(0.3f);
    EXPECT_EQ(piece.transform().localScale(), scale) << "shrinking starts after 1.3 s";
    h.StepSeconds(0.3f);
    EXPECT_LT(piece.transform().localScale().x, scale.x * 0.9f);
    h.StepSeconds(0.4f);
    for (const auto& p : pieces) EXPECT_FALSE(p) << "gone by 1.8 s";
}

TEST_F(ArmourTest, ArmourWithNothingToReleaseIsJustHiddenAndRemoved) {
    GameObject& bare = *GameObject::Find("Bare Part");
    platform::Ref<EnemyArmor> armour(bare.GetComponent<EnemyArmor>());
    EXPECT_TRUE(armour->DamageArmor(1));
    EXPECT_FALSE(bare.activeSelf()) << "without an armour object its own object is hidden";
    EXPECT_TRUE(Debris().empty());
    h.Step();
    EXPECT_FALSE(armour);
}

TEST(DebrisDisappear, APieceThatIsNotGreyedOnlyShrinks) {
    GameHarness h;
    GameObject* tmpl = platform::Content::Template("debris-steel");
    ASSERT_NE(tmpl, nullptr);
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().SetPosition({3, 4, 5});
    // The copy is made inactive so that grey can be cleared before the piece wakes. On activation
    // it leaves the holder but keeps its place, (3, 4, 5) plus (1, 0, 0).
    GameObject* copy = platform::CloneInactive(*tmpl, &holder->transform(), nullptr);
    copy->transform().SetLocalPosition({1, 0, 0});
    copy->GetComponent<DebrisDisappear>()->grey = false;
    copy->SetActive(true);
    EXPECT_EQ(copy->transform().parent(), nullptr);
    EXPECT_NEAR(glm::distance(copy->transform().position(), glm::vec3(4, 4, 5)), 0, 1e-5f) << "world pose kept";
    h.StepSeconds(1.0f);
    // At 1.0 s an ordinary piece would have finished greying, so 1 here shows that the step was
    // left out rather than late.
    EXPECT_FLOAT_EQ(Greyout(*copy), 1);
    platform::Ref<GameObject> ref(copy);
    h.StepSeconds(0.9f);
    EXPECT_FALSE(ref);
}

}  // namespace
