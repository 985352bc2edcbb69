/*
 * Splits a grab point valid for both hands into a right-hand original and a left-hand copy beside
 * it, mirrored by a sign flag for each axis.
 */
#include "game/grab/GrabPoint.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(GrabPoint);

GrabPoint* GrabPoint::SetupMirroredGrabPoint() {
    if (!InvertLeftHand || !LeftHandIsValid || !RightHandIsValid) return nullptr;
    LeftHandIsValid = false;
    InvertLeftHand = false;

    // Copied after the flags changed, so the copy never mirrors again.
    Transform* parent = transform().Parent();
    GameObject* copy = Instantiate(gameObject(), parent, /*worldPositionStays=*/false);
    auto* mirrored = copy->GetComponent<GrabPoint>();
    mirrored->LeftHandIsValid = true;
    mirrored->RightHandIsValid = false;

    const Vector3 p = transform().LocalPosition();
    const Vector3 e = transform().LocalEulerAngles();
    // With the default flags a point at (0.1, 0, 0.2) turned by (10, 20, 30) gives a copy at
    // (-0.1, 0, 0.2) turned by (10, -20, -30).
    copy->transform().SetLocalPosition(Vector3(InvertLeftPositionX ? -p.x : p.x,
                                               InvertLeftPositionY ? -p.y : p.y,
                                               InvertLeftPositionZ ? -p.z : p.z));
    copy->transform().SetLocalEulerAngles(
        Vector3(InvertLeftEulerX ? -e.x : e.x, InvertLeftEulerY ? -e.y : e.y, InvertLeftEulerZ ? -e.z : e.z));
    return mirrored;
}

}  // namespace Tarn
