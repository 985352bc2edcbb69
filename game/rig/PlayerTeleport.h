#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/input/InputAction.h"
#include "engine/math/Color.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/input/InputTypes.h"
#include "game/rig/TeleportDestination.h"

namespace engine {
class CharacterController;
class Collider;
class LineRenderer;
class Rigidbody;
}  // namespace engine

namespace Tarn {

class InputBridge;
class ScreenFader;
class TarnPlayerController;

// Which input starts and ends aiming.
enum class TeleportControlType : int32_t {
    ThumbstickRotate = 0,
    ThumbstickDown = 1,
    BButton = 2,
    None = 3,
    ThumbstickUp = 4,
};

using BeforeTeleportFadeHandler = std::function<void()>;
using BeforeTeleportHandler = std::function<void()>;
using AfterTeleportHandler = std::function<void()>;

// Aims a ballistic arc from one hand, shows it with a line and a marker where it lands, judges the
// landing, and on release moves the whole rig there inside a screen fade, optionally turned to the
// heading chosen with the stick. All of its frame work runs late, after everything else has moved.
class PlayerTeleport : public engine::Behaviour {
public:
    engine::Ref<engine::LineRenderer> TeleportLine;
    engine::Color ValidTeleport{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color InvalidTeleport{1.0f, 0.0f, 0.0f, 1.0f};
    ControllerHand HandSide = ControllerHand::Left;
    engine::Ref<engine::Transform> TeleportBeginTransform;
    engine::Ref<engine::Transform> TeleportBeginTransformAlt;
    // Where the player is put; a child of the marker, so it follows the landing point.
    engine::Ref<engine::Transform> TeleportDestination;
    engine::Ref<Tarn::TeleportDestination> DestinationObject;
    engine::Ref<engine::GameObject> TeleportMarker;
    engine::Ref<engine::Transform> DirectionIndicator;
    int SegmentCount = 1000;
    float SimulationVelocity = 500.0f;
    float SegmentScale = 0.01f;
    int CollisionLayers = 0;
    int ValidLayers = 0;
    TeleportControlType ControlType = TeleportControlType::ThumbstickRotate;
    engine::InputActionReference InitiateTeleportAction;
    bool AllowTeleportRotation = true;
    bool ForceStraightArrow = false;
    float MaxSlope = 60.0f;
    float TeleportYOffset = 0.0f;
    bool FadeScreenOnTeleport = true;
    float TeleportFadeSpeed = 10.0f;
    float TeleportDelay = 0.2f;
    std::shared_ptr<engine::PhysicMaterial> FrictionMaterial;

    static inline engine::Event<> OnBeforeTeleportFade;
    // Raised just before the rig is moved to the destination and just after; hands and held objects keep
    // their pose between the two.
    static inline engine::Event<> OnBeforeTeleport;
    static inline engine::Event<> OnAfterTeleport;

    void EnableTeleportation();
    void DisableTeleportation();
    bool AimingTeleport() const { return isAiming; }
    void TeleportPlayer(const engine::Vector3& position, const engine::Quaternion& rotation);
    void TeleportPlayerToTransform(const engine::Transform& destination);
    void TryOrHideTeleport();
    void DoCheckTeleport();

    virtual bool KeyUpFromTeleport();
    virtual void AfterTeleportFade();
    virtual void AfterTeleport();
    virtual void BeforeTeleportFade();
    virtual bool KeyDownForTeleport();
    virtual void BeforeTeleport();

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

protected:
    virtual void CalculateParabola();
    virtual void UpdateTeleportMarker();
    virtual void TryTeleport();
    virtual bool DestinationIsClear();
    virtual void RotateTeleportMarker();
    virtual void HideTeleport();

    bool isAiming = false;
    bool isValid = false;
    bool teleportEnabled = true;

private:
    // Settings the component expects; each one missing is reported once and its step skipped.
    enum class Missing : uint32_t {
        Line = 1,
        Marker = 2,
        BeginTransform = 4,
        Destination = 8,
        PlayerController = 16,
        DestinationTransform = 32,
    };

    // Run-time state: a copy starts with none of it and runs its own set-up.
    struct ArcState {
        engine::Ref<InputBridge> inputBridge;
        engine::Ref<TarnPlayerController> playerController;
        engine::Ref<engine::Rigidbody> playerRigidbody;
        engine::Ref<engine::CharacterController> characterCapsule;
        engine::Ref<engine::Transform> cameraRig;
        engine::Ref<ScreenFader> screenFader;
        int invalidFrameCount = 0;
        bool stickLatched = false;
        float lineStartWidth = 0.0f;
        bool isSetUp = false;
        std::vector<engine::Vector3> arcPoints;
        int arcPointCount = 0;
        engine::Vector3 arcVelocity{0.0f};
        engine::Ref<engine::Collider> hitCollider;
        float slopeAngle = 0.0f;
        bool snappedToDestination = false;
        uint32_t warned = 0;
    };

    void SetupTeleportVariables();
    engine::Routine TeleportRoutine(engine::Vector3 destination, engine::Quaternion rotation, bool turn,
                                    engine::Ref<Tarn::TeleportDestination> landingSpot);
    void MoveRig(const engine::Vector3& destination, const engine::Quaternion& rotation, bool turn);
    void FadeInForTeleport();
    bool LatchStick(const engine::Vector2& axes, bool eitherAxis);
    engine::Vector2 HandStick() const;
    engine::Transform* ArcOrigin() const;
    // True when the setting is there; otherwise warns the first time.
    bool Has(bool present, Missing what, const char* warning);
    void LandOnSurface(const engine::RaycastHit& hit, int point);
    bool LandingIsAllowed();

    engine::Fresh<ArcState> arc;
};

}  // namespace Tarn
