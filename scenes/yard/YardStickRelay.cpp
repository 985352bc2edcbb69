/*
 * Turns stick events into steering and motor input, using the held state of the previous call to
 * spot the release.
 */
#include "scenes/yard/YardStickRelay.h"

#include "game/grab/Grabbable.h"
#include "game/props/VehicleController.h"

using namespace engine;

TARN_REGISTER_COMPONENT(YardStickRelay);

void YardStickRelay::OnStick(Vector2 vector) {
    const bool held = Stick && Stick->BeingHeld;
    // Unheld on both this call and the last means nothing is sent; the first unheld call after a
    // hold falls through and sends zero.
    if (!Car || (!held && !*wasHeld_)) {
        *wasHeld_ = held;
        return;
    }
    *wasHeld_ = held;
    const Vector2 v = held ? vector : Vector2(0.0f);
    Car->SetSteeringAngle(v);
    Car->SetMotorTorqueInput(v);
}
