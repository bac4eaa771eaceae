/*
 * Tests falling objects that kill characters until they come to rest on fixed scenery, and the
 * controllers that hold and release them. Some tests hand a made-up contact straight to the
 * hazard, which checks its rules without physics; others release real bodies and step until
 * something happens. A hazard's IsDone flag links the parts: contact with scenery or a nail sets
 * it, the danger is over when its hazards have it set, and a navigation stop waits for its
 * dangers. Characters have to be initialised before they count as alive.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "effects/DangerController.h"
#include "effects/Hazard.h"
#include "level/NavigationNode.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/NailController.h"
#include "weapons/NailVolley.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

TEST(HazardIgnoreObject, IgnoresTheNineTagsExactly) {
    for (const char* tag : {"Player", "Enemy", "Civilian", "GameController", "Bullet", "Level Area", "Ground",
                            "Level Trigger", "Untagged"})
        EXPECT_TRUE(Hazard::IgnoreObject(tag)) << tag;
    // The match is exact: another case, a trailing blank or an empty tag is not ignored. Body
    // parts and movable things must stay out of the list as well.
    for (const char* tag : {"Character Body Part", "Actionable", "Movable", "player", "ground", "Untagged ", ""})
        EXPECT_FALSE(Hazard::IgnoreObject(tag)) << '"' << tag << '"';
}

/// Hazards over and beside hostages (see tests/fixtures/fx/make_fixtures.py for the layout).
class Hazards : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("fx/hazards.json").string()));
        h.Step();
    }

    static GameObject* Object(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    // Finds an object by its path below a named parent. Crates and body parts are reached this
    // way, as several parents may hold children of the same name.
    static GameObject* Child(const std::string& parent, const std::string& path) {
        platform::Transform* t = Object(parent)->transform().Find(path);
        EXPECT_NE(t, nullptr) << parent << "/" << path;
        return &t->gameObject();
    }
    static HostageController* Hostage(const std::string& name) {
        HostageController* hostage = Object(name)->GetComponent<HostageController>();
        // Until this call the hostage is asleep and cannot be killed. A test that needs her asleep
        // has to fetch the component itself.
        hostage->InitHostage();
        return hostage;
    }
    static DangerController* Danger(const std::string& name) { return Object(name)->GetComponent<DangerController>(); }

    /// The contact the hazard `hazard` sees when it meets `other`.
    static void Touch(Hazard& hazard, GameObject& other) {
        platform::Collision c;
        platform::Collider* collider = other.GetComponent<platform::Collider>();
        c.collider = collider;
        // This is the body that carries the collider, which may sit on a parent, as with the
        // lift's deck, or be null for plain scenery. The touched object is passed separately so
        // that the hazard can tell these cases apart.
        c.rigidbody = collider->attachedRigidbody();
        c.gameObject = &other;
        c.thisCollider = hazard.gameObject().GetComponent<platform::Collider>();
        // Calls the handler directly, so the effect is there on return and no step is needed.
        hazard.OnCollisionEnter(c);
    }

    /// Steps until `done` holds or `seconds` have passed; whether it held.
    template <class F>
    bool StepUntil(F done, float seconds) {
        // The condition is tested before each step, so one that already holds costs no time. A
        // limit of 3 s allows 180 steps, and the last of them is still checked after the loop.
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (done()) return true;
            h.Step();
        }
        return done();
    }

    GameHarness h;
};

TEST_F(Hazards, OnlyFixedSceneryMakesAHazardHarmless) {
    Hazard* probe = Object("Probe")->GetComponent<Hazard>();
    struct Case {
        const char* other;
        bool done;
    };
    // A hostage's own collider has no body, but it wraps her body parts: no floor.
    // The lift's deck is a collider without a body of its own (the body is the lift's): scenery.
    const Case cases[] = {{"LooseProp", false},   {"PlayerBody", false}, {"BulletBody", false},
                          {"TriggerBody", false}, {"GroundBody", false}, {"Landed", false},
                          {"Scenery", true},      {"Ground", true},      {"Deck", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        // The flag stays set once scenery has been touched, so it is cleared for each case.
        // Otherwise "Ground" would pass on the result of "Scenery".
        probe->IsDone = false;
        Touch(*probe, *Object(c.other));
        EXPECT_EQ(probe->IsDone, c.done);
    }
}

TEST_F(Hazards, AHazardThatLandsOnADeckCarriedByAnotherObjectsBodyIsDone) {
    Hazard* crate = Object("DeckCrate")->GetComponent<Hazard>();
    // The crate hangs frozen in the scene, and making its body dynamic lets it drop.
    crate->gameObject().GetComponent<platform::Rigidbody>()->SetKinematic(false);
    EXPECT_TRUE(StepUntil([&] { return crate->IsDone; }, 3));
    EXPECT_GT(crate->transform().position().y, 0.5f);  // on the deck, not through it
}

TEST_F(Hazards, AFallingHazardKillsLiveCharactersItStrikesAndStaysDeadly) {
    Hazard* probe = Object("Probe")->GetComponent<Hazard>();
    HostageController* hostage = Hostage("Victim");
    EnemyController* enemy = Object("Enemy")->GetComponent<EnemyController>();
    enemy->InitEnemy(nullptr);

    // The contact is with a body part, not with the character's root, so the hazard has to find
    // the character from the part.
    Touch(*probe, *Child("Victim", "Spine"));
    EXPECT_FALSE(hostage->active);
    EXPECT_TRUE(h.Logged("Game over - show fail screen"));
    Touch(*probe, *Child("Enemy", "mixamorig:Head"));
    EXPECT_FALSE(enemy->active);
    // The same hazard killed two characters in a row. Striking a body must not count as landing.
    EXPECT_FALSE(probe->IsDone);
}

TEST_F(Hazards, AHarmlessHazardOrADeadCharacterChangesNothing) {
    Hazard* probe = Object("Probe")->GetComponent<Hazard>();
    HostageController* sleeping = Object("Landed")->GetComponent<HostageController>();
    // Covers the two ways a contact can be harmless: here the character is not active, and further
    // down the hazard is already done.
    Touch(*probe, *Child("Landed", "Spine"));  // asleep: not active
    EXPECT_FALSE(sleeping->active);
    EXPECT_FALSE(h.Logged("Game over - show fail screen"));

    HostageController* hostage = Hostage("Victim");
    probe->IsDone = true;
    Touch(*probe, *Child("Victim", "Spine"));
    EXPECT_TRUE(hostage->active);
}

TEST_F(Hazards, ADangerHoldsItsBodiesFrozenUntilReleasedAndIsOverWhenAllHaveLanded) {
    DangerController* danger = Danger("DangerOver");
    ASSERT_EQ(danger->hazardComponents.size(), 2u);
    GameObject* crate = Child("DangerOver", "Crate");
    const glm::vec3 hung = crate->transform().position();
    h.StepSeconds(1);
    // Exact equality is meant, since a frozen body must not sink at all during the second.
    EXPECT_EQ(crate->transform().position(), hung);
    EXPECT_FALSE(danger->Status());

    danger->InitDanger();
    EXPECT_TRUE(StepUntil([&] { return danger->Status(); }, 4));
    EXPECT_LT(crate->transform().position().y, hung.y - 3);
    EXPECT_TRUE(danger->IsDone);
    // Latched: a later push of a body changes nothing.
    danger->hazardComponents[0]->IsDone = false;
    EXPECT_TRUE(danger->Status());
}

TEST_F(Hazards, ADangerWithoutHazardsIsOverAtOnceAndPlainBodiesAreNotWaitedFor) {
    EXPECT_TRUE(Danger("Empty")->Status());
    DangerController* plain = Danger("Plain");
    EXPECT_TRUE(plain->hazardComponents.empty());
    // The danger also freezes bodies without a hazard and frees them on release. As they have no
    // landing to report, Status is true while the prop is still in the air.
    EXPECT_TRUE(Object("LooseProp")->GetComponent<platform::Rigidbody>()->isKinematic());
    plain->InitDanger();
    EXPECT_FALSE(Object("LooseProp")->GetComponent<platform::Rigidbody>()->isKinematic());
    EXPECT_TRUE(plain->Status());
}

TEST_F(Hazards, AStruckHostageDiesAndTheHazardIsDeadlyUntilItReachesTheFloor) {
    HostageController* victim = Hostage("Victim");
    DangerController* danger = Danger("DangerOver");
    Hazard* crate = Child("DangerOver", "Crate")->GetComponent<Hazard>();
    danger->InitDanger();
    ASSERT_TRUE(StepUntil([&] { return !victim->active; }, 3));
    // Checked in the very frame the hostage dies: the crate is still deadly then and becomes
    // harmless only at the floor.
    EXPECT_FALSE(crate->IsDone);
    EXPECT_TRUE(h.Logged("Game over - show fail screen"));
    EXPECT_TRUE(StepUntil([&] { return crate->IsDone; }, 4));
}

TEST_F(Hazards, AHazardThatLandedFirstIsHarmlessWhenItTipsOntoAHostage) {
    struct Case {
        const char* hostage;
        const char* crate;
        bool landFirst;
        bool dies;
    };
    // Both crates are thrown the same way at a live hostage. The difference is that the first has
    // touched the floor before.
    const Case cases[] = {{"Landed", "LandedCrate", true, false}, {"Fresh", "FreshCrate", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crate);
        HostageController* hostage = Hostage(c.hostage);
        Hazard* hazard = Object(c.crate)->GetComponent<Hazard>();
        platform::Rigidbody* body = Object(c.crate)->GetComponent<platform::Rigidbody>();
        body->SetKinematic(false);
        if (c.landFirst) {
            ASSERT_TRUE(StepUntil([&] { return hazard->IsDone; }, 2));
            // Lets the crate settle, then lifts it 3.4 units so that it can be thrown at the
            // hostage from above. The lift must not make it deadly again.
            h.StepSeconds(0.5f);
            body->transform().SetPosition(body->transform().position() + glm::vec3(0, 3.4f, 0));
        }
        body->SetVelocity({15, 0, 0});
        h.StepSeconds(1);
        EXPECT_EQ(!hostage->active, c.dies);
    }
}

TEST_F(Hazards, AHazardANailPinsIsHarmlessFromThatMoment) {
    HostageController* spared = Hostage("Spared");
    DangerController* danger = Danger("DangerPin");
    GameObject* crate = Child("DangerPin", "Crate");
    danger->InitDanger();
    // Taken right after the release and before any step, so the crate is still at this spot when
    // the nail is fired. The shot starts 4 units in front and aims through it.
    const glm::vec3 at = crate->transform().position();
    NailVolley* volley = Object("Volley")->GetComponent<NailVolley>();
    NailController* nail =
        volley->Fire(at + glm::vec3(0, 0, -4), at + glm::vec3(0, 0, 20))->GetComponent<NailController>();
    ASSERT_TRUE(StepUntil([&] { return !nail->skewered.empty(); }, 1));
    EXPECT_EQ(nail->skewered.front().get(), crate);
    // The flag is already set when the nail holds the crate, well before any floor is reached. The
    // danger is therefore over although the crate never landed on its own.
    EXPECT_TRUE(crate->GetComponent<Hazard>()->IsDone);
    h.StepSeconds(3);
    // Three more seconds would show a crate that slipped off the nail and fell on her.
    EXPECT_TRUE(spared->active);
    EXPECT_TRUE(danger->Status());
}

}  // namespace

namespace {

TEST_F(Hazards, ARescueStopIsDoneOnlyOnceItsHazardsAreOverAndItsHostageLives) {
    struct Case {
        const char* node;
        const char* hostage;
        bool saved;
    };
    const Case cases[] = {{"Rescue", "Rescued", true}, {"Doomed", "Victim", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        NavigationNode* node = Object(c.node)->GetComponent<NavigationNode>();
        // The node lists its dangers by a more general type, so the cast is needed to ask this one
        // for its status.
        DangerController* danger = dynamic_cast<DangerController*>(node->Dangers.front().get());
        // Activation alone wakes the hostage and releases the hazards. The test calls neither
        // InitHostage nor InitDanger.
        node->ActivateNode(nullptr);
        HostageController* hostage = Object(c.hostage)->GetComponent<HostageController>();
        EXPECT_TRUE(hostage->active);
        h.Step(3);
        EXPECT_FALSE(node->CheckStatus());  // still falling
        EXPECT_TRUE(StepUntil([&] { return danger->Status(); }, 4));
        EXPECT_EQ(hostage->active, c.saved);
        // The danger is over in both cases by now, so the hostage's life alone decides. With her
        // dead the stop stays unfinished.
        EXPECT_EQ(node->CheckStatus(), c.saved);
        EXPECT_EQ(hostage->celebrating, c.saved);
    }
}

}  // namespace
