#include "game/grab/Grabbable.h"

#include "engine/math/Math.h"
#include "game/grab/GrabPoint.h"
#include "game/grab/Grabber.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Grabbable);

Transform* Grabbable::GetClosestGrabPoint(Grabber* grabber) {
    if (grabber->HandSide == ControllerHand::Left && !didParentInvertedGrabPoints_.value)
        SetupInvertedGrabPoints();
    if (GrabPoints.empty()) return nullptr;

    Transform* result = nullptr;
    float bestDistance = 9999.0f;
    float bestAngle = 360.0f;
    const Transform& hand = grabber->transform();
    for (const Ref<Transform>& entry : GrabPoints) {
        Transform* point = entry.Get();
        if (!point) continue;
        const float d = Vec3::Distance(point->Position(), hand.Position());
        // An equal distance still competes: on a full tie the later entry wins.
        if (d > bestDistance) continue;
        const GrabPoint* g = point->gameObject().GetComponent<GrabPoint>();
        if (!g) {
            result = point;
            bestDistance = d;
            continue;
        }
        if (grabber->HandSide == ControllerHand::Right && !g->RightHandIsValid) continue;
        if (grabber->HandSide == ControllerHand::Left && !g->LeftHandIsValid) continue;
        const float angle = Quat::Angle(hand.Rotation(), point->Rotation());
        if (angle > g->MaxDegreeDifferenceAllowed) continue;
        if (angle <= bestAngle || g->MaxDegreeDifferenceAllowed == 360.0f) {
            result = point;
            bestDistance = d;
            bestAngle = angle;
        }
    }
    return result;
}

void Grabbable::SetupInvertedGrabPoints() {
    // Copies appended meanwhile are not visited.
    const std::vector<Ref<Transform>> sources = GrabPoints;
    for (const Ref<Transform>& entry : sources) {
        if (!entry) continue;
        GrabPoint* g = entry->gameObject().GetComponent<GrabPoint>();
        if (!g || !g->InvertLeftHand || !g->LeftHandIsValid || !g->RightHandIsValid) continue;
        if (GrabPoint* mirrored = g->SetupMirroredGrabPoint()) GrabPoints.push_back(&mirrored->transform());
    }
    didParentInvertedGrabPoints_.value = true;
}

}  // namespace Tarn
