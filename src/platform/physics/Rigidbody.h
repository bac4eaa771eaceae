#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace platform {

class Collider;
namespace detail {
class PhysicsWorld;
struct BodyRec;
}  // namespace detail

/// How a force call is read: a force or acceleration acts for one fixed step; an impulse or a
/// velocity change acts at once. Acceleration and velocity change ignore the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Whether the transform shows the last physics pose (None) or blends between the last two
/// (Interpolate, one fixed step behind, smooth when frames and steps do not line up).
enum class RigidbodyInterpolation { None, Interpolate };

template <>
struct EnumNames<RigidbodyInterpolation> {
    static std::vector<std::pair<const char*, RigidbodyInterpolation>> values() {
        return {{"None", RigidbodyInterpolation::None}, {"Interpolate", RigidbodyInterpolation::Interpolate}};
    }
};

/// Puts its object (and the colliders on it and on children without a body of their own) under the
/// physics simulation. Kinematic bodies follow their transform; dynamic ones write their pose back
/// to it after each physics phase. Setting anything on a body wakes it.
/// Velocities are world space, m/s and rad/s; mass in kg.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    /// Values below 1e-4 kg are raised to it.
    void SetMass(float kg);
    /// Linear damping, per second (0: none).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool gravity);
    bool isKinematic() const { return isKinematic_; }
    /// Turning kinematic off starts the body from rest.
    void SetKinematic(bool kinematic);
    /// Off: the body's colliders take no part in contacts (queries still see them).
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool detect);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode);
    /// Angular speeds are clamped to this, rad/s (7 by default).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);

    /// The pose of the simulated body (for an interpolated body this runs ahead of the transform).
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 worldCenterOfMass() const;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: it also turns the body about its centre of mass.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& point, ForceMode mode = ForceMode::Force);
    /// A push away from `centre`: `strength` at the centre falling linearly to 0 at `radius`
    /// (radius 0: no fall-off), measured to the body's closest point, directed from the centre
    /// lowered by `upwardsModifier` (world units) to that point, and applied there.
    void AddExplosionForce(float strength, const glm::vec3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    /// The point of the body's solid colliders closest to `point` (the centre of mass without any).
    glm::vec3 ClosestPointOnBody(const glm::vec3& point) const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    /// The clock scale the body currently moves at (its timeline's; 1 without one).
    float timeScale() const { return appliedTimeScale_; }

    static void RegisterFields(Fields<Rigidbody>& f);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;
    friend class TimelineBody;
    void SettingsChanged();
    void EnsureBuilt() const;
    void ApplyVelocityChange(const glm::vec3& dv, const glm::vec3& dw);
    glm::vec3 InverseInertiaTimes(const glm::vec3& angularImpulse) const;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    float maxAngularVelocity_ = 7;
    // Held here while the body is not in the world, handed over when it enters.
    glm::vec3 velocity_{0};
    glm::vec3 angularVelocity_{0};
    // The time-scale bookkeeping of its timeline (see TimelineBody).
    float appliedTimeScale_ = 1;
    glm::vec3 pausedVelocity_{0};
    glm::vec3 pausedAngularVelocity_{0};
    detail::BodyRec* rec_ = nullptr;  // the world's record while registered
};

}  // namespace platform
