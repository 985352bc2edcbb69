#pragma once

#include <functional>

#include "game/rig/PlayerTeleport.h"
#include "tests/game/rig/RigTest.h"

namespace tarn::test {

// A floor, the simulated headset and controllers, and a rig that follows them. By default it teleports
// with the left stick and does not walk, so aiming moves nothing but the arc.
class TrackedRigTest : public RigTest {
protected:
    static constexpr float kHandHeight = 1.2f;

    // `configure` sets the rig's fields as a scene would, before any creation step runs.
    void Stage(const std::function<void(Tarn::PlayerRigOptions&)>& options = {},
               const std::function<void()>& configure = {}) {
        FreshWorld();
        UseSimulatedRig();
        Floor();
        Tarn::PlayerRigOptions o;
        o.smoothLocomotion = false;
        o.teleport = true;
        if (options) options(o);
        world->BeginBuild(world->ActiveScene());
        Rig(o);
        if (configure) configure();
        world->EndBuild();
        AimLeft(30.0f);
    }

    Tarn::PlayerTeleport& Teleport() const { return *RigRoot().GetComponent<Tarn::PlayerTeleport>(); }
    GameObject& Marker() const { return *Teleport().TeleportMarker; }

    // The left controller held at hand height, pitched down by that many degrees (up when negative).
    void AimLeft(float pitch, float yaw = 0.0f) {
        SimulatedXR::SetPose(rig.left, Vector3(0.0f, kHandHeight, 0.0f), Quat::Euler(pitch, yaw, 0.0f));
    }
    void Push(const Vector2& stick) { SimulatedXR::SetFeature(rig.left, CommonUsages::primary2DAxis, stick); }
    void PushRight(const Vector2& stick) {
        SimulatedXR::SetFeature(rig.right, CommonUsages::primary2DAxis, stick);
    }
    float Heading() const { return RigRoot().EulerAngles().y; }
    // Aims forward for some frames, then lets the stick go.
    void AimAndRelease(int frames = 5) {
        Push(Vector2(0.0f, 1.0f));
        Step(frames);
        Push(Vector2(0.0f));
        Step(1);
    }
};

}  // namespace tarn::test
