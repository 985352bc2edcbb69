// The UI room: a panel of controls and a floating keyboard, pointed at with the right controller's ray
// and typed on with the ray or the right fingertip.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/xr/SimulatedXR.h"
#include "game/input/InputBridge.h"
#include "game/ui/PointerEvents.h"
#include "game/ui/UIButtonCollider.h"
#include "game/ui/UITrigger.h"
#include "game/ui/VRCanvas.h"
#include "game/ui/VRKeyboard.h"
#include "game/ui/VRKeyboardKey.h"
#include "game/ui/VRTextInput.h"
#include "game/ui/VRUISystem.h"
#include "game/util/VRUtils.h"
#include "scenes/rig/PlayerRigBuilder.h"
#include "scenes/uiroom/UIRoomLogger.h"

using namespace engine;

namespace {

// Canvas units are millimetres.
constexpr float kUnit = 0.001f;

// Creates a child object with a rectangle and one component of type T, and returns that component.
// Position and size are in the parent's units, which are millimetres beneath a canvas from
// MakeCanvas.
template <class T = Image>
T* Element(const std::string& name, Transform& parent, const Vector2& at, const Vector2& size) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform().SetLocalPosition(Vector3(at, 0.0f));
    RectTransform::Ensure(*go).sizeDelta = size;
    return go->AddComponent<T>();
}

Text* Label(Transform& parent, const std::string& text, const Vector2& size) {
    Text* label = Element<Text>("Label", parent, Vector2(0.0f), size);
    label->text = text;
    label->alignment = TextAnchor::MiddleCenter;
    label->fontSize = 40;
    // The label lies over its control, so it is left out of ray hits and the pointer meets the
    // control's own graphic.
    label->raycastTarget = false;
    return label;
}

// Builds a world canvas with a dark background, ready for controls to be added as children. The
// size is given in canvas units, the position in metres.
Canvas* MakeCanvas(const std::string& name, const Vector3& at, const Vector2& size) {
    GameObject* go = GameObject::Create(name);
    go->layer = 5;  // "UI"
    go->transform().SetPosition(at);
    // With this scale a 1200 by 800 canvas measures 1.2 by 0.8 m in the world.
    go->transform().SetLocalScale(Vector3(kUnit));
    auto* canvas = go->AddComponent<Canvas>();
    RectTransform::Ensure(*go).sizeDelta = size;
    go->AddComponent<GraphicRaycaster>();
    go->AddComponent<Tarn::VRCanvas>();
    // Made before the canvas is returned, so it comes ahead of the callers' controls among the
    // children.
    Element<Image>("Background", go->transform(), Vector2(0.0f), size)->color =
        Color(0.1f, 0.1f, 0.15f, 0.9f);
    return canvas;
}

// Every pointer event of the control goes to the logger under the control's name.
Tarn::PointerEvents* LogPointer(GameObject& control, UIRoomLogger& logger) {
    auto* events = control.AddComponent<Tarn::PointerEvents>();
    // Copied into each handler below, because the handlers live on after this function returns.
    // The event words can stay plain pointers, since string literals last as long as the program.
    const std::string name = control.name;
    auto wire = [&](Tarn::PointerEventDataEvent& e, const char* what) {
        e.AddPersistentCall(&logger, [what, name](Object* o, PointerEventData&) {
            // The cast relies on the object passed in being the logger registered as the target
            // just above.
            static_cast<UIRoomLogger*>(o)->Pointer(what, name);
        });
    };
    wire(events->OnPointerEnterEvent, "Enter");
    wire(events->OnPointerExitEvent, "Exit");
    wire(events->OnPointerDownEvent, "Down");
    wire(events->OnPointerUpEvent, "Up");
    wire(events->OnPointerClickEvent, "Click");
    return events;
}

// Builds a labelled button that logs its pointer events and returns it, so the caller can add an
// action of its own: "Done" gets one, "Hello" only logs.
Button* MakeButton(const std::string& name, Transform& parent, const Vector2& at, UIRoomLogger& logger) {
    Image* image = Element<Image>(name, parent, at, Vector2(240, 90));
    // The logger hears a click before the button acts on it.
    LogPointer(image->gameObject(), logger);
    auto* button = image->gameObject().AddComponent<Button>();
    Label(image->transform(), name, Vector2(240, 90));
    return button;
}

Toggle* MakeToggle(Transform& parent, const Vector2& at, UIRoomLogger& logger) {
    Image* box = Element<Image>("Toggle", parent, at, Vector2(90, 90));
    LogPointer(box->gameObject(), logger);
    auto* toggle = box->gameObject().AddComponent<Toggle>();
    Image* check = Element<Image>("Checkmark", box->transform(), Vector2(0.0f), Vector2(60, 60));
    check->color = Color(0.2f, 0.9f, 0.3f, 1.0f);
    // The checkmark covers the middle 60 by 60 of the 90 by 90 box and must not take the ray from
    // it.
    check->raycastTarget = false;
    toggle->graphic = check;
    // The initial state is set silently and before the listener is attached, so building the room
    // writes no toggle line.
    toggle->SetIsOnWithoutNotify(false);
    toggle->onValueChanged.AddPersistentListener(&logger, &UIRoomLogger::ToggleChanged);
    return toggle;
}

// Assembles a slider from a bare object with track, fill and handle as children. The parent has no
// graphic of its own, so the pointer reaches the slider through the track.
Slider* MakeSlider(Transform& parent, const Vector2& at, const Vector2& size, UIRoomLogger& logger) {
    GameObject* go = GameObject::Create("Slider", &parent);
    go->transform().SetLocalPosition(Vector3(at, 0.0f));
    RectTransform::Ensure(*go).sizeDelta = size;
    LogPointer(*go, logger);
    auto* slider = go->AddComponent<Slider>();
    // As large as the slider itself, so a press anywhere along its length counts.
    Element<Image>("Track", go->transform(), Vector2(0.0f), size)->color = Color(0.3f, 0.3f, 0.3f, 1.0f);
    // Fill and handle take their rectangles from the anchors the slider sets; the track alone takes the ray.
    Image* fill = Element<Image>("Fill", go->transform(), Vector2(0.0f), Vector2(0.0f));
    fill->color = Color(0.3f, 0.6f, 1.0f, 1.0f);
    fill->raycastTarget = false;
    Image* handle = Element<Image>("Handle", go->transform(), Vector2(0.0f), Vector2(30, 20));
    handle->raycastTarget = false;
    slider->fillRect = &fill->rectTransform();
    slider->handleRect = &handle->rectTransform();
    // The range is set before the listener is added, so setting it up cannot show as a slider
    // line.
    slider->minValue = 0.0f;
    slider->maxValue = 1.0f;
    slider->onValueChanged.AddPersistentListener(&logger, &UIRoomLogger::SliderChanged);
    return slider;
}

InputField* MakeField(Transform& parent, const Vector2& at, UIRoomLogger& logger) {
    Image* box = Element<Image>("Field", parent, at, Vector2(700, 90));
    LogPointer(box->gameObject(), logger);
    auto* field = box->gameObject().AddComponent<InputField>();
    // Starts empty and is 20 units narrower than the box, which leaves a margin of 10 on each
    // side. The centring that Label applies is overridden next, so typed text begins at the left.
    Text* text = Label(box->transform(), "", Vector2(680, 90));
    text->alignment = TextAnchor::MiddleLeft;
    field->textComponent = text;
    field->onValueChanged.AddPersistentListener(&logger, &UIRoomLogger::TextChanged);
    return field;
}

// A key button with its fingertip volume on a child, sunk 1 cm while pressed.
void MakeKey(Transform& keyboard, const std::string& code, const std::string& shifted, const Vector2& at,
             float width) {
    // Every key is 80 units high; only the width varies.
    const Vector2 size(width, 80);
    Image* image = Element<Image>("Key " + code, keyboard, at, size);
    auto* button = image->gameObject().AddComponent<Button>();
    // A ray press must not take the selection (and with it the focus) from the field being typed into.
    button->navigation = Selectable::NavigationMode::None;
    Label(image->transform(), code, size);
    auto* key = image->gameObject().AddComponent<Tarn::VRKeyboardKey>();
    key->Keycode = code;
    // Letters pass their capital here, while named keys such as "shift" and "enter" pass an empty
    // string.
    key->KeycodeShift = shifted;

    GameObject* volume = GameObject::Create("Key Volume", &image->transform());
    auto* box = volume->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // The volume inherits the canvas scale, so a letter key of 80 by 80 by 20 units is 8 by 8 by 2
    // cm in the world.
    box->size = Vector3(size, 20.0f);
    auto* physical = volume->AddComponent<Tarn::UIButtonCollider>();
    physical->PressedInZValue = 10.0f;
}

// Shifts each character by the distance from 'a' to 'A', so 'q' (113) becomes 'Q' (81). The input
// must consist of the letters a to z, as the keyboard rows do; other characters would turn into
// unrelated ones.
std::string Upper(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Builds the floating keyboard, lower and nearer than the control panel, and returns it switched
// off. Three letter rows come from strings; the wider named keys are placed by hand around them.
Tarn::VRKeyboard* MakeKeyboard() {
    Canvas* canvas = MakeCanvas("Keyboard", Vector3(0.0f, 0.75f, 1.2f), Vector2(1000, 420));
    Transform& panel = canvas->transform();
    auto* keyboard = canvas->gameObject().AddComponent<Tarn::VRKeyboard>();
    const std::vector<std::string> rows = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    for (size_t r = 0; r < rows.size(); ++r) {
        // The rows sit 95 units apart, at y = 150, 55 and -40.
        const float y = 150.0f - 95.0f * static_cast<float>(r);
        // Centres a row whose keys are 90 apart: ten letters run from x = -405 to 405, nine from
        // -360 to 360 and seven from -270 to 270. With keys 80 wide, a gap of 10 remains between
        // neighbours.
        const float left = -45.0f * static_cast<float>(rows[r].size() - 1);
        for (size_t i = 0; i < rows[r].size(); ++i) {
            const std::string letter(1, rows[r][i]);
            MakeKey(panel, letter, Upper(letter), Vector2(left + 90.0f * static_cast<float>(i), y), 80);
        }
    }
    // Shares the third letter row. Its right edge is at -410 + 65 = -345, clear of the "z" key,
    // which begins at -310; backspace mirrors it on the other side.
    MakeKey(panel, "shift", "", Vector2(-410, -40), 130);
    MakeKey(panel, "backspace", "", Vector2(410, -40), 130);
    // One row step lower, at -40 - 95 = -135. Space covers x = -310 to 190 and enter 240 to 420,
    // so they stay 50 apart.
    MakeKey(panel, "space", "", Vector2(-60, -135), 500);
    MakeKey(panel, "enter", "", Vector2(330, -135), 180);
    // Switched off only after all keys are in place; the returned pointer is how the text field
    // gets hold of it.
    canvas->gameObject().SetActive(false);
    return keyboard;
}

// Sets up input, the floor, a player rig with a UI pointer, and a fingertip on the right
// controller that can press the key volumes.
void MakePlayer() {
    // A simulated headset and controllers, unless a runtime already brought its own.
    if (!InputDevices::GetDeviceAtXRNode(XRNode::Head).IsValid())
        SimulatedXR::CreateRig(DeviceFamily::OculusQuest);
    GameObject::Create("InputBridge")->AddComponent<Tarn::InputBridge>();

    GameObject* floor = GameObject::Create("Floor");
    // The box is 0.1 m thick, so lowering its centre by half of that puts the walking surface at y
    // = 0.
    floor->transform().SetPosition(Vector3(0.0f, -0.05f, 0.0f));
    floor->AddComponent<BoxCollider>()->size = Vector3(10.0f, 0.1f, 10.0f);

    Tarn::PlayerRigOptions options;
    options.uiPointer = true;
    GameObject* player = Tarn::BuildPlayerRig(options);
    // The path has to match the hierarchy BuildPlayerRig creates. Parenting the fingertip to this
    // anchor makes it move with the controller.
    Transform* hand = player->transform().Find("CameraRig/TrackingSpace/RightControllerAnchor");

    // A kinematic body: two body-less trigger volumes never report each other.
    GameObject* tip = GameObject::Create("Fingertip", hand);
    // 2 cm below and 6 cm ahead of the controller anchor, in the anchor's own axes.
    tip->transform().SetLocalPosition(Vector3(0.0f, -0.02f, 0.06f));
    auto* sphere = tip->AddComponent<SphereCollider>();
    sphere->radius = 0.01f;
    sphere->isTrigger = true;
    tip->AddComponent<Rigidbody>()->isKinematic = true;
    tip->AddComponent<Tarn::UITrigger>();
}

// Assembles the room in dependency order: input and player, the event system, the log output, the
// logger, then the controls that report to it, and last the keyboard for the text field.
void BuildUIRoom(Scene&) {
    MakePlayer();

    GameObject* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<Tarn::VRUISystem>();

    GameObject* debugPanel = GameObject::Create("Debug Panel");
    // Left of the control panel, which spans x = -0.6 to 0.6, so the log does not cover the
    // controls.
    debugPanel->transform().SetPosition(Vector3(-1.2f, 1.5f, 1.2f));
    auto* utils = GameObject::Create("VRUtils")->AddComponent<Tarn::VRUtils>();
    utils->DebugTextHolder = &debugPanel->transform();
    utils->DebugFont = "DejaVuSans";

    // Made before the controls, because each one is wired to the logger as it is built.
    auto* logger = GameObject::Create("UI Room Logger")->AddComponent<UIRoomLogger>();
    Canvas* canvas = MakeCanvas("UI Panel", Vector3(0.0f, 1.3f, 1.5f), Vector2(1200, 800));
    Transform& panel = canvas->transform();
    MakeButton("Hello", panel, Vector2(-300, 250), *logger);
    // A click first logs the pointer event and then calls Done, which writes the final state of
    // all three controls and quits.
    MakeButton("Done", panel, Vector2(300, 250), *logger)
        ->onClick.AddPersistentListener(logger, &UIRoomLogger::Done);
    // These references let Done read the controls' current values instead of remembering what
    // their events last reported.
    logger->Toggle = MakeToggle(panel, Vector2(-300, 80), *logger);
    logger->Slider = MakeSlider(panel, Vector2(0, -80), Vector2(600, 40), *logger);
    InputField* field = MakeField(panel, Vector2(0, -250), *logger);
    logger->Field = field;

    // Sits on the same object as the InputField and links it to the keyboard, which is still
    // switched off at this point.
    auto* input = field->gameObject().AddComponent<Tarn::VRTextInput>();
    input->AttachedKeyboard = MakeKeyboard();
}

}  // namespace

TARN_REGISTER_SCENE("UIRoom", 120, BuildUIRoom);
