/*
 * Keeps local poses as the stored truth and derives world poses from them on demand. A setter in
 * world space converts its value through the parent into a local one, and each pose write ends in
 * Invalidate, which marks the subtree dirty, raises versions and enters watched transforms in
 * their log. Readers of world values go through UpdateWorld, which recomputes a dirty transform
 * after its ancestors. Parent and child links are raw pointers kept in step by SetParent, which
 * also refuses cycles, since the recursive walks up and down the tree rely on there being none.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace engine {

namespace {
// Divides axis by axis, giving 0 where the divisor is 0: (6, 4, 5) over (2, 0, 1) is (3, 0, 5).
Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
    auto div = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
}  // namespace

// Copies the local pose only. Parent, children, watchers and version start at their defaults, so
// the copy is an unwatched root with a dirty cache.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() {
    // The log holds raw pointers, so every entry for this transform must go before it does.
    if (log_) std::erase(log_->changed_, this);
}

void TransformChangeLog::Clear() {
    // Flags come down along with the list. A transform left flagged but unlisted would be skipped
    // by Invalidate and its later changes lost.
    for (const Transform* t : changed_) t->logged_ = false;
    changed_.clear();
}

size_t TransformChangeLog::Size() const {
    size_t n = 0;
    for (const Transform* t : changed_) n += t->logged_ ? 1 : 0;
    return n;
}

void Transform::Watch(TransformChangeLog& log) const {
    // Only the first watcher sets the log; later ones just raise the count and must pass the same
    // log.
    if (watchers_++ == 0) log_ = &log;
}

void Transform::Unwatch() const {
    // A call with no watcher does nothing, and with several watchers only the last one to leave
    // takes the transform out of the log.
    if (watchers_ == 0 || --watchers_ > 0) return;
    std::erase(log_->changed_, this);
    logged_ = false;
    log_ = nullptr;
}

void Transform::Invalidate() {
    worldDirty_ = true;
    ++version_;
    hasChanged = true;
    if (log_ && !logged_) {
        logged_ = true;
        log_->changed_.push_back(this);
    }
    // Goes down even if this transform was already dirty, because the children's versions and log
    // entries must record this change too.
    for (Transform* child : children_) child->Invalidate();
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    const Matrix4x4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // Asking the parent for its matrix refreshes the parent first, so one read brings the
        // whole chain above up to date and leaves other branches alone.
        localToWorld_ = parent_->LocalToWorldMatrix() * local;
        worldRotation_ = Quat::Normalize(parent_->Rotation() * localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    worldPosition_ = Vector3(localToWorld_[3]);
    worldDirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Invalidate();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = Quat::Normalize(q);
    Invalidate();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Invalidate();
}
Vector3 Transform::LocalEulerAngles() const {
    return Quat::EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vector3& e) {
    SetLocalRotation(Quat::Euler(e));
}

Vector3 Transform::Position() const {
    UpdateWorld();
    return worldPosition_;
}
void Transform::SetPosition(const Vector3& p) {
    // With an unrotated parent at (10, 0, 0) and scale 2, world (14, 0, 0) is stored as local (2,
    // 0, 0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}
void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left to solve for
    // local.
    SetLocalRotation(parent_ ? Quat::Inverse(parent_->Rotation()) * q : q);
}
void Transform::SetLocalPositionIfChanged(const Vector3& p) {
    if (localPosition_ != p) SetLocalPosition(p);
}
void Transform::SetLocalRotationIfChanged(const Quaternion& q) {
    // Compares with the normalized form because that is what gets stored; a raw q of another
    // length would differ each time and cause a write.
    if (localRotation_ != Quat::Normalize(q)) SetLocalRotation(q);
}
void Transform::SetPositionIfChanged(const Vector3& p) {
    if (Position() != p) SetPosition(p);
}

// Each of the two writes invalidates the subtree, so the version rises by two. The local position
// depends on the parent alone, not on the rotation just set.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetRotation(q);
    SetPosition(p);
}
Vector3 Transform::EulerAngles() const {
    return Quat::EulerAngles(Rotation());
}
void Transform::SetEulerAngles(const Vector3& e) {
    SetRotation(Quat::Euler(e));
}

Vector3 Transform::LossyScale() const {
    // Multiplies scales axis by axis up to the root on each call, without a cache and without
    // regard to rotations in between.
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

Vector3 Transform::Forward() const {
    return Rotation() * Vector3(0, 0, 1);
}
Vector3 Transform::Right() const {
    return Rotation() * Vector3(1, 0, 0);
}
Vector3 Transform::Up() const {
    return Rotation() * Vector3(0, 1, 0);
}
void Transform::SetForward(const Vector3& forward) {
    SetRotation(Quat::LookRotation(forward, Vector3(0, 1, 0)));
}
void Transform::SetUp(const Vector3& up) {
    SetRotation(Quat::FromToRotation(Vector3(0, 1, 0), up));
}
void Transform::SetRight(const Vector3& right) {
    SetRotation(Quat::FromToRotation(Vector3(1, 0, 0), right));
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}
Matrix4x4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(LocalToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return Rotation() * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    // A w of 0 drops the translation but keeps rotation and scale; TransformPoint uses 1 to
    // include it, and TransformDirection applies rotation alone.
    return Vector3(LocalToWorldMatrix() * Vector4(v, 0.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Inverse of TRS without a general matrix inverse, so a zero scale reads as 0 rather than NaN.
    const Vector3 local = Quat::Inverse(Rotation()) * (p - Position());
    // Undoes translation, rotation and scale in that order, the reverse of how the matrix applies
    // them.
    return SafeDivide(local, LossyScale());
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quat::Inverse(Rotation()) * d;
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return SafeDivide(Quat::Inverse(Rotation()) * v, LossyScale());
}

void Transform::Translate(const Vector3& v, Space space) {
    SetPosition(Position() + (space == Space::Self ? TransformDirection(v) : v));
}
void Transform::Translate(const Vector3& v, const Transform& relativeTo) {
    SetPosition(Position() + relativeTo.TransformDirection(v));
}
void Transform::Rotate(const Vector3& eulerAngles, Space space) {
    const Quaternion q = Quat::Euler(eulerAngles);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * Rotation());
}
void Transform::Rotate(const Vector3& axis, float angle, Space space) {
    const Quaternion q = Quat::AngleAxis(angle, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * Rotation());
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion q = Quat::AngleAxis(angle, axis);
    // Swings the offset from the pivot, then adds the pivot back: half a turn about Y through the
    // origin takes (1, 0, 0) to (-1, 0, 0).
    const Vector3 p = point + q * (Position() - point);
    SetRotation(q * Rotation());
    SetPosition(p);
}
void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 dir = worldPosition - Position();
    // Closer than about 1e-6 units there is no usable direction to face, so the rotation stays as
    // it is.
    if (Vec3::SqrMagnitude(dir) < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.Position(), worldUp);
}

void Transform::RemoveChild(Transform* child) {
    std::erase(children_, child);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Debug::LogError("Cannot make a transform a child of itself or of its own descendant.", this);
        return;
    }
    // World values must be read before the links change: a dirty cache would otherwise be filled
    // from the new parent, and LossyScale reads the parent at every call.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    if (parent_) parent_->RemoveChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // Fields are written directly so that the single Invalidate below covers all three. A
        // world scale of 2 under a parent of scale 4 becomes a local 0.5.
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? Quat::Normalize(Quat::Inverse(parent_->Rotation()) * worldRot) : worldRot;
        localScale_ = parent_ ? SafeDivide(worldScale, parent_->LossyScale()) : worldScale;
    }
    // Needed even when the local pose is kept, since the same local values give another world pose
    // under the new parent.
    Invalidate();
    gameObject().ParentChanged();
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        // For "arm/hand" the first pass looks for "arm" among the direct children, the second for
        // "hand" among that child's. The first match in sibling order wins, with no return to try
        // a later namesake.
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_)
            if (child->gameObject().name == part) {
                next = child;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // An empty path leaves current at this, which counts as not found.
    return const_cast<Transform*>(current == this ? nullptr : current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        const auto roots =
            gameObject().GetScene() ? gameObject().GetScene()->RootObjects() : std::vector<GameObject*>{};
        for (size_t i = 0; i < roots.size(); ++i)
            if (&roots[i]->transform() == this) return static_cast<int>(i);
        // A root that has no scene, or is not in its scene's list, reports 0.
        return 0;
    }
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    std::erase(s, this);
    // Clamped after the removal, so the limit is the count of the other siblings. Of three
    // children, index 3 becomes 2, the last place; SetAsLastSibling relies on this.
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(s.size())));
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->ChildCount());
}

void Transform::DetachChildren() {
    // SetParent removes each child from children_, so the loop needs a copy to walk.
    const std::vector<Transform*> kids = children_;
    for (Transform* child : kids) child->SetParent(nullptr, true);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace engine
