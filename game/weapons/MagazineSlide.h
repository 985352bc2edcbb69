#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace engine {
class Rigidbody;
}

namespace Tarn {

class Grabbable;
class Grabber;
class GrabberArea;
class RaycastWeapon;

enum class MagazineEjectDirection { Down = 0, Back = 1 };

// The magazine well of a gun: a trigger that takes a magazine pushed into it, draws it up into place,
// locks it to the gun and lets it go again on an eject or to a free hand.
class MagazineSlide : public engine::Behaviour {
public:
    std::string AcceptableMagazineName = "Clip";
    engine::Ref<Grabbable> AttachedWeapon;
    float InsertSpeed = 10.0f;
    float ClipSnapDistance = 0.075f;
    float ClipUnsnapDistance = 0.15f;
    float EjectForce = 1.0f;
    MagazineEjectDirection EjectDirection = MagazineEjectDirection::Down;
    bool OffsetMagOnEject = true;
    engine::Vector3 MagEjectOffset{0.0f, -0.1f, 0.0f};
    float ReattachInterval = 0.2f;
    engine::Ref<Grabbable> HeldMagazine;
    float MagazineDistance = 0.0f;
    bool CanGrabMagazine = true;
    std::shared_ptr<engine::AudioClip> ClipAttachSound;
    std::shared_ptr<engine::AudioClip> ClipDetachSound;

    virtual void AttachGrabbableMagazine(Grabbable* magazine, engine::Collider* entering);
    // The magazine that left, or none.
    virtual Grabbable* DetachMagazine();
    virtual void PositionHeldMagazine();

    void EjectMagazine();
    void EjectMagazine(float push);
    void OnGrabClipArea(Grabber* grabber);
    void CheckGrabClipInput();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void SnapMagazineIn();
    engine::Routine EjectRoutine(engine::Ref<Grabbable> magazine);

    // Run-time state, private: a copy starts empty and finds its own.
    struct State {
        engine::Ref<engine::Collider> magazineCollider;
        bool snappedIn = false;
        bool lockedInPlace = false;
        engine::Ref<engine::Rigidbody> magazineBody;
        engine::Ref<RaycastWeapon> parentWeapon;
        engine::Ref<GrabberArea> grabberArea;
        bool slidingIn = false;
        float lastEjectTime = 0.0f;
        float currentEjectForce = 0.0f;
    };
    engine::Fresh<State> s_;
};

}  // namespace Tarn
