/*
 * Makes the shared parts of the setup screens: a player with a pointer, and world-space panels
 * with their widgets. Panel creates the canvas root, and the widget functions place children on it
 * through Rect, which gives each one a size before adding its graphic. DigitKeyboard is composed
 * from the same pieces and ties its keys to an input field, so the field has to exist first.
 * Positions on a panel are offsets from the parent in canvas units, while panels themselves are
 * placed in metres.
 */
#include "scenes/flow/SetupUi.h"

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/xr/SimulatedXR.h"
#include "game/input/InputBridge.h"
#include "game/ui/VRCanvas.h"
#include "game/ui/VRKeyboard.h"
#include "game/ui/VRKeyboardKey.h"
#include "game/ui/VRTextInput.h"
#include "game/ui/VRUISystem.h"
#include "scenes/rig/PlayerRigBuilder.h"

using namespace engine;

namespace Tarn::setup {

namespace {
// Scale of a panel's root: a size of 800 by 700 units becomes 0.8 by 0.7 m in the world.
constexpr float kMillimetre = 0.001f;
constexpr int kUILayer = 5;

// The object needs no separate handle: the caller gets the added component and reaches the object
// through it.
template <class T>
T* Rect(const std::string& name, Transform& parent, const Vector2& at, const Vector2& size) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform().SetLocalPosition(Vector3(at, 0.0f));
    RectTransform::Ensure(*go).sizeDelta = size;
    return go->AddComponent<T>();
}
}  // namespace

GameObject* BuildPointingPlayer() {
    // Checked before anything else is built, so the rig and InputBridge are created with a head
    // device already present, real or simulated.
    if (!InputDevices::GetDeviceAtXRNode(XRNode::Head).IsValid())
        SimulatedXR::CreateRig(DeviceFamily::OculusQuest);
    GameObject::Create("InputBridge")->AddComponent<InputBridge>();
    GameObject* floor = GameObject::Create("Floor");
    // The box is 0.1 m thick, so lowering its centre by 0.05 m puts the walking surface at y = 0.
    floor->transform().SetPosition(Vector3(0.0f, -0.05f, 0.0f));
    floor->AddComponent<BoxCollider>()->size = Vector3(10.0f, 0.1f, 10.0f);

    PlayerRigOptions options;
    options.uiPointer = true;
    GameObject* player = BuildPlayerRig(options);

    GameObject* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<VRUISystem>();
    return player;
}

Canvas* Panel(const std::string& name, const Vector3& at, const Vector2& size) {
    GameObject* go = GameObject::Create(name);
    go->layer = kUILayer;
    go->transform().SetPosition(at);
    go->transform().SetLocalScale(Vector3(kMillimetre));
    auto* canvas = go->AddComponent<Canvas>();
    RectTransform::Ensure(*go).sizeDelta = size;
    go->AddComponent<GraphicRaycaster>();
    go->AddComponent<VRCanvas>();
    // Covers the whole canvas, as it takes the same size and sits at its centre.
    Rect<Image>("Background", go->transform(), Vector2(0.0f), size)->color = Color(0.08f, 0.1f, 0.14f, 0.92f);
    return canvas;
}

Text* Label(Transform& parent, const std::string& name, const std::string& text, const Vector2& at,
            const Vector2& size, int fontSize) {
    Text* label = Rect<Text>(name, parent, at, size);
    label->text = text;
    label->alignment = TextAnchor::MiddleCenter;
    label->fontSize = fontSize;
    // Captions lie over buttons and fields; as raycast targets they could take the pointer's hit
    // in place of the graphic beneath.
    label->raycastTarget = false;
    return label;
}

Button* PushButton(Transform& parent, const std::string& name, const std::string& caption, const Vector2& at,
                   const Vector2& size) {
    Image* face = Rect<Image>(name, parent, at, size);
    face->color = Color(0.25f, 0.35f, 0.55f, 1.0f);
    auto* button = face->gameObject().AddComponent<Button>();
    // The child's name is part of the contract: callers find the caption by "Label" to change it
    // later.
    Label(face->transform(), "Label", caption, Vector2(0.0f), size);
    return button;
}

InputField* Field(Transform& parent, const std::string& name, const Vector2& at, const Vector2& size) {
    Image* box = Rect<Image>(name, parent, at, size);
    auto* field = box->gameObject().AddComponent<InputField>();
    Text* text = Label(box->transform(), "Text", "", Vector2(0.0f), size);
    // Replaces the label's colour with black for typed text; the box keeps the image's default
    // colour.
    text->color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    field->textComponent = text;
    return field;
}

VRKeyboard* DigitKeyboard(InputField& field, const Vector3& at) {
    Canvas* pad = Panel("Digit Keys", at, Vector2(420, 520));
    auto* keyboard = pad->gameObject().AddComponent<VRKeyboard>();
    const char* keys[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "backspace", "0", "enter"};
    for (int i = 0; i < 12; ++i) {
        // Three columns and four rows, 130 and 120 units apart. Key 0 is at (-130, 180) and key 11
        // at (130, -180), so the 110 by 100 keys stay inside the 420 by 520 pad.
        const Vector2 where(-130.0f + 130.0f * static_cast<float>(i % 3),
                            180.0f - 120.0f * static_cast<float>(i / 3));
        const std::string code = keys[i];
        const std::string caption = code == "backspace" ? "<" : code == "enter" ? "OK" : code;
        Button* key = PushButton(pad->transform(), "Key " + code, caption, where, Vector2(110, 100));
        // A ray press must leave the focus with the field being typed into.
        key->navigation = Selectable::NavigationMode::None;
        key->gameObject().AddComponent<VRKeyboardKey>()->Keycode = code;
    }
    // Sits on the field and not on the pad, so it stays active while the pad is hidden.
    auto* input = field.gameObject().AddComponent<VRTextInput>();
    input->AttachedKeyboard = keyboard;
    // Hidden last, once all keys are in place; the pad starts out of sight until the field calls
    // for it.
    pad->gameObject().SetActive(false);
    return keyboard;
}

}  // namespace Tarn::setup
