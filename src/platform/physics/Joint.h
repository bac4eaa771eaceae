#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace detail {
class PhysicsWorld;
struct JointRec;
}  // namespace detail

/// Base of the joints. A joint sits on an object with a Rigidbody and ties it to `connectedBody`
/// (or to the world when none was ever set) in the relative pose the two had when they were
/// connected. A joint whose connected body has been destroyed holds nothing.
/// A force above `breakForce` (N) or a torque above `breakTorque` (N m) breaks the joint: it leaves
/// the world at once and its component is destroyed at the end of the frame.
class Joint : public Component {
public:
    static constexpr float kUnbreakable = std::numeric_limits<float>::infinity();

    ~Joint() override;

    const Ref<Rigidbody>& connectedBody() const { return connectedBody_; }
    /// Connects and takes the two bodies' present relative pose as the one to hold.
    void SetConnectedBody(Ref<Rigidbody> body);
    float breakForce() const { return breakForce_; }
    /// Any time, also to `kUnbreakable`; takes effect from the next step. Content writes an
    /// unbreakable joint by leaving the field out (or with any value of 1e30 or more).
    void SetBreakForce(float newtons);
    float breakTorque() const { return breakTorque_; }
    void SetBreakTorque(float newtonMetres);
    /// Whether the two connected bodies still collide with each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);
    /// Kept for content written for engines with a joint pre-pass; our solver has none, so it
    /// changes nothing.
    bool enablePreprocessing() const { return enablePreprocessing_; }
    void SetEnablePreprocessing(bool enable) { enablePreprocessing_ = enable; }
    /// True once the joint has broken.
    bool broken() const { return broken_; }

    static void RegisterFields(Fields<Joint>& f);

    void OnEnable() override;
    void OnDisable() override;

    /// A frame in space.
    struct Anchor {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };

protected:
    // Only the concrete joints are components of their own.
    Joint() = default;
    /// Where the joint holds, now, in world space (default: its own object's pose).
    virtual Anchor WorldAnchor() const;
    /// Subclasses call this after a change of their limits or anchor.
    void Changed();

private:
    friend class detail::PhysicsWorld;
    void CaptureRelativePose();

    Ref<Rigidbody> connectedBody_;
    float breakForce_ = kUnbreakable;
    float breakTorque_ = kUnbreakable;
    bool enableCollision_ = false;
    bool enablePreprocessing_ = true;
    bool broken_ = false;
    // The joint's frame at connection time, in its own object's frame and in the connected body's
    // object frame (or the world's): what the joint holds the two to.
    bool captured_ = false;
    ObjectId capturedFor_;
    Anchor own_;
    Anchor connected_;
    detail::JointRec* rec_ = nullptr;
};

}  // namespace platform
