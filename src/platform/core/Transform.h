#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// Position, rotation and scale of a game object, relative to its parent. Every object has one.
/// The world pose is derived on demand and cached until something above it changes.
class Transform : public Component {
public:
    ~Transform() override = default;

    // Local pose, relative to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    // World pose.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    /// Approximate world scale (exact without skew).
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    /// Rotation only.
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
    /// Rotation and scale.
    glm::vec3 TransformVector(const glm::vec3& v) const;

    glm::vec3 forward() const { return rotation() * kForward; }
    glm::vec3 up() const { return rotation() * kUp; }
    glm::vec3 right() const { return rotation() * kRight; }

    /// Moves by `delta` in world space.
    void Translate(const glm::vec3& delta) { SetPosition(position() + delta); }
    /// Turns by Euler angles after the current rotation (q * euler(v)).
    void Rotate(const glm::vec3& degrees) { SetLocalRotation(localRotation_ * EulerToQuat(degrees)); }
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = kUp);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform* root();
    /// Keeps the world pose unless `worldPositionStays` is false.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// A descendant by slash-separated names ("bg/close"), or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    /// The path from the scene root ("Canvas/Panel/Button").
    std::string Path() const;

    /// Changes on every move of this transform or of anything above it (for the physics sync).
    uint64_t version() const { return version_; }

protected:
    /// Called when the world pose changed (this or a parent moved). UI overrides for layout.
    virtual void OnPoseChanged() {}
    /// Called after this transform moved under another parent (or to the root). UI overrides for layout.
    virtual void OnParentChanged() {}
    /// Called after this transform moved among its siblings (draw order, for the UI).
    virtual void OnSiblingOrderChanged() {}

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void DetachFromParent();
    void AttachTo(Transform* parent, int index);

    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    // The hierarchy is kept consistent by the engine on every re-parent and destruction.
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable glm::mat4 world_{1};
    mutable bool worldDirty_ = true;
    uint64_t version_ = 1;
};

}  // namespace platform
