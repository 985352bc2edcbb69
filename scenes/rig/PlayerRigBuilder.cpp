/*
 * Assembles the player's object tree from a set of options: root, camera rig, tracking space, head
 * and controller anchors, then a body and the optional features. BuildPlayerRig wraps the work in
 * a world build, and BuildTree runs the steps in an order the helpers rely on. Several helpers
 * search the tree for earlier parts: punches and hands look for grabbers, the teleport for the
 * anchors, the desktop emulator for the locomotion. The height helpers convert between the
 * requested floor point and the root's height, so body and hit zones agree on where the bottom is.
 */
#include "scenes/rig/PlayerRigBuilder.h"

#include <algorithm>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/body/VRBodyPart.h"
#include "game/combat/VRHandInteraction.h"
#include "game/flow/VRFootManager.h"
#include "game/grab/GrabbablesInTrigger.h"
#include "game/grab/Grabber.h"
#include "game/grab/VelocityTracker.h"
#include "game/hands/HandController.h"
#include "game/input/TrackedDevice.h"
#include "game/input/VREmulator.h"
#include "game/rig/LocomotionManager.h"
#include "game/rig/PlayerGravity.h"
#include "game/rig/PlayerRotation.h"
#include "game/rig/PlayerTeleport.h"
#include "game/rig/ScreenFader.h"
#include "game/rig/TarnPlayerController.h"
#include "game/ui/UIPointer.h"
#include "scenes/hands/HandModelBuilder.h"

using namespace engine;

namespace Tarn {

namespace {

GameObject* AddAnchor(const char* name, Transform& parent, bool track, TrackedDeviceKind kind) {
    GameObject* anchor = GameObject::Create(name, &parent);
    // Without tracking the anchor keeps whatever local pose it is given.
    if (track) anchor->AddComponent<TrackedDevice>()->Device = kind;
    return anchor;
}

// A hand that follows its anchor and takes its pose from the controller or from what it holds.
void AddHand(Transform& anchor, ControllerHand side) {
    GameObject* hand = GameObject::Create(side == ControllerHand::Left ? "LeftHand" : "RightHand", &anchor);
    auto* controller = hand->AddComponent<HandController>();
    controller->HandAnchor = &anchor;
    // The anchor's grabber (option `grabbers`) is a sibling, out of the controller's own lookup.
    controller->grabber = anchor.gameObject().GetComponentInChildren<Grabber>(true);
    // The remaining options keep their defaults, so the model has a poser, auto poser, animator
    // and tip colliders but no blender.
    HandModelOptions model;
    model.side = side;
    BuildHandModel("HandModel", &hand->transform(), model);
}

void AddHands(Transform& trackingSpace) {
    // The anchors must already exist under these names, since the results are used at once.
    AddHand(*trackingSpace.Find("LeftControllerAnchor"), ControllerHand::Left);
    AddHand(*trackingSpace.Find("RightControllerAnchor"), ControllerHand::Right);
}

// As the player controller will size it: the head's height plus its offset, less the skin.
float CapsuleHeight(const PlayerRigOptions& o) {
    // At the default eye height this gives 1.7 - 0.025 - 0.001 = 1.674. Eye heights below 0.426
    // are held at 0.4, which stays above twice the capsule's 0.1 radius.
    return std::max(0.4f, o.standingEyeHeight - 0.025f - kRigCapsuleSkin);
}

void AddCapsuleBody(GameObject& root, float height) {
    auto* capsule = root.AddComponent<CharacterController>();
    capsule->skinWidth = kRigCapsuleSkin;
    // The centre is fixed while the height varies, so a taller capsule reaches further both up and
    // down; OriginHeight and BottomHeight allow for that.
    capsule->center = Vector3(0.0f, kRigCapsuleCenter, 0.0f);
    capsule->radius = 0.1f;
    capsule->height = height;
    capsule->stepOffset = 0.1f;
    // Every displacement counts, however small: the rig's movers decide what is worth announcing.
    capsule->minMoveDistance = 0.0f;
}

void AddRigidBody(GameObject& root, bool ownGravity) {
    auto* body = root.AddComponent<Rigidbody>();
    body->mass = 50.0f;
    body->drag = 1.0f;
    body->angularDrag = 0.05f;
    // Frozen rotation keeps collisions from tipping the player over.
    body->constraints = RigidbodyConstraints::FreezeRotation;
    // With the rig's own gravity the engine's would pull twice, and switching it off would do nothing.
    body->useGravity = !ownGravity;

    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->radius = 0.1f;
    // The capsule reaches 0.625 either way from its centre, from 0.16 to 1.41, and the foot sphere
    // below it fills -0.001 to 0.159. These sizes are fixed and do not follow standingEyeHeight.
    capsule->center = Vector3(0.0f, 0.785f, 0.0f);
    capsule->height = 1.25f;

    auto* foot = root.AddComponent<SphereCollider>();
    foot->center = Vector3(0.0f, 0.079f, 0.0f);
    foot->radius = 0.08f;
}

// Where the rig's origin goes so the body's bottom rests on the given point.
float OriginHeight(const PlayerRigOptions& o) {
    // The foot sphere's bottom is 0.001 below the origin, so raising the origin by 0.002 starts
    // the body 0.001 clear of the point.
    if (o.controllerType == MovementControllerType::Rigidbody) return o.position.y + 0.002f;
    // With the defaults at height 0 this is 0.25 + 0.837 + 0.001 = 1.088, which leaves the
    // capsule's lower end one skin width above the point.
    return o.position.y - kRigCapsuleCenter + CapsuleHeight(o) / 2.0f + kRigCapsuleSkin;
}

// The local height of the body's bottom below the rig's origin.
float BottomHeight(const PlayerRigOptions& o) {
    if (o.controllerType == MovementControllerType::Rigidbody) return -0.002f;
    // The counterpart of OriginHeight, -1.088 with the defaults. Change the two together, or the
    // hit zones drift from the floor.
    return kRigCapsuleCenter - CapsuleHeight(o) / 2.0f - kRigCapsuleSkin;
}

// A trigger volume with a kinematic body of its own, on the layer that rays pass.
GameObject* TriggerZone(const char* name, Transform& parent, const Vector3& localPosition) {
    GameObject* zone = GameObject::Create(name, &parent);
    zone->layer = 2;
    zone->transform().SetLocalPosition(localPosition);
    // A body of its own keeps the zone's collider from counting as part of the root's body. The
    // caller adds the collider and must mark it as a trigger.
    auto* body = zone->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return zone;
}

void AddBodyHitZones(GameObject& root, Transform& eye, const PlayerRigOptions& o) {
    // Parented to the eye, so this zone follows the head; the torso and foot zones hang from the
    // root instead.
    GameObject* head = TriggerZone("HeadHitZone", eye, Vector3(0.0f));
    auto* skull = head->AddComponent<SphereCollider>();
    skull->radius = 0.12f;
    skull->isTrigger = true;
    head->AddComponent<VRBodyPart>();

    const float bottom = BottomHeight(o);
    // For an eye height of 1.7 the centre is 1.054 above the bottom and the capsule 0.646 tall,
    // covering about 0.73 to 1.38 above the floor.
    GameObject* torso = TriggerZone("TorsoHitZone", root.transform(),
                                    Vector3(0.0f, bottom + o.standingEyeHeight * 0.62f, 0.0f));
    auto* trunk = torso->AddComponent<CapsuleCollider>();
    trunk->radius = 0.17f;
    trunk->height = o.standingEyeHeight * 0.38f;
    trunk->isTrigger = true;
    torso->AddComponent<VRBodyPart>();

    // The centre is raised by the sphere's own radius, so the sensor just touches the body's
    // bottom.
    GameObject* feet = TriggerZone("FootSensor", root.transform(), Vector3(0.0f, bottom + 0.1f, 0.0f));
    auto* sole = feet->AddComponent<SphereCollider>();
    sole->radius = 0.1f;
    sole->isTrigger = true;
    feet->AddComponent<VRFootManager>();
}

// The teleport moves the body to a point this far above the marker, less the drop of its own landing
// correction, so the destination stands clear of the ground and the feet end up on it.
constexpr float kDestinationAboveMarker = 1.0f + kRigCapsuleSkin;

void AddTeleport(GameObject& root, const PlayerRigOptions& o) {
    GameObject* line = GameObject::Create("TeleportLine", &root.transform());
    auto* lineRenderer = line->AddComponent<LineRenderer>();
    lineRenderer->startWidth = 0.02f;
    lineRenderer->endWidth = 0.02f;
    lineRenderer->SetEnabled(false);

    GameObject* marker = GameObject::Create("TeleportMarker");
    GameObject* destination = GameObject::Create("TeleportDestination", &marker->transform());
    destination->transform().SetLocalPosition(Vector3(0.0f, kDestinationAboveMarker, 0.0f));
    GameObject* arrow = GameObject::Create("DirectionIndicator", &marker->transform());
    arrow->transform().SetLocalPosition(Vector3(0.0f, 0.01f, 0.2f));
    // Deactivating the marker hides the arrow and the destination along with it.
    marker->SetActive(false);

    // BuildTree lays down this path before calling here; the teleport's start points are then
    // found under it by name.
    Transform& space = *root.transform().Find("CameraRig/TrackingSpace");
    auto* teleport = root.AddComponent<PlayerTeleport>();
    teleport->TeleportLine = lineRenderer;
    teleport->TeleportMarker = marker;
    teleport->TeleportDestination = &destination->transform();
    teleport->DirectionIndicator = &arrow->transform();
    teleport->TeleportBeginTransform = space.Find("LeftControllerAnchor");
    teleport->TeleportBeginTransformAlt = space.Find("RightControllerAnchor");
    teleport->CollisionLayers = o.groundedLayers;
    teleport->ValidLayers = o.groundedLayers;
}

// A hand that grabs: carried by its controller anchor, so its body is kinematic and ignores gravity.
void AddGrabber(const PlayerRigOptions& o, Transform& anchor, ControllerHand side) {
    GameObject* hand =
        GameObject::Create(side == ControllerHand::Left ? "LeftHandGrabber" : "RightHandGrabber", &anchor);
    // On the player's layer, like the root, so ground queries leave the hand out as well.
    hand->layer = o.playerLayer;
    auto* body = hand->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* sphere = hand->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = o.grabberRadius;
    hand->AddComponent<GrabbablesInTrigger>();
    hand->AddComponent<Grabber>()->HandSide = side;
    auto* tracker = hand->AddComponent<VelocityTracker>();
    tracker->controllerHand = side;
    // Links the grabber to the tracker on its own hand; both carry the same side.
    hand->GetComponent<Grabber>()->velocityTracker = tracker;
}

// A grabber's hand strikes with what it does not hold.
void AddPunch(Transform& anchor) {
    Grabber* grabber = anchor.gameObject().GetComponentInChildren<Grabber>(true);
    // Without grabbers there is no hand to punch with, so the punches option alone adds nothing.
    if (!grabber) return;
    grabber->gameObject().tag = "Hand";
    grabber->gameObject().AddComponent<VRHandInteraction>()->handGrabber = grabber;
}

void AddUIPointer(Transform& hand) {
    GameObject* pointer = GameObject::Create("UIPointer", &hand);
    auto* line = pointer->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.005f;
    GameObject* cursor = Resources::CreateTemplate("UICursor");
    cursor->transform().SetLocalScale(Vector3(0.01f));
    pointer->AddComponent<UIPointer>()->cursor = cursor;
}

// The desktop player's keys and buttons; nothing here reads them while a headset is active.
void AddDesktopEmulator(GameObject& root) {
    auto actions = std::make_shared<InputActionAsset>("DesktopEmulator");
    InputActionMap& map = actions->AddActionMap("Emulator");
    // Adds one action with a binding per path and returns a reference to it. The map belongs to
    // the asset, which the emulator keeps through EmulatorActionSet.
    auto bind = [&](const char* name, InputActionType type, std::initializer_list<const char*> paths) {
        InputAction action = map.AddAction(name, type);
        for (const char* path : paths) action.AddBinding(path);
        return InputActionReference(action);
    };
    auto* emulator = root.AddComponent<VREmulator>();
    emulator->EmulatorActionSet = actions;
    emulator->EditorOnly = false;
    emulator->AutoLockCursor = true;
    emulator->RightClickGrab = true;
    // The left button is bound both here and to the right trigger below, so one click reaches both
    // actions.
    emulator->LockCameraAction = bind("LockCamera", InputActionType::Button, {"<Mouse>/leftButton"});
    emulator->RightTriggerAction = bind("RightTrigger", InputActionType::Value, {"<Mouse>/leftButton"});
    emulator->RightGripAction = bind("RightGrip", InputActionType::Value, {"<Keyboard>/e"});
    emulator->LeftGripAction = bind("LeftGrip", InputActionType::Value, {"<Keyboard>/q"});
    emulator->LeftTriggerAction = bind("LeftTrigger", InputActionType::Value, {"<Keyboard>/z"});
    emulator->PlayerUpAction = bind("PlayerUp", InputActionType::Button, {"<Keyboard>/r"});
    emulator->PlayerDownAction = bind("PlayerDown", InputActionType::Button, {"<Keyboard>/f"});
    // Walking with W, A, S and D, when the rig walks at all.
    if (auto* locomotion = root.GetComponentInChildren<SmoothLocomotion>(true);
        locomotion && !locomotion->MoveAction)
        locomotion->MoveAction = bind("Move", InputActionType::Value, {"<Keyboard>/keys(w,s,a,d)"});
}

GameObject* BuildTree(const PlayerRigOptions& o) {
    GameObject* root = GameObject::Create("PlayerController");
    root->tag = "Player";
    root->layer = o.playerLayer;
    // Only y needs adjusting: the root is not at the body's bottom, so the requested floor point
    // goes through OriginHeight.
    root->transform().SetPosition(Vector3(o.position.x, OriginHeight(o), o.position.z));
    root->transform().SetRotation(Quat::Euler(0.0f, o.yaw, 0.0f));

    GameObject* cameraRig = GameObject::Create("CameraRig", &root->transform());
    GameObject* space = GameObject::Create("TrackingSpace", &cameraRig->transform());
    GameObject* eye =
        AddAnchor("CenterEyeAnchor", space->transform(), o.trackDevices, TrackedDeviceKind::HMD);
    // Until tracking reports, the head stands where the capsule was sized for it.
    eye->transform().SetLocalPosition(Vector3(0.0f, o.standingEyeHeight, 0.0f));
    eye->tag = "MainCamera";
    // A near plane of 0.01 keeps hands and held things close to the face from being cut away.
    eye->AddComponent<Camera>()->nearClipPlane = 0.01f;
    if (o.screenFader) eye->AddComponent<ScreenFader>();
    GameObject* left = AddAnchor("LeftControllerAnchor", space->transform(), o.trackDevices,
                                 TrackedDeviceKind::LeftController);
    GameObject* right = AddAnchor("RightControllerAnchor", space->transform(), o.trackDevices,
                                  TrackedDeviceKind::RightController);
    // Grabbers come before punches and hands, since both search the anchors for them and would
    // find none otherwise.
    if (o.grabbers) {
        AddGrabber(o, left->transform(), ControllerHand::Left);
        AddGrabber(o, right->transform(), ControllerHand::Right);
    }
    if (o.punches) {
        AddPunch(left->transform());
        AddPunch(right->transform());
    }
    if (o.uiPointer) AddUIPointer(right->transform());

    // The same option decides OriginHeight, BottomHeight and the locomotion's ControllerType, so
    // the body must be chosen by it too.
    if (o.controllerType == MovementControllerType::Rigidbody)
        AddRigidBody(*root, o.gravity);
    else
        AddCapsuleBody(*root, CapsuleHeight(o));

    auto* controller = root->AddComponent<TarnPlayerController>();
    controller->TrackingSpace = &space->transform();
    controller->CameraRig = &cameraRig->transform();
    controller->CenterEyeAnchor = &eye->transform();
    controller->GroundedLayers = o.groundedLayers;

    if (o.smoothLocomotion) root->AddComponent<SmoothLocomotion>()->ControllerType = o.controllerType;
    if (o.gravity) root->AddComponent<PlayerGravity>();
    if (o.bodyHitZones) AddBodyHitZones(*root, eye->transform(), o);
    if (o.teleport) AddTeleport(*root, o);
    if (o.playerRotation) root->AddComponent<PlayerRotation>();
    if (o.locomotionManager) root->AddComponent<LocomotionManager>();
    if (o.hands) AddHands(space->transform());
    // Runs after the locomotion is added, because it looks for that component to bind the walking
    // keys; with none, no move action is made.
    if (o.desktopEmulator) AddDesktopEmulator(*root);
    return root;
}

}  // namespace

GameObject* BuildPlayerRig(const PlayerRigOptions& options) {
    World& world = World::Current();
    // Inside a caller's build the tree joins it and the caller ends it; otherwise a build is
    // opened on the active scene and closed here. Either way, components do not wake before
    // BuildTree has set their fields.
    const bool ownBuild = !world.IsBuilding();
    if (ownBuild) world.BeginBuild(world.ActiveScene());
    GameObject* root = BuildTree(options);
    if (ownBuild) world.EndBuild();
    return root;
}

}  // namespace Tarn
