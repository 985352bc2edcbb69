#pragma once

#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {
class Collider;
}

namespace Tarn {

class Grabbable;

// Colliders and the grabbable each stands for, one entry per collider, in the order they were added.
class GrabbableMap {
public:
    struct Entry {
        engine::Ref<engine::Collider> collider;
        engine::Ref<Grabbable> grabbable;
    };

    bool ContainsKey(const engine::Collider* c) const;
    // Adds without looking for the key; callers test ContainsKey first.
    void Add(engine::Collider* c, Grabbable* g);
    bool Remove(const engine::Collider* c);
    void RemoveAt(size_t index) { entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index)); }
    void Clear() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    void Reserve(size_t n) { entries_.reserve(n); }

private:
    std::vector<Entry> entries_;
};

// Beside each hand's Grabber and in each snap zone: keeps the grabbables whose colliders are inside
// its trigger and those that remote sensing reported, and publishes the closest of each kind.
class GrabbablesInTrigger : public engine::Behaviour {
public:
    GrabbableMap NearbyGrabbables;
    GrabbableMap ValidGrabbables;
    engine::Ref<Grabbable> ClosestGrabbable;
    // 0 refreshes every frame.
    float UpdateGrabbableFrequency = 0.0f;
    GrabbableMap ValidRemoteGrabbables;
    engine::Ref<Grabbable> ClosestRemoteGrabbable;
    bool CheckRemoteGrabbables = false;  // a marker; nothing here reads it
    bool RaycastRemoteGrabbables = false;
    float RaycastRemoteFrequency = 0.0f;
    bool RemoteGrabbablesMustBeVisible = false;
    int RemoteCollisionLayers = 1;

    // Overridable operations, in slot order.
    virtual void AddNearbyGrabbable(engine::Collider* col, Grabbable* grabObject);
    virtual bool CheckObjectBetweenGrabbable(const engine::Vector3& origin, Grabbable* grabObject);
    virtual void RemoveNearbyGrabbable(Grabbable* grabObject);
    virtual bool IsValidGrabbable(engine::Collider* col, Grabbable* grab);
    virtual GrabbableMap SanitizeGrabbables(const GrabbableMap& grabs);
    virtual void RemoveNearbyGrabbable(engine::Collider* col, Grabbable* grabObject);
    virtual Grabbable* GetClosestGrabbable(const GrabbableMap& grabbables, bool remoteGrabbables,
                                           bool checkRaycast);
    virtual void RemoveValidRemoteGrabbable(engine::Collider* col, Grabbable* grabObject);
    virtual void AddValidRemoteGrabbable(engine::Collider* col, Grabbable* grabObject);

    // Refills ValidGrabbables, the one map validation keeps, and returns it.
    GrabbableMap& GetValidGrabbables(const GrabbableMap& grabs);
    void UpdateNearbyGrabbables();
    void UpdateClosestRemoteGrabbable();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    struct State {
        float nextNearbyRefreshTime = 0.0f;
        float nextRemoteRefreshTime = 0.0f;
        engine::Ref<engine::Transform> cameraTransform;
    };
    engine::Fresh<State> s_;
};

// Stands for the grabbable that a collider's object offers: its own, else the parent of a
// GrabbableChild; none otherwise.
Grabbable* OfferedGrabbable(const engine::Collider& c);

}  // namespace Tarn
