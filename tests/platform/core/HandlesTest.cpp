/*
 * Checks that a handle stops resolving once its object is destroyed, then covers object lookup and
 * transform math. A handle is compared by its id, whose index names a slot that a later object may
 * take over, so the checks pair destruction with fresh creation. The lookup part builds a small
 * Canvas/bg/close tree and queries it from several starting points, before and after switching a
 * branch off. The transform part compares world poses and rotations with results worked out by
 * hand, within float tolerances.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/core/Math.h"
#include "platform/testing/Harness.h"

using namespace platform;
using platform::testing::Harness;

TEST(Handles, GoNullOnDestructionAndStayNullWhenTheSlotIsReused) {
    Harness h;
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> ref(a);
    Ref<Transform> tr(&a->transform());
    // The id is copied while the object is alive, so its slot index can still be compared after
    // the destruction.
    ObjectId old = ref.id();
    DestroyImmediate(a);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tr) << "components go with their object";
    EXPECT_EQ(ref.get(), nullptr);
    GameObject* b = GameObject::Create("b");
    // Creating b fills a slot for the object and one for its transform, and either may land on the
    // freed index, so both are accepted. Without reuse the check on the old handle below would
    // prove little, since an empty slot resolves to nothing anyway.
    bool reused = Ref<GameObject>(b).id().index == old.index || Ref<Transform>(&b->transform()).id().index == old.index;
    EXPECT_TRUE(reused) << "the slot is reused";
    EXPECT_FALSE(ref) << "but the old handle still resolves to nothing";
    EXPECT_TRUE(Ref<GameObject>(b));
}

TEST(Handles, ReachingThroughADeadHandleThrowsNamingTheType) {
    Harness h;
    RegisterTestTypes();
    GameObject* a = GameObject::Create("a");
    Ref<Holder> holder(a->AddComponent<Holder>());
    DestroyImmediate(a);
    try {
        // The arrow itself must throw before the write takes place. FAIL() covers the case where
        // nothing is thrown, and the catch accepts just MissingObject.
        holder->count = 1;
        FAIL() << "expected MissingObject";
    } catch (const MissingObject& e) {
        EXPECT_NE(std::string(e.what()).find("Holder"), std::string::npos) << e.what();
    }
}

TEST(Handles, CheckedCastAndWidening) {
    Harness h;
    RegisterTestTypes();
    GameObject* a = GameObject::Create("a");
    Ref<Component> c(a->AddComponent<Holder>());
    EXPECT_TRUE(RefCast<Holder>(c));
    EXPECT_FALSE(RefCast<Recorder>(c));
    Ref<Behaviour> widened = RefCast<Holder>(c);
    EXPECT_EQ(widened.id(), c.id());
}

TEST(Handles, FindByNameTagPathAndType) {
    Harness h;
    RegisterTestTypes();
    GameObject* root = GameObject::Create("Canvas");
    GameObject* bg = GameObject::Create("bg", &root->transform());
    GameObject* close = GameObject::Create("close", &bg->transform());
    close->tag = "Player";
    close->AddComponent<Holder>();
    EXPECT_EQ(root->transform().Find("bg/close"), &close->transform());
    // Each ".." climbs one level: close to bg, bg to Canvas, and then "bg" goes down again.
    EXPECT_EQ(close->transform().Find("../../bg"), &bg->transform());
    EXPECT_EQ(root->transform().Find("bg/missing"), nullptr);
    EXPECT_EQ(GameObject::Find("close"), close);
    EXPECT_EQ(GameObject::Find("Canvas/bg/close"), close);
    EXPECT_EQ(GameObject::Find("/Canvas/bg"), bg);
    EXPECT_EQ(GameObject::Find("bg/close"), nullptr) << "a path starts at a root";
    EXPECT_EQ(GameObject::FindWithTag("Player"), close);
    EXPECT_EQ(GameObject::FindObjectsOfType<Holder>().size(), 1u);
    EXPECT_NE(root->GetComponentInChildren<Holder>(), nullptr);
    EXPECT_NE(close->GetComponentInParent<Transform>(), nullptr);
    // Only bg is switched off, yet close below it becomes inactive too. The Holder on it is then
    // counted only when the type search is passed true.
    bg->SetActive(false);
    EXPECT_EQ(GameObject::Find("close"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(GameObject::FindObjectsOfType<Holder>().size(), 0u);
    EXPECT_EQ(GameObject::FindObjectsOfType<Holder>(true).size(), 1u);
}

TEST(Transforms, WorldPoseFollowsTheHierarchy) {
    Harness h;
    GameObject* parent = GameObject::Create("p");
    parent->transform().SetLocalPosition({1, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c", &parent->transform());
    child->transform().SetLocalPosition({0, 0, 1});
    // The child's local (0,0,1) is doubled to (0,0,2), turned by the 90 degree yaw to (2,0,0), and
    // moved by the parent's (1,0,0) to (3,0,0).
    glm::vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 3, 1e-5);  // forward turned to the right, doubled
    EXPECT_NEAR(p.z, 0, 1e-5);
    uint64_t v = child->transform().version();
    parent->transform().SetLocalPosition({0, 0, 0});
    EXPECT_NE(child->transform().version(), v) << "moving a parent moves the child";
    // With the parent back at the origin the child stands at (2,0,0) with world scale 2. Without a
    // parent local and world values coincide, so the local scale has to change from 1 to 2 to keep
    // the pose.
    child->transform().SetParent(nullptr);
    EXPECT_NEAR(child->transform().position().x, 2, 1e-5) << "re-parenting keeps the world pose";
    EXPECT_NEAR(child->transform().localScale().x, 2, 1e-5);
}

TEST(Transforms, EulerAnglesAndLookRotationFollowTheLeftHandedConventions) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}},   // yaw right
        {{90, 0, 0}, {0, -1, 0}},  // positive pitch looks down
        {{-90, 0, 0}, {0, 1, 0}},
        {{0, 180, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        glm::vec3 f = EulerToQuat(c.euler) * kForward;
        EXPECT_NEAR(glm::distance(f, c.forward), 0, 1e-5) << c.euler.x << "," << c.euler.y;
        // The up hint must not be parallel to the direction looked along. For the two pitch cases
        // forward is (0,-1,0) or (0,1,0), in line with kUp, so the z axis stands in.
        glm::quat look = LookRotation(c.forward, std::abs(c.forward.y) > 0.5f ? glm::vec3(0, 0, 1) : kUp);
        EXPECT_NEAR(glm::distance(look * kForward, c.forward), 0, 1e-5);
    }
    // Pitch 30 keeps clear of plus and minus 90, where yaw and roll cannot be told apart. The roll
    // of -10 comes back as -10 + 360 = 350.
    glm::vec3 e = QuatToEuler(EulerToQuat({30, 200, -10}));
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 200, 1e-3);
    EXPECT_NEAR(e.z, 350, 1e-3) << "angles read back in [0, 360)";
    EXPECT_NEAR(glm::distance(glm::cross(kUp, kForward), kRight), 0, 1e-6) << "right = up x forward";
}
