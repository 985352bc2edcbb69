/*
 * Counts the fingertip colliders inside the key's trigger and runs either the pressed or the
 * released step each frame from that count. The pressed step clicks whenever readyToClick is set;
 * the released step sets it again for the next touch. Awake records the collider's rest depth,
 * which both steps use as their reference.
 */
#include "game/ui/UIButtonCollider.h"

#include "game/ui/UITrigger.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(UIButtonCollider);

void UIButtonCollider::Awake() {
    Run& r = run_.value;
    r.uiButton = GetComponentInParent<Button>();
    r.keyCollider = GetComponent<BoxCollider>();
    if (BoxCollider* box = r.keyCollider.Get()) r.initialColliderZ = box->center.z;
}

bool UIButtonCollider::IsFinger(const Collider& other) {
    return other.gameObject().GetComponent<UITrigger>() != nullptr;
}

void UIButtonCollider::OnTriggerEnter(Collider& other) {
    // A count rather than a flag: with two fingertips inside, one leaving keeps the key pressed.
    if (IsFinger(other)) ++run_->fingersInside;
}

void UIButtonCollider::OnTriggerExit(Collider& other) {
    if (IsFinger(other)) --run_->fingersInside;
}

void UIButtonCollider::Update() {
    if (run_->fingersInside >= 1)
        WhilePressed();
    else
        WhileReleased();
}

void UIButtonCollider::WhilePressed() {
    Run& r = run_.value;
    // The collider centre moves against the visual by the same amount, to offset the visual's
    // travel.
    if (AnimateKey) Travel(PressedInZValue, r.initialColliderZ - PressedInZValue);
    if (CanBeHeldDown && !r.readyToClick) {
        // With the defaults, a finger entering at 0 s clicks at once, again no earlier than 0.5 s,
        // then at least 0.1 s apart.
        const float delay = r.holdClickCount == 1 ? InitialHoldDownDelay : HoldDownDelay;
        if (Time::GameTime() - r.lastClickTime >= delay) r.readyToClick = true;
    }
    if (!r.readyToClick) return;
    // Straight to the listeners: a key clicks even while its button is not interactable.
    if (Button* button = r.uiButton.Get()) button->onClick.Invoke();
    ++r.holdClickCount;
    r.lastClickTime = Time::GameTime();
    r.readyToClick = false;
}

void UIButtonCollider::WhileReleased() {
    Run& r = run_.value;
    if (AnimateKey) Travel(0.0f, r.initialColliderZ);
    r.holdClickCount = 0;
    r.readyToClick = true;
}

void UIButtonCollider::Travel(float visualZ, float colliderZ) {
    // Without a visual above it the key has nothing to move.
    Transform* visual = transform().Parent();
    if (!visual) return;
    // The clamp prevents overshoot: speed 15 and a 0.1 s frame give 1.5, taken as 1, which lands
    // on the target.
    const float t = Mathf::Clamp01(Time::DeltaTime() * PressInSpeed);
    auto toward = [t](float value, float target) { return value + (target - value) * t; };
    Vector3 p = visual->LocalPosition();
    p.z = toward(p.z, visualZ);
    visual->SetLocalPosition(p);
    if (BoxCollider* box = run_->keyCollider.Get()) box->center.z = toward(box->center.z, colliderZ);
}

}  // namespace Tarn
