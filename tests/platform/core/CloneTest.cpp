/*
 * Checks what Instantiate makes of a tree of objects: which references move to the copies, when
 * the copy's Awake runs, and that destroying the copy spares the source. The tests build small
 * trees of Holder components inside a live Harness, clone them and compare the two sides.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/core/Transform.h"
#include "platform/testing/Harness.h"

using namespace platform;
using platform::testing::Harness;

TEST(Clone, ReferencesInsideTheTreePointToTheCopiesAndOthersStay) {
    Harness h;
    RegisterTestTypes();
    GameObject* outside = GameObject::Create("outside");
    GameObject* root = GameObject::Create("root");
    GameObject* arm = GameObject::Create("arm", &root->transform());
    arm->SetActive(false);
    auto* rootHolder = root->AddComponent<Holder>();
    auto* armHolder = arm->AddComponent<Holder>();
    // The two peers point at each other, down the tree and back up, so each copied peer must end
    // at the other copy. outside is not under root and has to stay the same object, even inside a
    // list that also holds arm.
    rootHolder->peer = armHolder;
    rootHolder->anchor = &arm->transform();
    rootHolder->other = outside;
    rootHolder->list = {Ref<GameObject>(arm), Ref<GameObject>(outside)};
    rootHolder->count = 7;
    rootHolder->stats = {{"hp", 3}};
    armHolder->peer = rootHolder;

    // glm's quaternion takes w first, so (1, 0, 0, 0) is no rotation.
    GameObject* copy = Instantiate(*root, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* copyHolder = copy->GetComponent<Holder>();
    ASSERT_NE(copyHolder, nullptr);
    GameObject* copyArm = &copy->transform().Find("arm")->gameObject();
    EXPECT_NE(copyArm, arm);
    EXPECT_FALSE(copyArm->activeSelf()) << "active flags are copied";
    EXPECT_EQ(copyHolder->peer.get(), copyArm->GetComponent<Holder>());
    EXPECT_EQ(copyHolder->anchor.get(), &copyArm->transform());
    EXPECT_EQ(copyHolder->other.get(), outside) << "a reference out of the tree is kept";
    EXPECT_EQ(copyHolder->list[0].get(), copyArm);
    EXPECT_EQ(copyHolder->list[1].get(), outside);
    EXPECT_EQ(copyArm->GetComponent<Holder>()->peer.get(), copyHolder);
    EXPECT_EQ(copyHolder->count, 7);
    EXPECT_EQ(copyHolder->stats[0].key, "hp");
    EXPECT_NEAR(copy->transform().position().x, 5, 1e-6);
}

TEST(Clone, TheCopyWakesOnlyWhenComplete) {
    Harness h;
    RegisterTestTypes();
    // Awake notes the count it finds. The source is given 42 after AddComponent, so a copy that
    // woke before its fields were filled would not note 42.
    struct Checker : Holder {
        void Awake() override { seenCount = count; }
        int seenCount = -1;
    };
    // The new type borrows Holder's field list, which is how count gets copied; seenCount is not
    // in it.
    TypeRegistry::Get().Register<Checker>("CloneChecker").fields = TypeRegistry::Get().Find("Holder")->fields;
    GameObject* src = GameObject::Create("src");
    src->AddComponent<Checker>()->count = 42;
    GameObject* copy = Instantiate(*src);
    EXPECT_EQ(copy->GetComponent<Checker>()->seenCount, 42) << "fields are in place before Awake";
}

TEST(Clone, DestroyingTheCopyLeavesTheOriginal) {
    Harness h;
    RegisterTestTypes();
    GameObject* src = GameObject::Create("src");
    GameObject::Create("kid", &src->transform())->AddComponent<Holder>();
    GameObject* copy = Instantiate(*src);
    // A Ref tests false once its object is destroyed, where a plain pointer would dangle.
    Ref<GameObject> copyKid(&copy->transform().GetChild(0)->gameObject());
    DestroyImmediate(copy);
    EXPECT_FALSE(copyKid);
    EXPECT_EQ(src->transform().childCount(), 1);
    EXPECT_NE(src->GetComponentInChildren<Holder>(), nullptr);
}
