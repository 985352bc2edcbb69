/*
 * Turns trigger contacts of hands into state on the parent bow. Entering names the closest hand,
 * allows a new arrow if that hand is empty, and hands over an arrow it already holds; leaving
 * takes the first two back.
 */
#include "game/weapons/ArrowGrabArea.h"

#include "engine/physics/Collider.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/weapons/Arrow.h"
#include "game/weapons/Bow.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(ArrowGrabArea);

void ArrowGrabArea::Start() {
    if (Transform* parent = transform().Parent()) bow = parent->GetComponent<Bow>();
}

void ArrowGrabArea::OnTriggerEnter(Collider& other) {
    auto* grabber = other.GetComponent<Grabber>();
    if (!grabber || !bow) return;
    // Must be set before GrabArrow, which takes its hand from here.
    bow->ClosestGrabber = grabber;
    if (!grabber->HoldingItem()) bow->CanGrabArrow = true;
    if (Grabbable* held = grabber->HeldGrabbable.Get())
        if (auto* arrow = held->GetComponent<Arrow>(); arrow && !bow->GrabbedArrow) bow->GrabArrow(arrow);
}

void ArrowGrabArea::OnTriggerExit(Collider& other) {
    auto* grabber = other.GetComponent<Grabber>();
    // If the right hand enters after the left, the left one's exit changes nothing.
    if (!grabber || !bow || bow->ClosestGrabber.Get() != grabber) return;
    bow->ClosestGrabber = nullptr;
    bow->CanGrabArrow = false;
}

}  // namespace Tarn
