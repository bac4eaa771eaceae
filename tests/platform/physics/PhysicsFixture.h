#pragma once
#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestComponents.h"
#include "platform/core/GameObject.h"
#include "platform/testing/Harness.h"

/// A harness with the physics test types, a clean contact log and a fixture scene of
/// tests/fixtures/physics loaded.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPhysicsTestTypes();
        ContactLog().clear();
    }
    void Load(const std::string& scene) {
        ASSERT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("physics/" + scene).string()))
            << "fixture " << scene;
    }
    static platform::GameObject& Obj(const std::string& name) {
        platform::GameObject* g = platform::GameObject::Find(name);
        if (!g) throw std::runtime_error("no object " + name);
        return *g;
    }
    template <class T>
    static T& Get(const std::string& name) {
        T* c = Obj(name).GetComponent<T>();
        if (!c) throw std::runtime_error("no component on " + name);
        return *c;
    }
    static int Count(const std::string& entry) {
        return static_cast<int>(std::count(ContactLog().begin(), ContactLog().end(), entry));
    }
    platform::testing::Harness h;
};

/// Whether two points agree to within `tol` on every axis, with both printed when they do not.
inline ::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float tol) {
    if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}
