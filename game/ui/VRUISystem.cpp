/*
 * Drives the UI from a disabled camera hung under the pointing hand. Each DoProcess casts through
 * the centre of that camera's view, updates hover, drag and scroll, then turns the input state
 * into press or release events. These steps share one PointerEventData, which UIPointer also reads
 * to draw the pointer. InitPointer creates that record in Awake, and DoProcess does nothing while
 * the record or the camera is absent.
 */
#include "game/ui/VRUISystem.h"

#include <limits>

#include "engine/core/SceneSingleton.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PhysicsRaycaster.h"
#include "game/input/InputBridge.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(VRUISystem);

namespace {
using Slot = SceneSingleton<VRUISystem>;

template <class H>
GameObject* HandlerOf(const RaycastResult& hit) {
    return ExecuteEvents::GetEventHandler<H>(hit.gameObject.Get());
}
}  // namespace

VRUISystem* VRUISystem::Instance() {
    // Tries the claimed module, then one found in the scene, and last adds one to the current or a
    // new event system. The claim below lets later calls return here.
    if (VRUISystem* live = Slot::Instance()) return live;
    VRUISystem* module = FindObjectOfType<VRUISystem>();
    if (!module) {
        EventSystem* system = EventSystem::current();
        if (!system) system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        module = system->gameObject().AddComponent<VRUISystem>();
    }
    Slot::Claim(*module, SingletonRule::LastCreatedWins);
    return module;
}

void VRUISystem::Awake() {
    BaseInputModule::Awake();
    InitPointer();
}

void VRUISystem::Start() {
    BaseInputModule::Start();
    // Canvases that became active after the module was created.
    AssignCameraToAllCanvases(cameraCaster_->Get());
}

void VRUISystem::Process() {
    DoProcess();
}

void VRUISystem::InitPointer() {
    // Has to come first, as it creates the caster that the canvases receive and whose pixel size
    // gives the start position.
    UpdateControllerHand(SelectedHand);
    AssignCameraToAllCanvases(cameraCaster_->Get());
    eventData_.value = std::make_unique<PointerEventData>(eventSystem());
    eventData_.value->position = CasterPixelCentre();
}

void VRUISystem::EnsureCameraCaster() {
    // A live caster is kept, so every hand change can call this.
    if (cameraCaster_->Get()) return;
    GameObject* holder = GameObject::Create("CameraCaster");
    auto* camera = holder->AddComponent<Camera>();
    camera->stereoTargetEye = StereoTargetEyeMask::None;
    camera->fieldOfView = 5.0f;
    camera->nearClipPlane = 0.01f;
    camera->clearFlags = CameraClearFlags::Nothing;
    // A disabled camera does not render; it only supplies the ray and serves the canvases as their
    // event camera.
    camera->SetEnabled(false);
    if (AddPhysicsRaycaster) holder->AddComponent<PhysicsRaycaster>()->eventMask = PhysicsRaycasterEventMask;
    cameraCaster_.value = camera;
    // A caster lost with the object it hung under leaves the canvases without an event camera; the
    // replacement takes its place there, or the UI would never answer again.
    if (casterMade_.value)
        for (Canvas* canvas : FindObjectsOfType<Canvas>())
            if (!canvas->worldCamera) AddCanvasToCamera(canvas, camera);
    // Still false when the first caster passes the check above, so only a replacement searches for
    // canvases left without a camera.
    casterMade_.value = true;
}

Vector2 VRUISystem::CasterPixelCentre() const {
    const Camera* camera = cameraCaster_->Get();
    if (!camera) return Vector2(0.0f);
    // The halves are whole pixels: a width of 1001 gives 500.
    return Vector2(static_cast<float>(camera->PixelWidth() / 2),
                   static_cast<float>(camera->PixelHeight() / 2));
}

void VRUISystem::UpdateControllerHand(ControllerHand hand) {
    EnsureCameraCaster();
    Transform* pointer = nullptr;
    if (hand == ControllerHand::Right)
        pointer = RightPointerTransform.Get();
    else if (hand == ControllerHand::Left)
        pointer = LeftPointerTransform.Get();
    // With no transform stored for the hand, the caster stays where it is.
    if (!pointer) return;
    Transform& caster = cameraCaster_->Get()->transform();
    // Parent first, then reset the local pose: the ray then starts at the pointer's origin and
    // runs along its forward axis.
    caster.SetParent(pointer);
    caster.SetLocalPosition(Vector3(0.0f));
    caster.SetLocalRotation(Quat::Identity());
}

void VRUISystem::AssignCameraToAllCanvases(Camera* camera) {
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) AddCanvasToCamera(canvas, camera);
}

void VRUISystem::AddCanvasToCamera(Canvas* canvas, Camera* camera) {
    // Covers an object without a canvas as well as a caster that no longer exists.
    if (!canvas || !camera) return;
    canvas->worldCamera = camera;
}

void VRUISystem::AddCanvas(Canvas* canvas) {
    AddCanvasToCamera(canvas, cameraCaster_->Get());
}

bool VRUISystem::CameraCasterReady() const {
    const Camera* camera = cameraCaster_->Get();
    // A missing camera counts as ready here; DoProcess tests for it separately.
    return !camera || camera->gameObject().ActiveInHierarchy();
}

void VRUISystem::DoProcess() {
    PointerEventData* data = EventData();
    if (!data || !CameraCasterReady()) return;
    // Destroyed with the object it hung under: nothing to cast from until a hand takes the ray again.
    if (!cameraCaster_->Get()) return;

    // Worked out anew each frame, so a change in the camera's pixel size is followed.
    data->position = CasterPixelCentre();
    EventSystem* system = eventSystem();
    if (system) system->RaycastAll(*data, raycastResultCache);
    data->pointerCurrentRaycast = FindFirstRaycast(raycastResultCache);
    // Emptied every frame, so that a frame without an event system finds no hit instead of an old
    // one.
    raycastResultCache.clear();

    HandlePointerExitAndEnter(*data, data->pointerCurrentRaycast.gameObject.Get());
    // The drag goes to the object an earlier frame's press stored, so it is sent before this
    // frame's press or release can replace it.
    ExecuteEvents::Execute<IDragHandler>(data->pointerDrag.Get(), *data);
    if (RightThumbstickScroll) RaiseScroll();

    uiPressed_.value = InputReady();
    // Input held for three frames and then let go runs PressDown, Press, Press, Release. Release
    // runs on every frame without input, not only the first.
    if (uiPressed_.value && uiPressedLastFrame_.value)
        Press();
    else if (uiPressed_.value)
        PressDown();
    else
        Release();
    // Updated last, because the choice above needs the previous frame's value.
    uiPressedLastFrame_.value = uiPressed_.value;
}

void VRUISystem::RaiseScroll() {
    PointerEventData& data = *EventData();
    data.scrollDelta = InputBridge::Instance()->RightThumbstickAxis;
    const Vector2 d = data.scrollDelta;
    // Only a stick at practically zero is skipped. An axis of (0, 0.01) has a squared length of
    // 0.0001 and still scrolls.
    if (d.x * d.x + d.y * d.y < 8.0f * std::numeric_limits<float>::denorm_min()) return;
    ExecuteEvents::Execute<IScrollHandler>(HandlerOf<IScrollHandler>(data.pointerCurrentRaycast), data);
}

bool VRUISystem::InputReady() const {
    if (!CameraCasterReady()) return false;
    // The action has to read exactly 1, so an analog value of 0.5 does not press. Otherwise one
    // active binding from the list below is enough.
    if (const InputAction action = UIInputAction.Action(); action && action.ReadValue<float>() == 1.0f)
        return true;
    InputBridge* bridge = InputBridge::Instance();
    for (ControllerBinding binding : ControllerInput)
        if (bridge->GetControllerBindingValue(binding)) return true;
    return false;
}

void VRUISystem::PressDown() {
    PressUnderPointer();
}

// A held press is handled as a new one every frame, so the press follows the pointer.
void VRUISystem::Press() {
    PressUnderPointer();
}

void VRUISystem::PressUnderPointer() {
    PointerEventData& data = *EventData();
    // Copied before the handler lookups, since both the press and the drag target are taken from
    // this hit.
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    SetPressingObject(HandlerOf<IPointerClickHandler>(data.pointerPressRaycast));
    ExecuteEvents::Execute<IPointerDownHandler>(data.pointerPress.Get(), data);
    SetDraggingObject(HandlerOf<IDragHandler>(data.pointerPressRaycast));
    ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.Get(), data);
}

void VRUISystem::Release() {
    PointerEventData& data = *EventData();
    SetReleasingObject(HandlerOf<IPointerClickHandler>(data.pointerCurrentRaycast));
    // The press object is the one from the last held frame. If the pointer slid from A to B while
    // held, the press is already B, and letting go over B clicks B.
    if (data.pointerPress.Get() == ReleasingObject.Get())
        ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress.Get(), data);
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data);
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data);
    // Comes last because the up and end-drag events above still need the stored objects.
    ClearAll();
}

void VRUISystem::SetPressingObject(GameObject* pressing) {
    // The record and the module's own field change together; without a record, the field is still
    // set.
    if (PointerEventData* data = EventData()) data->pointerPress = pressing;
    PressingObject = pressing;
}

void VRUISystem::SetDraggingObject(GameObject* dragging) {
    if (PointerEventData* data = EventData()) data->pointerDrag = dragging;
    DraggingObject = dragging;
}

void VRUISystem::SetReleasingObject(GameObject* releasing) {
    ReleasingObject = releasing;
}

void VRUISystem::ClearAll() {
    // ReleasingObject keeps its value here; the next Release overwrites it before comparing.
    SetPressingObject(nullptr);
    SetDraggingObject(nullptr);
}

}  // namespace Tarn
