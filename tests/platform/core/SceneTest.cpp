/*
 * Loads scenes from the fixture content and checks the objects that come out of them. The scene
 * part follows a switch requested in the middle of a run: the request returns at once, the next
 * Step carries it out, and the new objects start one frame later. The content part reads the
 * fields, references, stored calls and templates of the loaded objects and compares them with
 * known values. Component types are registered before the harness is built, because the content
 * makes use of them.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/testing/Harness.h"

using namespace platform;
using platform::testing::Harness;
using platform::testing::HarnessOptions;

namespace {
// Leaves the other options at their defaults and sets just the content folder, so the harness
// starts with the fixture's scenes and templates.
HarnessOptions FixtureContent() {
    HarnessOptions o;
    o.contentDir = Harness::Fixture("core/content");
    return o;
}
}  // namespace

TEST(Scenes, LoadingReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    RegisterTestTypes();
    Harness h(FixtureContent());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
    ASSERT_TRUE(h.LoadScene("First"));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    GameObject* keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> spawner(GameObject::Find("Spawner"));
    ASSERT_TRUE(spawner);

    // Cleared after the first scene has come up, so the entries searched below stem from the
    // switch.
    Events().clear();
    std::vector<std::string> order;
    // Added after "First" was loaded, so order must end up with "Second" alone.
    SceneManager::AddSceneLoaded([&](Scene& s) { order.push_back("loaded " + s.name); });
    SceneManager::LoadScene(1);
    EXPECT_TRUE(spawner) << "the old scene lives until the end of the frame";
    h.Step();
    EXPECT_FALSE(spawner);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("Fresh"), nullptr);
    // The loaded notification comes after Awake/OnEnable of the new scene and before its Start.
    auto fresh = std::find(Events().begin(), Events().end(), "Fresh.OnEnable");
    ASSERT_NE(fresh, Events().end());
    // Start must still be absent after the Step that swapped the scenes; the second Step below
    // brings it.
    EXPECT_EQ(std::find(Events().begin(), Events().end(), "Fresh.Start"), Events().end());
    EXPECT_EQ(order, std::vector<std::string>{"loaded Second"});
    h.Step();
    EXPECT_NE(std::find(Events().begin(), Events().end(), "Fresh.Start"), Events().end());
}

TEST(Scenes, AnUnknownBuildIndexOrNameIsAnErrorAndTheSceneStays) {
    RegisterTestTypes();
    Harness h(FixtureContent());
    ASSERT_TRUE(h.LoadScene("First"));
    // Returns no result to test, so the failure is read from the log. The Step gives a pending
    // switch the chance to happen before the active scene is compared.
    SceneManager::LoadScene(9);
    h.Step();
    EXPECT_TRUE(h.Logged("build index 9", LogType::Error));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_FALSE(h.LoadScene("Nowhere"));
    EXPECT_TRUE(h.Logged("Nowhere", LogType::Error));
}

TEST(Content, EveryKindOfFieldAndReferenceLoads) {
    RegisterTestTypes();
    Harness h(FixtureContent());
    ASSERT_TRUE(h.LoadScene("First"));
    GameObject* all = GameObject::Find("Everything");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->tag, "Player");
    EXPECT_NEAR(all->transform().position().y, 2, 1e-6);
    auto* m = all->GetComponent<Holder>();
    EXPECT_TRUE(m->flag);
    EXPECT_EQ(m->count, 3);
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    EXPECT_EQ(m->label, "解锁!");
    EXPECT_EQ(m->offset, glm::vec3(1, 2, 3));
    // Compares the turned vector and not the quaternion's parts, since q and -q stand for the same
    // rotation.
    EXPECT_NEAR(glm::distance(m->turn * kForward, kRight), 0, 1e-5);
    EXPECT_NEAR(m->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(m->mood, Mood::Angry);
    EXPECT_EQ(m->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(m->stats.size(), 1u);
    EXPECT_EQ(m->stats[0].value, 10);
    GameObject* child = &all->transform().Find("Child")->gameObject();
    GameObject* spawner = GameObject::Find("Spawner");
    EXPECT_EQ(m->other.get(), child);
    EXPECT_EQ(m->peer.get(), child->GetComponent<Holder>()) << "#id names a component";
    EXPECT_FALSE(child->GetComponent<Holder>()->enabled());
    EXPECT_EQ(m->anchor.get(), &spawner->transform()) << "a component reference found by the field's type";
    ASSERT_EQ(m->list.size(), 3u);
    EXPECT_EQ(m->list[1].get(), spawner);
    // A reference that leads to nothing keeps its place in the list, so the size is 3 and the
    // entries before it do not shift.
    EXPECT_FALSE(m->list[2]);
    ASSERT_TRUE(m->prefab);
    EXPECT_EQ(m->prefab->name, "Enemy");
    EXPECT_FALSE(m->prefab->activeInHierarchy()) << "templates never wake";

    ASSERT_EQ(m->onPress.size(), 2u);
    // Invoke reports success for each stored call. The effects are then checked on the objects
    // they reached: pressed on the spawner's Holder and lastText on this one.
    for (auto& b : m->onPress) EXPECT_TRUE(b.Invoke());
    EXPECT_EQ(spawner->GetComponent<Holder>()->pressed, 2);
    EXPECT_EQ(m->lastText, "hi");
}

TEST(Content, TemplateInstancesTakeOverridesAndKeepTheirInnerReferences) {
    RegisterTestTypes();
    Harness h(FixtureContent());
    ASSERT_TRUE(h.LoadScene("First"));
    GameObject* boss = GameObject::Find("Boss");
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->tag, "Enemy");
    EXPECT_NEAR(boss->transform().position().z, 10, 1e-6);
    auto* brain = boss->GetComponent<Holder>();
    EXPECT_EQ(brain->count, 5) << "the override merges into the template's component";
    // One Holder, not two: the scene's values went into the component from the template instead of
    // adding another.
    EXPECT_EQ(boss->GetComponents<Holder>().size(), 1u);
    // References inside a template must point into the copy. Here peer is the boss's own component
    // and other is the boss's own Head.
    EXPECT_EQ(brain->peer.get(), brain);
    EXPECT_EQ(brain->other.get(), &boss->transform().Find("Head")->gameObject());
    EXPECT_NE(boss->transform().Find("Hat"), nullptr);
    GameObject* spawned = Instantiate(*Content::Template("enemy"));
    // A fresh copy has count 1 while the boss has 5, so the override did not leak into the
    // template.
    EXPECT_EQ(spawned->GetComponent<Holder>()->count, 1);
    EXPECT_EQ(spawned->GetComponent<Holder>()->other.get(), &spawned->transform().Find("Head")->gameObject());
}
