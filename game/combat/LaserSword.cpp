/*
 * Runs the blade in two steps per frame: Update eases its length towards fully out or in, then
 * CheckCollision casts a ray and cuts the length back to the hit point. The trigger and the B lock
 * are independent switches, and either one keeps the blade on. Colliding carries the result of the
 * ray to the audio pitch at the end of Update.
 */
#include "game/combat/LaserSword.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(LaserSword);

namespace {
constexpr float kTriggerOn = 0.2f;
constexpr float kBladeVisible = 0.01f;
constexpr float kCuttingPitch = 2.0f;
}  // namespace

void LaserSword::Start() {
    if (CollisionParticle) CollisionParticle->Stop();
}

void LaserSword::OnTrigger(float triggerValue) {
    BladeEnabled = triggerValue > kTriggerOn;
    GrabbableEvents::OnTrigger(triggerValue);
}

void LaserSword::Update() {
    if (grabbable && grabbable->BeingHeld && input && input->BButtonDown)
        bladeLocked.value = !bladeLocked.value;

    if (BladeTransform && RaycastTransform) {
        // Clamped so that a long frame lands on the target instead of overshooting. At 90 frames
        // per second and speed 10 each frame covers 0.11 of the remaining distance.
        const float t = std::clamp(Time::DeltaTime() * LaserActivateSpeed, 0.0f, 1.0f);
        const Vector3 target(1.0f, BladeOn() ? 1.0f : 0.0f, 1.0f);
        const Vector3 scale = BladeTransform->LocalScale();
        BladeTransform->SetLocalScale(scale + (target - scale) * t);
        GameObject& blade = BladeTransform->gameObject();
        const bool visible = BladeTransform->LocalScale().y >= kBladeVisible;
        if (blade.ActiveSelf() != visible) blade.SetActive(visible);
        // Has to follow the easing, which lengthens a cut blade a little every frame until the ray
        // shortens it again.
        CheckCollision();
    } else {
        // A hilt without its blade or ray start would otherwise fail every frame.
        if (!warnedMissingBlade.value)
            Debug::LogWarning("LaserSword needs BladeTransform and RaycastTransform; the blade stays still",
                              this);
        warnedMissingBlade.value = true;
        Colliding = false;
    }

    if (CollisionAudio) CollisionAudio->pitch = Colliding ? kCuttingPitch : 1.0f;
}

void LaserSword::CheckCollision() {
    // Cleared first, so every early return below leaves the sword as not cutting.
    Colliding = false;
    if (!BladeOn()) return PauseSparks();

    RaycastHit hit;
    const Vector3 start = RaycastTransform->Position();
    if (!Physics::Raycast(start, RaycastTransform->Up(), hit, LaserLength, LaserCollision,
                          QueryTriggerInteraction::Ignore))
        return PauseSparks();
    if (!CollisionParticle) return;

    Vector3 scale = BladeTransform->LocalScale();
    // A hit 0.4 m along a 1 m blade gives a scale of 0.4, so the tip ends at the surface.
    scale.y = Vec3::Distance(start, hit.point) / LaserLength;
    BladeTransform->SetLocalScale(scale);

    Transform* holder = CollisionParticle->transform().Parent();
    // Sparks without a parent are moved themselves.
    if (!holder) holder = &CollisionParticle->transform();
    holder->SetPosition(hit.point);
    holder->SetUp(hit.normal);
    if (!CollisionParticle->IsPlaying()) CollisionParticle->Play();

    if (holdingGrabber && input) input->VibrateController(0.2f, 0.1f, 0.1f, holdingGrabber->HandSide);
    Colliding = true;
}

void LaserSword::PauseSparks() {
    if (CollisionParticle) CollisionParticle->Pause();
}

}  // namespace Tarn
