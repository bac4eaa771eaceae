/*
 * Holds the shared contact log and the behaviours that the physics scenes use. A recorder appends
 * one line for each event its object hears, in the order of delivery, so a pair with a recorder on
 * both sides leaves two lines.
 */
#include "PhysicsTestComponents.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"

using namespace platform;

std::vector<std::string>& ContactLog() {
    // Made on first use and kept until the program ends, so entries stay until someone clears
    // them.
    static std::vector<std::string> log;
    return log;
}

void ContactRecorder::OnCollisionEnter(const Collision& c) {
    ++collisions;
    last = c;
    ContactLog().push_back(gameObject().name + " hit " + (c.collider ? c.collider->gameObject().name : "?"));
}

void ContactRecorder::OnTriggerEnter(Collider& other) {
    ++triggers;
    ContactLog().push_back(gameObject().name + " entered " + other.gameObject().name);
}

void IgnoreAfterContact::OnCollisionEnter(const Collision& c) {
    // Only this pair of colliders is switched off; others still collide.
    if (c.collider && c.thisCollider) Physics::IgnoreCollision(*c.thisCollider, *c.collider);
}

void Mover::Update() { transform().Translate(velocity * Time::deltaTime()); }

void RegisterPhysicsTestTypes() {
    RegisterPhysicsTypes();
    TypeRegistry::Get().Register<ContactRecorder>("ContactRecorder");
    TypeRegistry::Get().Register<IgnoreAfterContact>("IgnoreAfterContact");
    TypeRegistry::Get().Register<Mover>("Mover");
}
