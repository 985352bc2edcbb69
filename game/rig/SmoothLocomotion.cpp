/*
 * Turns stick, sprint and jump input into motion of a character capsule or a rigidbody. Each frame
 * Update finds the components, fills movementX, movementY and movementZ from the input, and hands
 * them to MoveCharacter, which displaces the capsule. The rigidbody takes the same three values in
 * FixedUpdate as forces, so one reading may serve several physics steps. Grounding joins the
 * player controller's answer with GroundContacts, which OnCollisionStay raises and FixedUpdate
 * clears. The set-up methods create a body where none is found, so the reference check has to come
 * before a move.
 */
#include "game/rig/SmoothLocomotion.h"

#include <cmath>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/input/InputBridge.h"
#include "game/rig/TarnPlayerController.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(SmoothLocomotion);

namespace {

constexpr float kJumpCooldown = 0.2f;
constexpr float kJustJumpedWindow = 0.1f;
constexpr float kMovingInput = 0.001f;
constexpr float kMaxVelocityChange = 10.0f;

bool IsZero(const Vector2& v) {
    return glm::dot(v, v) < 1e-10f;
}
bool IsZero(const Vector3& v) {
    return Vec3::SqrMagnitude(v) < 1e-10f;
}

// The longest input wins; on a tie the earlier one keeps it.
void TakeLonger(Vector2& result, const Vector2& value) {
    // With (0.5, 0) held, a later (0, 0.5) changes nothing while (0, 0.6) replaces it. Inputs are
    // not summed, so two sticks pushed together give no extra speed.
    if (IsZero(result) || (!IsZero(value) && glm::length(value) > glm::length(result))) result = value;
}

}  // namespace

void SmoothLocomotion::Update() {
    CheckControllerReferences();
    UpdateInputs();
    if (UpdateMovement) MoveCharacter();
}

void SmoothLocomotion::FixedUpdate() {
    if (!UpdateMovement || ControllerType != MovementControllerType::Rigidbody) return;
    MoveRigidCharacter();
    // Cleared after use, so the next count holds just the contacts reported since this step; left
    // standing, it would keep the player grounded in mid-air.
    GroundContacts = 0;
}

void SmoothLocomotion::EnableMovement() {
    UpdateMovement = true;
}

void SmoothLocomotion::DisableMovement() {
    // Stops the stick move and the physics step, while inputs are still read and a direct
    // MoveCharacter(motion) call still displaces the capsule.
    UpdateMovement = false;
}

bool SmoothLocomotion::IsGrounded() {
    if (playerController && playerController->IsGrounded()) return true;
    return GroundContacts > 0;
}

Transform& SmoothLocomotion::Forward() const {
    return ForwardDirection ? *ForwardDirection : transform();
}

Vector2 SmoothLocomotion::GetMovementAxis() {
    Vector2 result(0.0f);
    InputBridge* bridge = InputBridge::Instance();
    for (const InputAxis axis : inputAxis) TakeLonger(result, bridge->GetInputAxisValue(axis));
    if (MoveAction && (!RequireAppFocus || Application::IsFocused()))
        TakeLonger(result, MoveAction.Action().ReadValue<Vector2>());
    return result;
}

bool SmoothLocomotion::AnyPressed(const std::vector<ControllerBinding>& bindings) const {
    InputBridge* bridge = InputBridge::Instance();
    for (const ControllerBinding binding : bindings)
        if (bridge->GetControllerBindingValue(binding)) return true;
    return false;
}

bool SmoothLocomotion::CheckSprint() {
    if (AnyPressed(SprintInput)) return true;
    // The action must read exactly 1, so a trigger pulled to 0.9 does not sprint, whereas a jump
    // takes any value above 0.
    if (SprintAction) return SprintAction.Action().ReadValue<float>() == 1.0f;
    return false;
}

bool SmoothLocomotion::CheckJump() {
    if (!IsGrounded()) return false;
    if (AnyPressed(JumpInput)) return true;
    if (JumpAction) return JumpAction.Action().ReadValue<float>() > 0.0f;
    return false;
}

void SmoothLocomotion::UpdateInputs() {
    // Cleared first, so with input off, or in the air without air control, the last stick value
    // cannot keep the player moving.
    movementX = movementY = movementZ = 0.0f;
    if (!AllowInput) return;

    const Vector2 stick = GetMovementAxis();
    if (IsGrounded()) {
        movementX = stick.x;
        movementZ = stick.y;
    } else if (AirControl) {
        movementX = stick.x * AirControlSpeed;
        movementZ = stick.y * AirControlSpeed;
    }

    if (CheckJump()) {
        if (ControllerType == MovementControllerType::Rigidbody)
            DoRigidBodyJump();
        else
            movementY += JumpForce;
    }

    // Applied last, on a stick already scaled for the air. With the defaults a grounded stick of
    // (0.5, 1) gives 0.5 sideways and 1.25 forward, or 0.625 and 1.5 when sprinting.
    if (CheckSprint()) {
        movementX *= StrafeSprintSpeed;
        movementZ *= SprintSpeed;
    } else {
        movementX *= StrafeSpeed;
        movementZ *= MovementSpeed;
    }
}

void SmoothLocomotion::MoveCharacter() {
    const Vector3 world = Forward().Rotation() * Vector3(movementX, movementY, movementZ);
    if (playerController && playerController->IsGrounded()) {
        verticalSpeed.value = 0.0f;
        if (CheckJump()) verticalSpeed.value = JumpForce;
    }
    if (playerController) playerController->LastPlayerMoveTime = Time::GameTime();

    // Only the horizontal part of the turned input moves the capsule; the jump speed carries the rest.
    const Vector3 motion(world.x, verticalSpeed.value, world.z);
    if (IsZero(motion)) return;
    MoveCharacter(motion * Time::DeltaTime());
}

void SmoothLocomotion::MoveCharacter(const Vector3& motion) {
    if (IsZero(motion)) return;
    Magnitude = RoundToMillimetre(Vec3::Magnitude(motion));
    // Other movers call this directly, perhaps before this component's first Update, so the
    // references are checked here too.
    CheckControllerReferences();

    // Moves too small to see are not worth waking every listener for.
    const bool announced = Magnitude > 0.0f;
    // A move of 0.0004 rounds to 0 and still displaces the capsule, but silently; 0.0006 rounds to
    // 0.001 and is announced. Both events use the one flag, so they come in pairs.
    if (announced) OnBeforeMove.Invoke();
    if (ControllerType == MovementControllerType::CharacterController && characterController &&
        characterController->enabled())
        characterController->Move(motion);
    if (announced) OnAfterMove.Invoke();
}

void SmoothLocomotion::CheckControllerReferences() {
    if (!playerController) playerController = GetComponentInParent<TarnPlayerController>();
    if (setupComplete.value) return;

    if (ControllerType == MovementControllerType::CharacterController) {
        if (!characterController) SetupCharacterController();
        return;
    }
    if (playerRigid) return;
    playerRigid = GetComponent<Rigidbody>();
    playerSphere = GetComponent<SphereCollider>();
    if (!playerRigid) SetupRigidbodyPlayer();
}

void SmoothLocomotion::SetupCharacterController() {
    if (auto* controller = GetComponent<TarnPlayerController>()) controller->DistanceFromGroundOffset = 0.0f;
    characterController = GetComponent<CharacterController>();
    if (!characterController) {
        auto* capsule = gameObject().AddComponent<CharacterController>();
        capsule->skinWidth = 0.001f;
        capsule->center = Vector3(0.0f, -0.25f, 0.0f);
        capsule->radius = 0.1f;
        capsule->height = 1.5f;
        characterController = capsule;
    }
    setupComplete.value = true;
}

void SmoothLocomotion::SetupRigidbodyPlayer() {
    auto* body = gameObject().AddComponent<Rigidbody>();
    body->mass = 50.0f;
    body->drag = 1.0f;
    body->angularDrag = 0.05f;
    // Contacts must not tip the body over; its yaw is written directly by the player controller.
    body->constraints = RigidbodyConstraints::FreezeRotation;
    if (auto* capsule = GetComponent<CharacterController>()) Destroy(capsule);
    if (auto* controller = GetComponent<TarnPlayerController>())
        controller->DistanceFromGroundOffset = -0.087f;

    // The capsule starts at 0.785 - 0.625 = 0.16, and the foot sphere below ends at 0.079 + 0.08 =
    // 0.159, so the two stack and the sphere is what meets the floor.
    auto* capsule = gameObject().AddComponent<CapsuleCollider>();
    capsule->radius = 0.1f;
    capsule->center = Vector3(0.0f, 0.785f, 0.0f);
    capsule->height = 1.25f;

    auto* foot = gameObject().AddComponent<SphereCollider>();
    foot->center = Vector3(0.0f, 0.079f, 0.0f);
    foot->radius = 0.08f;

    playerRigid = body;
    playerSphere = foot;
    setupComplete.value = true;
}

void SmoothLocomotion::DoRigidBodyJump() {
    if (!playerRigid) return;
    const float now = Time::GameTime();
    // The button and the ground contacts can outlast the take-off by some frames; without this
    // wait each of them would add another jump.
    if (now - lastJumpTime.value <= kJumpCooldown) return;
    const Vector3 velocity = playerRigid->velocity();
    playerRigid->AddForce(Vector3(velocity.x, JumpForce, velocity.z), ForceMode::VelocityChange);
    lastJumpTime.value = now;
}

void SmoothLocomotion::MoveRigidCharacter() {
    if (!playerRigid) return;
    const Vector3 move = Forward().Rotation() * Vector3(movementX, movementY, movementZ);
    const Vector3 velocity = playerRigid->velocity();
    // For 0.1 s after a jump, contacts may still count as ground; the grounded move would then put
    // its drag on the rising body.
    const bool justJumped = Time::GameTime() - lastJumpTime.value < kJustJumpedWindow;

    if (!IsGrounded()) {
        playerRigid->drag = AirDrag;
        if (!justJumped && AirControl) {
            const float factor = MovementForce * AirControlSpeed;
            playerRigid->AddForce(Vector3(move.x * factor, 0.0f, move.z * factor), ForceMode::Acceleration);
        }
    } else if (!justJumped) {
        ApplyGroundedRigidMove(move, velocity);
    }
    ClampRigidVelocity();
}

void SmoothLocomotion::ApplyGroundedRigidMove(const Vector3& move, const Vector3& velocity) {
    // At rest no push is given; the friction material and StaticDrag bring the body to a stop and
    // hold it.
    if (Vec3::Magnitude(move) <= kMovingInput) {
        if (playerSphere) playerSphere->material = FrictionMaterial;
        playerRigid->drag = StaticDrag;
        return;
    }
    if (playerSphere) playerSphere->material = MovementMaterial;
    playerRigid->drag = MovementDrag;
    // Walking is horizontal: a forward direction pitched up (the head looking up) must not turn the
    // stick into a launch, so the vertical speed is left to gravity and jumps.
    const Vector3 change(
        Mathf::Clamp(move.x * MovementForce - velocity.x, -kMaxVelocityChange, kMaxVelocityChange), 0.0f,
        Mathf::Clamp(move.z * MovementForce - velocity.z, -kMaxVelocityChange, kMaxVelocityChange));
    // The push is the gap between wanted and present speed, limited per axis. With the defaults a
    // full forward walk wants 1.25 * 500 = 625, so the step asks for the whole 10, and the top
    // speed comes from ClampRigidVelocity.
    playerRigid->AddForce(change, ForceMode::VelocityChange);
}

void SmoothLocomotion::ClampRigidVelocity() {
    Vector3 velocity = playerRigid->velocity();
    const Vector3 before = velocity;
    const float horizontal = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    // Both axes shrink by one factor, which keeps the direction: (6, 8) is 10 long, so with a
    // limit of 5 it becomes (3, 4).
    if (horizontal > MaxHorizontalVelocity) {
        const float scale = MaxHorizontalVelocity / horizontal;
        velocity.x *= scale;
        velocity.z *= scale;
    }
    if (Mathf::Abs(velocity.y) > MaxVerticalVelocity)
        velocity.y = Mathf::Sign(velocity.y) * MaxVerticalVelocity;
    if (velocity != before) playerRigid->SetVelocity(velocity);
}

void SmoothLocomotion::OnCollisionStay(const Collision& collision) {
    if (ControllerType != MovementControllerType::Rigidbody || !enabled()) return;
    const Vector3 up = transform().Up();
    const float feet = transform().Position().y;
    for (const ContactPoint& contact : collision.contacts) {
        SurfaceAngle = Vec3::Angle(contact.normal, up);
        SurfaceHeight = Mathf::Abs(contact.point.y - feet);
        if (SurfaceHeight < 0.0001f) SurfaceHeight = 0.0f;
        // Either test suffices: a vertical kerb touched at 0.05 counts by its height, a 30 degree
        // slope by its angle wherever it is touched. The surface fields keep the values of the
        // last contact.
        if (SurfaceHeight <= StepHeight || SurfaceAngle <= MaxSlopeAngle) ++GroundContacts;
    }
}

}  // namespace Tarn
