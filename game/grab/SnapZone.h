#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/grab/GrabbableEvents.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace Tarn {

class Grabbable;
class GrabbablesInTrigger;
class SnapZoneOffset;

// A holster or slot that holds at most one grabbable. An acceptable item released inside the zone's
// trigger is taken: made kinematic, its colliders off, parented at its offset and eased to its zone
// scale. A hand that grabs the zone's own Grabbable takes the item out (GrabEquipped).
class SnapZone : public engine::Behaviour {
public:
    engine::Ref<Grabbable> HeldItem;
    engine::Ref<Grabbable> StartingItem;
    bool AutoSnapItem = false;
    bool CanDropItem = true;
    bool CanRemoveItem = true;
    float ScaleItem = 1.0f;
    bool DisableColliders = true;
    bool ParentObjectToSnapZone = true;
    bool DuplicateItemOnGrab = false;
    float MaxDropTime = 0.1f;
    float LastSnapTime = 0.0f;
    float LastUnsnapTime = 0.0f;
    // With entries, only items whose name contains one of them are taken (letter case counts).
    std::vector<std::string> OnlyAllowNames;
    std::vector<std::string> ExcludeTransformNames;
    std::shared_ptr<engine::AudioClip> SoundOnSnap;
    std::shared_ptr<engine::AudioClip> SoundOnUnsnap;
    GrabbableEvent OnSnapEvent;
    GrabbableEvent OnDetachEvent;
    // The acceptable candidate nearest to the zone, this frame.
    engine::Ref<Grabbable> ClosestGrabbable;

    // Overridable operations, in slot order.
    virtual void ReleaseAll();
    virtual void GrabEquipped(Grabber* grabber);
    virtual void GrabGrabbable(Grabbable* grab);
    virtual bool CanBeRemoved();
    virtual void MoveGrabbableInZone();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    struct State {
        float heldItemScale = 1.0f;
        std::vector<engine::Ref<engine::Collider>> disabledColliders;
        engine::Ref<GrabbablesInTrigger> grabbablesInTrigger;
        engine::Ref<engine::Rigidbody> heldItemRigidbody;
        bool heldItemWasKinematic = false;
        engine::Ref<Grabbable> keptItem;
        engine::Ref<SnapZoneOffset> heldItemOffset;
        float candidateRefreshInterval = 0.1f;
        engine::Ref<Grabbable> closestCandidate;
    };

    Grabbable* GetClosestGrabbable();
    bool Accepts(const Grabbable& item) const;
    void DisableItemColliders(Grabbable& item);
    void EaseScale(Grabbable& item);
    void Play(const std::shared_ptr<engine::AudioClip>& clip) const;

    engine::Fresh<State> s_;
};

// How an item sits in any zone: its pose in the zone's space.
class SnapZoneOffset : public engine::Behaviour {
public:
    engine::Vector3 LocalPositionOffset{0.0f};
    engine::Vector3 LocalRotationOffset{0.0f};  // Euler degrees
};

// An item's size in any zone, as a factor of its original scale; beats the zone's ScaleItem.
class SnapZoneScale : public engine::Behaviour {
public:
    float Scale = 0.5f;
};

}  // namespace Tarn
