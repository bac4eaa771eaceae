/*
 * Stores each pose relative to its parent and derives the world pose from the chain of parents.
 * The setters change local values and call MarkDirty, which invalidates the cached matrices of the
 * whole subtree; localToWorldMatrix rebuilds them when next asked. World setters convert into the
 * parent's space and then use the local setters. SetParent moves an object between a parent's
 * child list and the scene's root list, with the engine's help for roots.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

void Transform::MarkDirty() {
    // The whole subtree hears of the move: physics re-reads a static collider under a moving parent
    // by its version.
    ++version_;
    worldDirty_ = true;
    // The hook runs before the children are marked, so at this point a child may still return its
    // old cached matrix.
    OnPoseChanged();
    // The walk does not stop at children that are already dirty, because their versions must still
    // change.
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (!worldDirty_) return world_;
    // Read from right to left: a point is scaled, then rotated, then moved.
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1), localScale_);
    // The parent brings its own cache up to date first, so the recursion climbs only as far as the
    // nearest clean ancestor.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
    return world_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

// Multiplies the stored quaternions up the chain instead of taking the matrix apart, so scale does
// not get into the result.
glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

// Multiplies the scales axis by axis and ignores the rotations between levels.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const glm::vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const glm::quat& q) {
    // Takes the parent's turn off the target: with the parent at 90 degrees and a target of 120
    // about the same axis, the local turn is 30.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (!parent_) return SetLocalPositionAndRotation(p, q);
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->rotation()) * q);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1));
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    // With w = 0 the translation column drops out; TransformPoint uses 1 to keep it.
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 d = target - position();
    // A target at this very position gives no direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& v = parent_->children_;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    Scene* s = gameObject().scene();
    // An object with neither parent nor scene is in no list, so it counts as first.
    if (!s) return 0;
    auto& roots = s->roots_;
    return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
}

// The index refers to the list after the item has been taken out: moving A to 1 in A, B, C gives
// B, A, C. Negative values go to the front and too large ones to the end, which SetAsLastSibling
// relies on.
void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& v, auto* item) {
        auto it = std::find(v.begin(), v.end(), item);
        if (it == v.end()) return;
        v.erase(it);
        size_t at = std::min(static_cast<size_t>(std::max(index, 0)), v.size());
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    if (parent_) move(parent_->children_, this);
    else if (Scene* s = gameObject().scene()) move(s->roots_, &gameObject());
    OnSiblingOrderChanged();
}

// Walks one path part at a time from this transform. Empty parts and "." are skipped, ".." climbs
// to the parent, and an empty path gives this transform itself. Among children with the same name
// only the first is followed, with no return to try the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            t = t->parent_;
            if (!t) return nullptr;
            continue;
        }
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself; SetParent needs that to refuse
    // an object as its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

std::string Transform::Path() const {
    std::string p = gameObject().name;
    for (const Transform* t = parent_; t; t = t->parent_) p = t->gameObject().name + "/" + p;
    return p;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    parent_ = nullptr;
}

// Does not touch the previous parent's list, so the transform must be detached first. A negative
// index appends.
void Transform::AttachTo(Transform* parent, int index) {
    parent_ = parent;
    auto& v = parent->children_;
    size_t at = index < 0 ? v.size() : std::min(static_cast<size_t>(index), v.size());
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // The world pose must be read before the links change, since all three values are derived
    // through parent_.
    glm::vec3 p = position();
    glm::quat q = rotation();
    glm::vec3 s = lossyScale();
    GameObject& go = gameObject();
    Engine& e = Engine::Get();
    if (parent_) DetachFromParent();
    else e.RemoveRoot(&go);
    if (parent) {
        AttachTo(parent, -1);
        go.scene_ = parent->gameObject().scene_;
    } else {
        // An object that already has a scene becomes a root there; otherwise it joins the active
        // scene.
        e.AddRoot(go.scene_ ? *go.scene_ : e.activeScene(), &go);
    }
    if (worldPositionStays) {
        glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1);
        // World scale 6 under a parent of scale 2 gives local 3. An axis on which the parent's
        // scale is 0 is divided by 1 instead.
        localScale_ = s / glm::vec3(ps.x == 0 ? 1 : ps.x, ps.y == 0 ? 1 : ps.y, ps.z == 0 ? 1 : ps.z);
        localPosition_ = parent ? parent->InverseTransformPoint(p) : p;
        localRotation_ = parent ? glm::normalize(glm::inverse(parent->rotation()) * q) : q;
    }
    worldDirty_ = false;  // force the full walk below
    MarkDirty();
    go.SetSceneOfTree(go.scene_);
    // Before the activation hooks, which may destroy this object.
    OnParentChanged();
    e.RefreshActive(go);
}

}  // namespace platform
