/*
 * Builds the sandbox's player rig and logs its movement from three sources: the teleport and
 * rotation events, a ground check every frame and a timed coroutine. The ground check and the
 * teleport handler share takeOff and peak, the height last held on the ground and the highest
 * point since. The event handlers are attached only while the component is enabled, and each does
 * nothing until Player is set.
 */
#include "scenes/sandbox/SandboxPlayerLogger.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/physics/BoxCollider.h"
#include "game/rig/PlayerRotation.h"
#include "game/rig/PlayerTeleport.h"
#include "game/rig/TarnPlayerController.h"
#include "scenes/rig/PlayerRigBuilder.h"
#include "scenes/sandbox/SandboxHandLogger.h"

using namespace engine;

TARN_REGISTER_COMPONENT(SandboxPlayerLogger);

void SandboxPlayerLogger::OnEnable() {
    // These events belong to the classes rather than to one rig, so subscribing needs no Player.
    Tarn::PlayerTeleport::OnBeforeTeleport.Add(this, &SandboxPlayerLogger::BeforeTeleport);
    Tarn::PlayerTeleport::OnAfterTeleport.Add(this, &SandboxPlayerLogger::AfterTeleport);
    Tarn::PlayerRotation::OnAfterRotate.Add(this, &SandboxPlayerLogger::AfterRotate);
}

void SandboxPlayerLogger::OnDisable() {
    // Each Add in OnEnable has its Remove here; otherwise the shared events would go on calling a
    // disabled logger, and enabling it again would attach the handlers twice.
    Tarn::PlayerTeleport::OnBeforeTeleport.Remove(this, &SandboxPlayerLogger::BeforeTeleport);
    Tarn::PlayerTeleport::OnAfterTeleport.Remove(this, &SandboxPlayerLogger::AfterTeleport);
    Tarn::PlayerRotation::OnAfterRotate.Remove(this, &SandboxPlayerLogger::AfterRotate);
}

void SandboxPlayerLogger::BeforeTeleport() {
    if (Player) Log("teleports from");
}

void SandboxPlayerLogger::AfterTeleport() {
    if (!Player) return;
    Log("teleported to");
    // A teleport is no jump: the next landing is measured from here.
    takeOff = peak = Player->transform().Position().y;
}

void SandboxPlayerLogger::AfterRotate() {
    if (!Player) return;
    Debug::Log(Format("[SANDBOX] {0:F1} s: player turned to {1:F0} degrees.", Time::GameTime(),
                      Player->transform().EulerAngles().y),
               this);
}

void SandboxPlayerLogger::Start() {
    if (!Player) {
        Debug::Log("[SANDBOX] No player to report.", this);
        return;
    }
    // Without this baseline, a player who starts in the air at y = 1 would be measured from 0 and
    // credited with a 1 m jump on landing.
    takeOff = peak = Player->transform().Position().y;
    Log("starts at");
    StartCoroutine(Report());
}

// A landing is worth a line only after a real jump, not a frame of lost contact while walking.
void SandboxPlayerLogger::Update() {
    if (!Player) return;
    const float y = Player->transform().Position().y;
    if (!Player->IsGrounded()) {
        // In the air only the peak moves; takeOff keeps the height of the last grounded frame.
        peak = std::max(peak, y);
        return;
    }
    // Leaving the ground at 0.05 and peaking at 0.45 gives 0.40 and is logged, while a 0.03 m hop
    // is not. Stepping off a ledge leaves peak equal to takeOff, so a plain fall is not logged
    // either.
    if (peak - takeOff > 0.05f) {
        Log("landed at");
        Debug::Log(Format("[SANDBOX] The jump peaked {0:F2} m above the take-off.", peak - takeOff), this);
    }
    // On the ground both follow the player, so walking up a slope never adds up to a jump.
    takeOff = peak = y;
}

Routine SandboxPlayerLogger::Report() {
    while (Player) {
        co_await WaitForSeconds(ReportInterval);
        Log("is at");
    }
}

void SandboxPlayerLogger::Log(const char* what) const {
    const Vector3 p = Player->transform().Position();
    Debug::Log(Format("[SANDBOX] {0:F1} s: player {1} ({2:F2}, {3:F2}, {4:F2}).", Time::GameTime(), what, p.x,
                      p.y, p.z),
               this);
}

void BuildSandboxPlayer() {
    float floorTop = 0.0f;
    // Found by name, so the floor has to exist already; without one the player is placed at height
    // 0.
    if (GameObject* floor = GameObject::Find("Floor")) {
        if (!floor->GetComponent<BoxCollider>()) floor->AddComponent<BoxCollider>();
        // The box is centred on its transform, so the top is half the scaled height above it: a
        // floor at y = 0 with a scale of 0.1 gives 0.05.
        floorTop = floor->transform().Position().y + floor->transform().LossyScale().y / 2.0f;
    }
    Tarn::PlayerRigOptions options;
    options.position = Vector3(0.0f, floorTop, -1.0f);
    options.screenFader = true;
    options.teleport = true;
    options.playerRotation = true;
    options.grabbers = true;
    options.hands = true;
    options.desktopEmulator = true;
    GameObject* player = Tarn::BuildPlayerRig(options);
    player->GetComponent<Tarn::SmoothLocomotion>()->JumpInput = {Tarn::ControllerBinding::AButton};
    // The stick itself walks, so aiming takes a press of it.
    player->GetComponent<Tarn::PlayerTeleport>()->ControlType = Tarn::TeleportControlType::ThumbstickDown;

    auto* logger = GameObject::Create("Player Logger")->AddComponent<SandboxPlayerLogger>();
    logger->Player = player->GetComponent<Tarn::TarnPlayerController>();
    BuildSandboxHandLogger(*player);
}
