#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace engine {

enum class Space { World, Self };

class Transform;

// The watched transforms that changed since their watcher last took them, each once. A watcher that
// mirrors many poses (the physics world) reads this instead of looking at every pose it mirrors.
class TransformChangeLog {
public:
    TransformChangeLog() = default;
    TransformChangeLog(const TransformChangeLog&) = delete;
    TransformChangeLog& operator=(const TransformChangeLog&) = delete;
    ~TransformChangeLog() { Clear(); }

    // Empties the log, then hands each transform that was in it to take. What take changes is
    // logged again.
    template <class F>
    void Take(F&& take);
    void Clear();
    size_t Size() const;

private:
    friend class Transform;
    // May also list transforms marked seen since they were logged, and list one twice: Take
    // hands on only the marked ones, once each.
    std::vector<const Transform*> changed_;
    std::vector<const Transform*> taking_;
};

// Position, rotation and scale in a hierarchy. World values are derived from the parent chain and
// cached; any write invalidates the cache of the whole subtree.
class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& e);

    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& e);
    // Write only a different value: an equal write still marks this transform and everything below
    // it as moved, which the physics layer then brings to the simulator again.
    void SetLocalPositionIfChanged(const Vector3& p);
    void SetLocalRotationIfChanged(const Quaternion& q);
    void SetPositionIfChanged(const Vector3& p);
    Vector3 LossyScale() const;

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    void SetForward(const Vector3& forward);
    void SetUp(const Vector3& up);
    void SetRight(const Vector3& right);

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& v, Space space = Space::Self);
    void Translate(const Vector3& v, const Transform& relativeTo);
    void Rotate(const Vector3& eulerAngles, Space space = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3(0, 1, 0));

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();
    bool IsChildOf(const Transform& ancestor) const;

    // Bumped by every change to this transform or an ancestor: the physics layer uses it to see
    // code-written poses.
    uint64_t Version() const { return version_; }
    // Asks the cache for the version ahead of a pass over many transforms.
    void PrefetchVersion() const { __builtin_prefetch(&version_); }
    bool hasChanged = false;

    // From the first watch to the last unwatch, every change to this transform or an ancestor puts
    // it in the log once. A transform has one log: its watchers belong to one world.
    void Watch(TransformChangeLog& log) const;
    void Unwatch() const;
    uint32_t Watchers() const { return watchers_; }
    bool Logged() const { return logged_; }
    // The watcher took the latest change in by itself: the transform is out of the log.
    void MarkSeen() const { logged_ = false; }

private:
    friend class TransformChangeLog;
    friend class GameObject;
    friend class CoreAccess;
    void Invalidate();
    void RemoveChild(Transform* child);
    void UpdateWorld() const;

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 1;
    // Watch bookkeeping is no part of the pose: a const transform can be watched, and a copy is not.
    mutable TransformChangeLog* log_ = nullptr;
    mutable uint32_t watchers_ = 0;
    mutable bool logged_ = false;

    mutable bool worldDirty_ = true;
    mutable Matrix4x4 localToWorld_{1.0f};
    mutable Vector3 worldPosition_{0, 0, 0};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
};

template <class F>
void TransformChangeLog::Take(F&& take) {
    taking_.clear();
    for (const Transform* t : changed_)
        if (t->logged_) {
            t->logged_ = false;
            taking_.push_back(t);
        }
    changed_.clear();
    // Nothing in take destroys a transform: destruction waits for the end of the frame.
    for (const Transform* t : taking_) take(*t);
}

}  // namespace engine
