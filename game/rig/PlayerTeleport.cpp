/*
 * Takes a teleport from aiming through to landing. LateUpdate polls the controls: while aiming it
 * shows the latest verdict and casts a new arc, and once the control is let go it starts the move
 * or hides the display. Casting places the marker, and the landing checks and final destination
 * read the marker and its child point, so they depend on that order. isValid carries the verdict
 * from the last aimed frame to the release. The move itself is a coroutine that waits, shifts the
 * rig and raises the events, using references cached in arc.
 */
#include "game/rig/PlayerTeleport.h"

#include "game/grab/Grabbable.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/input/InputBridge.h"
#include "game/rig/InvalidTeleportArea.h"
#include "game/rig/ScreenFader.h"
#include "game/rig/TarnPlayerController.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(PlayerTeleport);

namespace {

constexpr float kLatchOn = 0.75f;
constexpr float kLatchOff = 0.25f;
// Below this the launch uses the real-time length of a physics step, so slow motion keeps the arc.
constexpr float kSlowMotionTimeScale = 0.95f;

// Grabbing sits above the rig, so the rig knows a grabbable only by its registered type name.
bool CarriesGrabbable(const GameObject& object) {
    return object.GetComponent<Grabbable>() != nullptr;
}

// A layer is a bit position: layer 3 tests bit value 8, so a mask of 10 (8 + 2) accepts layers 1
// and 3, and a mask of 0 accepts nothing. The layer has to lie within 0 to 31, the bits of the
// mask.
bool InMask(int layer, int mask) {
    return (mask & (1 << layer)) != 0;
}

Color WithAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}

}  // namespace

// ---- Set-up -------------------------------------------------------------------------------------

void PlayerTeleport::Start() {
    SetupTeleportVariables();
}

// Runs from Start, or from TeleportRoutine when a teleport is requested before Start. The
// controller, rigidbody, capsule, camera rig and fader may stay null here; the steps that use them
// test for that.
void PlayerTeleport::SetupTeleportVariables() {
    arc->inputBridge = InputBridge::Instance();
    arc->playerController = GetComponent<TarnPlayerController>();
    arc->playerRigidbody = GetComponent<Rigidbody>();
    arc->characterCapsule = GetComponentInChildren<CharacterController>();
    if (Has(arc->playerController, Missing::PlayerController,
            "PlayerTeleport has no player controller beside it; the landing height is not corrected."))
        arc->cameraRig = arc->playerController->CameraRig;
    if (arc->cameraRig) arc->screenFader = arc->cameraRig->gameObject().GetComponentInChildren<ScreenFader>();

    arc->arcPoints.assign(static_cast<size_t>(std::max(SegmentCount, 0)), Vector3(0.0f));

    if (TeleportLine) {
        // The line's points are world positions.
        TeleportLine->transform().SetParent(nullptr, true);
        TeleportLine->transform().SetPositionAndRotation(Vector3(0.0f), Quat::Identity());
        arc->lineStartWidth = TeleportLine->startWidth;
    }
    if (CollisionLayers == 0) {
        Debug::Log("Teleport layer not set. Setting Default.", this);
        // 1 is the bit of layer 0. With no bit set the arc's rays would have no layer to hit, and
        // no landing could be found.
        CollisionLayers = 1;
    }
    if (ControlType == TeleportControlType::ThumbstickRotate && arc->inputBridge->IsHTCDevice()) {
        Debug::Log("HTC Device detected, switching Teleport Mode to Thumbstick Down", this);
        ControlType = TeleportControlType::ThumbstickDown;
    }
    arc->isSetUp = true;
}

void PlayerTeleport::OnEnable() {
    auto* sphere = GetComponent<SphereCollider>();
    if (sphere && FrictionMaterial) sphere->material = FrictionMaterial;
}

// Each setting owns one bit of warned, so a check made every frame logs a single time. After Line
// (1) and Marker (2) are both reported, warned is 3 and further failures of those two just return
// false, which tells the caller to skip its step.
bool PlayerTeleport::Has(bool present, Missing what, const char* warning) {
    if (present) return true;
    const auto bit = static_cast<uint32_t>(what);
    if ((arc->warned & bit) == 0) {
        arc->warned |= bit;
        Debug::LogWarning(warning, this);
    }
    return false;
}

// ---- Requests -----------------------------------------------------------------------------------

void PlayerTeleport::EnableTeleportation() {
    teleportEnabled = true;
}

// The verdict is cleared along with the display, because LateUpdate still polls for the release
// while teleporting is disabled and must find nothing to start. A teleport already waiting in its
// coroutine is not stopped.
void PlayerTeleport::DisableTeleportation() {
    teleportEnabled = false;
    isAiming = false;
    isValid = false;
    HideTeleport();
}

// A direct teleport lands on no destination spot: one aimed at earlier must not hear of it.
void PlayerTeleport::TeleportPlayer(const Vector3& position, const Quaternion& rotation) {
    DestinationObject = nullptr;
    // This path skips the landing checks, TeleportYOffset and BeforeTeleportFade that TryTeleport
    // goes through, and it turns the player even when AllowTeleportRotation is off.
    StartCoroutine(TeleportRoutine(position, rotation, true, nullptr));
}

void PlayerTeleport::TeleportPlayerToTransform(const Transform& destination) {
    TeleportPlayer(destination.Position(), destination.Rotation());
}

void PlayerTeleport::TryOrHideTeleport() {
    if (isValid)
        TryTeleport();
    else
        HideTeleport();
}

// ---- The frame ----------------------------------------------------------------------------------

void PlayerTeleport::LateUpdate() {
    // The display is updated before the new arc is cast, so the line's colour and the marker's
    // visibility follow the previous frame's verdict. On release no arc is cast, and
    // TryOrHideTeleport acts on the last one the player saw. The release test also holds on idle
    // frames; isValid is false by then, so those frames merely hide the display again.
    isAiming = KeyDownForTeleport();
    if (isAiming)
        DoCheckTeleport();
    else if (KeyUpFromTeleport())
        TryOrHideTeleport();
    if (isAiming) CalculateParabola();
}

Vector2 PlayerTeleport::HandStick() const {
    const InputBridge& bridge = *InputBridge::Instance();
    return HandSide == ControllerHand::Left ? bridge.LeftThumbstickAxis : bridge.RightThumbstickAxis;
}

// Past 0.75 the stick latches aiming, which then holds until it falls back to 0.25.
bool PlayerTeleport::LatchStick(const Vector2& axes, bool eitherAxis) {
    // With eitherAxis a push in whichever direction counts, so x = -0.8 gives a reach of 0.8.
    // Otherwise y keeps its sign, and pulling the stick back does not aim.
    const float reach = eitherAxis ? std::max(Mathf::Abs(axes.x), Mathf::Abs(axes.y)) : axes.y;
    if (reach >= kLatchOn) {
        arc->stickLatched = true;
        return true;
    }
    return arc->stickLatched && reach > kLatchOff;
}

// The input action is asked first and works beside the chosen control type, so with ControlType
// None it is the one way to aim. It shares stickLatched with the thumbstick modes.
bool PlayerTeleport::KeyDownForTeleport() {
    if (!teleportEnabled) return false;
    if (InitiateTeleportAction && LatchStick(InitiateTeleportAction.Action().ReadValue<Vector2>(), true))
        return true;
    const InputBridge& bridge = *InputBridge::Instance();
    switch (ControlType) {
        case TeleportControlType::ThumbstickRotate:
            return LatchStick(HandStick(), true);
        case TeleportControlType::ThumbstickDown:
            return (HandSide == ControllerHand::Left && bridge.LeftThumbstick) ||
                   (HandSide == ControllerHand::Right && bridge.RightThumbstick);
        case TeleportControlType::BButton:
            return bridge.BButton;
        case TeleportControlType::ThumbstickUp:
            return LatchStick(HandStick(), false);
        case TeleportControlType::None:
            return false;
    }
    return false;
}

// LateUpdate asks this on frames when KeyDownForTeleport has returned false, so the modes without
// a test of their own can simply answer true.
bool PlayerTeleport::KeyUpFromTeleport() {
    const InputBridge& bridge = *InputBridge::Instance();
    switch (ControlType) {
        case TeleportControlType::BButton:
            return !bridge.BButton;
        case TeleportControlType::ThumbstickDown:
            return HandSide == ControllerHand::Left ? !bridge.LeftThumbstick : !bridge.RightThumbstick;
        case TeleportControlType::ThumbstickRotate: {
            const Vector2 stick = HandStick();
            // Both axes must be back within 0.25 before the release counts; the latch is dropped
            // here so that the next aim needs a full push again.
            if (Mathf::Abs(stick.x) > kLatchOff || Mathf::Abs(stick.y) > kLatchOff) return false;
            arc->stickLatched = false;
            return true;
        }
        case TeleportControlType::ThumbstickUp:
        case TeleportControlType::None:
            return true;
    }
    return true;
}

// ---- The arc ------------------------------------------------------------------------------------

Transform* PlayerTeleport::ArcOrigin() const {
    return HandSide == ControllerHand::Left ? TeleportBeginTransform.Get() : TeleportBeginTransformAlt.Get();
}

// Casts the arc as a chain of short rays and judges where it lands. The verdict, collider and
// point count are reset first, so a missing origin or a SegmentCount of 0 leaves an invalid, empty
// arc instead of the previous one.
void PlayerTeleport::CalculateParabola() {
    isValid = false;
    arc->snappedToDestination = false;
    const size_t count = static_cast<size_t>(std::max(SegmentCount, 0));
    if (arc->arcPoints.size() != count) arc->arcPoints.assign(count, Vector3(0.0f));
    arc->hitCollider = nullptr;
    arc->arcPointCount = 0;

    Transform* origin = ArcOrigin();
    if (Has(origin, Missing::BeginTransform,
            "PlayerTeleport has no begin transform for its hand; no arc is cast.") &&
        count > 0) {
        std::vector<Vector3>& points = arc->arcPoints;
        points[0] = origin->Position();
        const float timeScale = Time::TimeScale();
        // A time scale of 0 falls to the ordinary fixed step; the unscaled one is for slowed, not
        // stopped, time.
        const float step = timeScale > 0.0f && timeScale < kSlowMotionTimeScale
                               ? Time::FixedUnscaledDeltaTime()
                               : Time::FixedDeltaTime();
        // The step scales the launch speed: with a step of 0.02 s, a SimulationVelocity of 500
        // launches at 10 units per second.
        arc->arcVelocity = origin->Forward() * SimulationVelocity * step;
        for (size_t i = 0; i + 1 < count; ++i) {
            arc->arcPointCount = static_cast<int>(i + 1);
            const float speed = Vec3::Magnitude(arc->arcVelocity);
            // The time to cover one segment at the current speed. At speed 10 and SegmentScale
            // 0.01 it is 0.001 s, so gravity bends the path a little per segment and 1000 points
            // reach about 10 units. The zero test avoids a division by zero.
            const float t = speed > 0.0f ? SegmentScale / speed : 0.0f;
            arc->arcVelocity += Physics::gravity() * t;
            RaycastHit hit;
            if (Physics::Raycast(points[i], arc->arcVelocity, hit, SegmentScale, CollisionLayers)) {
                LandOnSurface(hit, static_cast<int>(i));
                break;
            }
            points[i + 1] = points[i] + arc->arcVelocity * t;
        }
        isValid = arc->hitCollider != nullptr;
        // A destination spot is accepted as it is; slope, layer and clearance rules apply to other
        // surfaces.
        if (isValid && !arc->snappedToDestination) isValid = LandingIsAllowed();
    }

    if (Has(TeleportLine, Missing::Line, "PlayerTeleport has no TeleportLine; the arc is not drawn.")) {
        // arcPoints keeps its full size between casts, so points past arcPointCount may be left
        // from an earlier, longer arc and must not be drawn.
        TeleportLine->SetPositions(std::vector<Vector3>(
            arc->arcPoints.begin(), arc->arcPoints.begin() + static_cast<ptrdiff_t>(arc->arcPointCount)));
    }
    // Counts invalid arcs in a row; a single valid one resets it. DoCheckTeleport uses it to hold
    // back the invalid colour.
    arc->invalidFrameCount = isValid ? 0 : arc->invalidFrameCount + 1;
}

// Records the hit and moves the marker there, which has to happen before LandingIsAllowed since
// the clearance tests start from the marker. The caller's loop stops one short of the last point,
// so point + 1 stays in range.
void PlayerTeleport::LandOnSurface(const RaycastHit& hit, int point) {
    std::vector<Vector3>& points = arc->arcPoints;
    arc->hitCollider = hit.collider;
    const Vector3 landing = points[point] + Vec3::Normalized(arc->arcVelocity) * hit.distance;
    points[point + 1] = landing;
    // Measured against the rig's own up direction: for an upright rig a level floor gives 0 and a
    // wall 90, which is over the default MaxSlope of 60.
    arc->slopeAngle = Vec3::Angle(transform().Up(), hit.normal);

    GameObject* marker = TeleportMarker.Get();
    if (marker) {
        // It keeps its heading and lies on the surface.
        Transform& m = marker->transform();
        m.SetPosition(landing);
        // Turning the marker's up onto the normal, on top of its present rotation, keeps the
        // heading that RotateTeleportMarker gave it.
        m.SetRotation(Quat::FromToRotation(m.Up(), hit.normal) * m.Rotation());
    }
    // Replaced on every hit, so moving the aim from a spot to plain ground clears it.
    DestinationObject = hit.collider->GetComponent<Tarn::TeleportDestination>();
    if (DestinationObject) {
        arc->snappedToDestination = true;
        if (marker)
            marker->transform().SetPositionAndRotation(DestinationObject->transform().Position(),
                                                       DestinationObject->transform().Rotation());
    }
}

// Every rule is asked, even once one has failed.
bool PlayerTeleport::LandingIsAllowed() {
    const GameObject& surface = arc->hitCollider->gameObject();
    bool allowed = true;
    if (arc->slopeAngle > MaxSlope) allowed = false;
    if (CarriesGrabbable(surface)) allowed = false;
    if (surface.GetComponent<InvalidTeleportArea>()) allowed = false;
    if (!DestinationIsClear()) allowed = false;
    return allowed;
}

// Checks that the player's body fits at the landing and that the surface's layer is accepted.
// Without a capsule there is no size to test and the layer alone decides. ValidLayers of 0 rejects
// every surface, which leaves destination spots as the places to land.
bool PlayerTeleport::DestinationIsClear() {
    // Without the marker and the point under it there is nowhere to put the player.
    const bool canPlace =
        Has(TeleportMarker, Missing::Marker,
            "PlayerTeleport has no TeleportMarker; it lands only on destination spots.") &&
        Has(TeleportDestination, Missing::Destination,
            "PlayerTeleport has no TeleportDestination; it lands only on destination spots.");
    if (!canPlace) return false;
    if (!arc->characterCapsule) arc->characterCapsule = GetComponentInChildren<CharacterController>();
    if (CharacterController* capsule = arc->characterCapsule.Get()) {
        const auto ignoreTriggers = QueryTriggerInteraction::Ignore;
        // The surface just hit is itself in CollisionLayers, so the destination point has to sit
        // more than the capsule's radius above it, or the ground would count as an obstacle.
        if (Physics::CheckSphere(TeleportDestination->Position(), capsule->radius, CollisionLayers,
                                 ignoreTriggers))
            return false;
        const Transform& marker = TeleportMarker->transform();
        // Looks for headroom: something within the capsule's height along the marker's up
        // direction blocks the landing.
        if (Physics::Raycast(marker.Position(), marker.Up(), capsule->height, CollisionLayers,
                             ignoreTriggers))
            return false;
    }
    return InMask(arc->hitCollider->gameObject().layer, ValidLayers);
}

// ---- Display ------------------------------------------------------------------------------------

void PlayerTeleport::DoCheckTeleport() {
    if (Has(TeleportLine, Missing::Line, "PlayerTeleport has no TeleportLine; the arc is not drawn.")) {
        TeleportLine->SetEnabled(true);
        // Two invalid arcs in a row are not yet worth a red line.
        const Color color = isValid || arc->invalidFrameCount <= 2 ? ValidTeleport : InvalidTeleport;
        TeleportLine->startColor = WithAlpha(color, 1.0f);
        TeleportLine->endColor = WithAlpha(color, 0.0f);
        TeleportLine->startWidth = arc->lineStartWidth;
    }
    // Stamped throughout aiming as well as at the landing in TeleportRoutine.
    if (arc->playerController) arc->playerController->LastTeleportTime = Time::GameTime();
    UpdateTeleportMarker();
}

// The marker is turned before it is shown, so it does not appear with an old heading.
void PlayerTeleport::UpdateTeleportMarker() {
    if (isValid) {
        RotateTeleportMarker();
        if (arc->playerController) arc->playerController->LastTeleportTime = Time::GameTime();
    }
    if (TeleportMarker) TeleportMarker->SetActive(isValid);
}

void PlayerTeleport::RotateTeleportMarker() {
    if (!AllowTeleportRotation) {
        if (DirectionIndicator && DirectionIndicator->gameObject().ActiveSelf())
            DirectionIndicator->gameObject().SetActive(false);
        return;
    }
    if (DirectionIndicator && !DirectionIndicator->gameObject().ActiveSelf())
        DirectionIndicator->gameObject().SetActive(true);
    if (!TeleportMarker) return;

    // The stick points the marker as seen from the player's body; a centred stick leaves it.
    const Vector2 stick = HandStick();
    const Transform& body = arc->characterCapsule ? arc->characterCapsule->transform() : transform();
    const Vector3 d = body.TransformDirection(Vector3(stick.x, 0.0f, stick.y));
    Transform& marker = TeleportMarker->transform();
    const Vector3 f = marker.Forward();
    // The angle is unsigned, so the cross product of the two ground directions supplies the side.
    // With the marker facing (0, 1) and the stick pointing to (1, 0), the angle is 90 and the sign
    // is 1 * 1 - 0 * 0, positive, giving a turn of +90 about y. Once the marker faces the stick's
    // way the angle is 0, so holding the stick does not spin it.
    const float angle = Vec2::Angle(Vector2(d.x, d.z), Vector2(f.x, f.z));
    const float sign = d.x * f.z - d.z * f.x >= 0.0f ? 1.0f : -1.0f;
    marker.Rotate(Vector3(0.0f, angle * sign, 0.0f), Space::Self);
    // Overrides the stick's turn, and the surface tilt with it, until the next arc lays the marker
    // on the surface again.
    if (ForceStraightArrow) marker.SetRotation(transform().Rotation());
}

void PlayerTeleport::HideTeleport() {
    if (Has(TeleportLine, Missing::Line, "PlayerTeleport has no TeleportLine; the arc is not drawn."))
        TeleportLine->SetEnabled(false);
    if (TeleportMarker && TeleportMarker->ActiveSelf()) TeleportMarker->SetActive(false);
}

// ---- The teleport -------------------------------------------------------------------------------

void PlayerTeleport::TryTeleport() {
    if (isValid) {
        // Fading starts ahead of TeleportDelay so the view can darken before the jump: at a
        // TeleportFadeSpeed of 10 opacity goes from 0 to 1 in about 0.1 s, inside the default
        // delay of 0.2 s.
        BeforeTeleportFade();
        Vector3 destination = TeleportDestination ? TeleportDestination->Position() : transform().Position();
        Quaternion rotation =
            TeleportMarker ? TeleportMarker->transform().Rotation() : transform().Rotation();
        bool turn = AllowTeleportRotation;
        // Read again from the collider that was hit, because an earlier teleport finishing during
        // this aim may have overwritten DestinationObject.
        DestinationObject =
            arc->hitCollider ? arc->hitCollider->GetComponent<Tarn::TeleportDestination>() : nullptr;
        if (Tarn::TeleportDestination* spot = DestinationObject.Get()) {
            if (Has(spot->DestinationTransform, Missing::DestinationTransform,
                    "A TeleportDestination has no DestinationTransform; the player lands on the teleport's "
                    "own destination point.")) {
                destination = spot->DestinationTransform->Position();
                // A spot that forces its rotation turns the player even when AllowTeleportRotation
                // is off.
                if (spot->ForcePlayerRotation) {
                    rotation = spot->DestinationTransform->Rotation();
                    turn = true;
                }
            }
        }
        if (TeleportYOffset != 0.0f) destination.y += TeleportYOffset;
        StartCoroutine(TeleportRoutine(destination, rotation, turn, DestinationObject));
    }
    // Cleared so that the release, which still holds on the following frames, does not start a
    // second teleport.
    isAiming = false;
    isValid = false;
    HideTeleport();
}

// The spot the teleport was started for is the one told of the landing, even if the player has aimed
// elsewhere during the delay.
Routine PlayerTeleport::TeleportRoutine(Vector3 destination, Quaternion rotation, bool turn,
                                        Ref<Tarn::TeleportDestination> landingSpot) {
    // The parameters are taken by value since the coroutine outlives the call that started it.
    if (!arc->isSetUp) SetupTeleportVariables();
    if (TeleportDelay > 0.0f) co_await WaitForSeconds(TeleportDelay);
    BeforeTeleport();
    MoveRig(destination, rotation, turn);
    // Speed gathered before the jump would otherwise carry the body away from the landing point.
    if (arc->playerRigidbody) arc->playerRigidbody->SetVelocity(Vector3(0.0f));
    if (arc->playerController) arc->playerController->LastTeleportTime = Time::GameTime();
    DestinationObject = landingSpot;
    AfterTeleport();
    co_await WaitForEndOfFrame();
    // Undoes the disabling in MoveRig, a frame's end after the rig was placed.
    if (arc->characterCapsule) arc->characterCapsule->SetEnabled(true);
}

// Moves the capsule's object when there is one, otherwise this component's own. The capsule is
// disabled before its position is written and stays so until TeleportRoutine enables it again.
void PlayerTeleport::MoveRig(const Vector3& destination, const Quaternion& rotation, bool turn) {
    CharacterController* capsule = arc->characterCapsule.Get();
    Transform& moved = capsule ? capsule->transform() : transform();
    if (capsule) capsule->SetEnabled(false);
    // The destination floats above the ground; the drop puts the body's feet back on it.
    const float rigHeight = arc->cameraRig ? arc->cameraRig->LocalPosition().y : 0.0f;
    moved.SetPosition(destination);
    if (capsule && arc->playerController) {
        Vector3 local = moved.LocalPosition();
        // With the camera rig at a local height of 0.5 and a CharacterControllerYOffset of 0.1,
        // the body drops by 0.5 + 1 - 0.1 = 1.4.
        local.y -= rigHeight + 1.0f - arc->playerController->CharacterControllerYOffset;
        moved.SetLocalPosition(local);
    }
    if (turn) {
        moved.SetRotation(rotation);
        // Keeps just the heading: the marker's rotation may be tilted to a slope, and the player
        // must stay upright.
        moved.SetEulerAngles(Vector3(0.0f, moved.EulerAngles().y, 0.0f));
    }
}

// May run twice for one teleport, at release and again before the move; a direct teleport gets the
// second call alone. The fader keeps TeleportFadeSpeed as its fade-in speed afterwards.
void PlayerTeleport::FadeInForTeleport() {
    if (!FadeScreenOnTeleport || !arc->screenFader) return;
    arc->screenFader->FadeInSpeed = TeleportFadeSpeed;
    arc->screenFader->DoFadeIn();
}

void PlayerTeleport::BeforeTeleportFade() {
    OnBeforeTeleportFade.Invoke();
    FadeInForTeleport();
}

void PlayerTeleport::BeforeTeleport() {
    FadeInForTeleport();
    OnBeforeTeleport.Invoke();
}

void PlayerTeleport::AfterTeleportFade() {
    if (FadeScreenOnTeleport && arc->screenFader) arc->screenFader->DoFadeOut();
}

// Relies on TeleportRoutine having put the landing spot back into DestinationObject, so an
// override that skips this base version also silences the spot's own event.
void PlayerTeleport::AfterTeleport() {
    AfterTeleportFade();
    OnAfterTeleport.Invoke();
    if (DestinationObject) DestinationObject->OnPlayerTeleported.Invoke();
}

}  // namespace Tarn
