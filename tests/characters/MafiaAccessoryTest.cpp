/*
 * Checks what worn accessories and mesh colliders set up for themselves when their objects are
 * activated, and what happens once an accessory is let go. Spawn instantiates a slot template, and
 * the copy picks one variant with its collider switched off. EnablePhysics, GreyOut and ScaleDown
 * then release it, and harness steps carry it through falling, greying and removal. The last two
 * tests assemble objects while inactive, so that the component under test wakes only when its
 * fields and neighbours are in place.
 */
#include <gtest/gtest.h>

#include <map>

#include "GameHarness.h"
#include "characters/MafiaAccessory.h"
#include "characters/RedoMeshCollider.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

// Reads 1, not greyed, when there is no renderer or no property block on it.
float Greyout(const GameObject& g) {
    const auto* r = g.GetComponentInChildren<platform::Renderer>(true);
    const auto* block = r ? r->propertyBlock() : nullptr;
    float v = 1;
    if (block) block->values.TryGetFloat("greyout", v);
    return v;
}

class AccessoryTest : public ::testing::Test {
protected:
    GameHarness h;
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("weapons/armour.json").string()));
    }
    static MafiaAccessory& Spawn(const std::string& slot) {
        GameObject* tmpl = platform::Content::Template(slot);
        EXPECT_NE(tmpl, nullptr);
        return *platform::Instantiate(*tmpl)->GetComponent<MafiaAccessory>();
    }
};

TEST_F(AccessoryTest, EveryEnemyWearsOneRandomVariantOfEachSlot) {
    for (const char* slot : {"acc-glasses", "acc-hat", "acc-weapon"}) {
        SCOPED_TRACE(slot);
        std::map<std::string, int> chosen;
        size_t variants = 0;
        // With three equally likely variants the chance that 40 draws miss one is below one in a
        // million, so a missing variant points to the choice itself.
        for (int enemy = 0; enemy < 40; ++enemy) {
            MafiaAccessory& a = Spawn(slot);
            variants = a.accesories.size();
            ASSERT_GE(variants, 3u) << "several variants per slot";
            ASSERT_TRUE(a.currentObject);
            int shown = 0;
            for (const auto& v : a.accesories) shown += v->activeSelf() ? 1 : 0;
            EXPECT_EQ(shown, 1);
            EXPECT_TRUE(a.currentObject->activeSelf());
            ASSERT_TRUE(a.currentCollider);
            EXPECT_EQ(&a.currentCollider->gameObject(), a.currentObject.get()) << "the chosen variant's collider";
            EXPECT_FALSE(a.currentCollider->enabled()) << "off while it is worn";
            EXPECT_FALSE(a.thisRigidbody);
            ++chosen[a.currentObject->name];
        }
        EXPECT_EQ(chosen.size(), variants) << "over 40 enemies every variant turns up";
    }
}

TEST_F(AccessoryTest, ADroppedAccessoryFallsGreysAndShrinksAway) {
    MafiaAccessory& a = Spawn("acc-glasses");
    a.transform().SetPosition({0, 6, 0});
    // Held as a Ref because the object is destroyed at the end. The plain variant reference may
    // only be used until then.
    platform::Ref<GameObject> object(&a.gameObject());
    GameObject& variant = *a.currentObject;
    a.EnablePhysics();
    a.GreyOut();
    a.ScaleDown();
    ASSERT_TRUE(a.thisRigidbody);
    EXPECT_EQ(a.thisRigidbody->interpolation(), platform::RigidbodyInterpolation::Interpolate);
    EXPECT_TRUE(a.currentCollider->enabled());
    // The checks fall 0.5, 0.9 and 1.85 s after the release: while it is greying, once greying has
    // ended and just past the removal at 1.8 s.
    h.StepSeconds(0.5f);
    EXPECT_LT(object->transform().position().y, 6) << "it falls under its own body";
    EXPECT_LT(Greyout(variant), 1);
    h.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(Greyout(variant), 0.08f) << "the greyed accessory ends at 0.08, not 0.01";
    h.StepSeconds(0.95f);
    EXPECT_FALSE(object) << "removed 1.8 s after it was released";
}

TEST_F(AccessoryTest, ASlotWithoutVariantsKeepsWhatWasSetUp) {
    GameObject* slot = GameObject::Create("Slot");
    slot->SetActive(false);
    GameObject* preset = GameObject::Create("Preset", &slot->transform());
    auto* collider = preset->AddComponent<platform::BoxCollider>();
    collider->SetEnabled(false);
    // No variants are added to accesories, so activation must leave the object and collider given
    // below untouched, and EnablePhysics has to work on that collider.
    auto* a = slot->AddComponent<MafiaAccessory>();
    a->currentObject = platform::Ref<GameObject>(preset);
    a->currentCollider = platform::Ref<platform::Collider>(collider);
    slot->SetActive(true);
    EXPECT_EQ(a->currentObject.get(), preset);
    EXPECT_EQ(a->currentCollider.get(), collider);
    a->EnablePhysics();
    EXPECT_TRUE(collider->enabled());
}

TEST(RedoMeshCollider, GivesTheObjectAFreshConvexColliderFromItsOwnMesh) {
    GameHarness h;
    struct Case {
        const char* name;
        bool filter;
        bool oldCollider;
    };
    for (Case c : {Case{"mesh and old collider", true, true}, Case{"mesh only", true, false},
                   Case{"old collider only", false, true}, Case{"neither", false, false}}) {
        SCOPED_TRACE(c.name);
        GameObject* g = GameObject::Create("Prop");
        g->SetActive(false);
        platform::Mesh* cube = platform::AssetRegistry::Get().Find<platform::Mesh>("Cube");
        ASSERT_NE(cube, nullptr);
        if (c.filter) g->AddComponent<platform::MeshFilter>()->SetSharedMesh(cube);
        // The old collider is set to not convex and gets no mesh here, so the convex one with the
        // cube mesh found later can't be this one left as it was.
        if (c.oldCollider) g->AddComponent<platform::MeshCollider>()->SetConvex(false);
        g->AddComponent<RedoMeshCollider>();
        g->SetActive(true);
        const auto colliders = g->GetComponents<platform::MeshCollider>();
        // Without a mesh filter there is nothing to build from, yet an old collider is still
        // removed, so the count is 0 for both cases without a filter and 1 for both with one.
        ASSERT_EQ(colliders.size(), c.filter ? 1u : 0u);
        if (c.filter) {
            EXPECT_TRUE(colliders.front()->convex());
            EXPECT_EQ(colliders.front()->sharedMesh().get(), cube);
        }
        platform::DestroyImmediate(g);
    }
}

}  // namespace
