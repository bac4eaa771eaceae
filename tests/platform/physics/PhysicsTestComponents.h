#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

/// Every contact and trigger event, as "<self> hit <other>" or "<self> entered <other>".
std::vector<std::string>& ContactLog();

/// Writes the events its object hears into ContactLog and keeps the last collision.
class ContactRecorder : public platform::Behaviour {
public:
    void OnCollisionEnter(const platform::Collision& c) override;
    void OnTriggerEnter(platform::Collider& other) override;
    platform::Collision last;
    int collisions = 0;
    int triggers = 0;
};

/// Like a dropped gun: after its first contact with anything, it stops colliding with that.
class IgnoreAfterContact : public platform::Behaviour {
public:
    void OnCollisionEnter(const platform::Collision& c) override;
};

/// Runs `fn` on every contact of its object.
class CollisionHook : public platform::Behaviour {
public:
    std::function<void(const platform::Collision&)> fn;
    void OnCollisionEnter(const platform::Collision& c) override {
        if (fn) fn(c);
    }
};

/// Moves its object by `velocity` (world units per second of scaled time) in every Update.
class Mover : public platform::Behaviour {
public:
    glm::vec3 velocity{0};
    void Update() override;
    static void RegisterFields(platform::Fields<Mover>& f) { f.Add("velocity", &Mover::velocity); }
};

void RegisterPhysicsTestTypes();
