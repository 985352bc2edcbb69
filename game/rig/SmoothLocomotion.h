#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/input/InputAction.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/input/InputTypes.h"

namespace engine {
class CharacterController;
class Rigidbody;
class SphereCollider;
}  // namespace engine

namespace Tarn {

class TarnPlayerController;

// The back-end of smooth locomotion: a character capsule swept every frame, or a rigidbody pushed
// every physics step.
enum class MovementControllerType { CharacterController = 0, Rigidbody = 1 };

using BeforeMoveHandler = std::function<void()>;
using AfterMoveHandler = std::function<void()>;

// Moves the player with a thumbstick (walking, strafing, sprinting, jumping) relative to a forward
// direction, and is the one door through which every mover of the rig displaces the character
// capsule, announcing each move so hands and held objects can keep their poses.
class SmoothLocomotion : public engine::Behaviour {
public:
    MovementControllerType ControllerType = MovementControllerType::CharacterController;
    float MovementSpeed = 1.25f;
    float MovementForce = 500.0f;
    float MaxHorizontalVelocity = 5.0f;
    float MaxVerticalVelocity = 10.0f;
    float StepHeight = 0.1f;
    float MaxSlopeAngle = 45.0f;
    std::shared_ptr<engine::PhysicMaterial> MovementMaterial;
    std::shared_ptr<engine::PhysicMaterial> FrictionMaterial;
    float MovementDrag = 1.0f;
    float StaticDrag = 5.0f;
    float AirDrag = 1.0f;
    engine::Ref<engine::Transform> ForwardDirection;
    bool AllowInput = true;
    bool UpdateMovement = true;
    std::vector<InputAxis> inputAxis{InputAxis::LeftThumbStickAxis};
    engine::InputActionReference MoveAction;
    bool RequireAppFocus = true;
    float SprintSpeed = 1.5f;
    std::vector<ControllerBinding> SprintInput{ControllerBinding::None};
    engine::InputActionReference SprintAction;
    float StrafeSpeed = 1.0f;
    float StrafeSprintSpeed = 1.25f;
    float JumpForce = 3.0f;
    std::vector<ControllerBinding> JumpInput{ControllerBinding::None};
    engine::InputActionReference JumpAction;
    bool AirControl = true;
    float AirControlSpeed = 1.0f;

    static inline engine::Event<> OnBeforeMove;
    static inline engine::Event<> OnAfterMove;

    float Magnitude = 0.0f;
    int GroundContacts = 0;
    float SurfaceAngle = 0.0f;
    float SurfaceHeight = 0.0f;

    virtual void DisableMovement();
    void FixedUpdate() override;
    void Update() override;
    virtual void MoveCharacter(const engine::Vector3& motion);
    virtual bool CheckSprint();
    virtual void CheckControllerReferences();
    virtual void SetupRigidbodyPlayer();
    virtual void DoRigidBodyJump();
    virtual engine::Vector2 GetMovementAxis();
    virtual bool CheckJump();
    virtual void EnableMovement();
    virtual bool IsGrounded();
    virtual void SetupCharacterController();
    virtual void MoveRigidCharacter();
    virtual void MoveCharacter();
    virtual void UpdateInputs();

    void OnCollisionStay(const engine::Collision& collision) override;

private:
    engine::Transform& Forward() const;
    bool AnyPressed(const std::vector<ControllerBinding>& bindings) const;
    void ApplyGroundedRigidMove(const engine::Vector3& move, const engine::Vector3& velocity);
    void ClampRigidVelocity();

    engine::Ref<TarnPlayerController> playerController;
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<engine::Rigidbody> playerRigid;
    engine::Ref<engine::SphereCollider> playerSphere;
    float movementX = 0.0f;
    float movementY = 0.0f;
    float movementZ = 0.0f;
    // A copy starts from rest with its own set-up.
    engine::Fresh<float> verticalSpeed;
    engine::Fresh<bool> setupComplete;
    engine::Fresh<float> lastJumpTime;
};

}  // namespace Tarn
