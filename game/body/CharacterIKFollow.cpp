/*
 * Keeps a body placed beneath a tracked head. Start detaches and scales it once, and Update then
 * moves it from the head's position, the player's heading and that scale. Position is updated on
 * each pass, while rotation waits behind a threshold tracked by `turning` and `settledRotation`.
 */
#include "game/body/CharacterIKFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/math/Math.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(CharacterIKFollow);

namespace {
constexpr float kSettledDegrees = 0.1f;

bool Usable(float height) {
    return std::isfinite(height) && height > 0.0f;
}
}  // namespace

void CharacterIKFollow::Start() {
    if (!FollowTransform)
        Debug::LogWarning("FollowTransform is not assigned. Please assign a camera or reference point.",
                          this);
    if (!PlayerTransform)
        Debug::LogWarning("PlayerTransform is not assigned. Please assign the player's reference point.",
                          this);
    // Detached before scaling, because the scale written below is local and a parent's scale would
    // multiply it.
    if (UnparentOnStart) transform().SetParent(nullptr, /*worldPositionStays=*/true);
    // Starting from the player's real heading keeps the first update from measuring a turn away
    // from identity.
    if (PlayerTransform) settledRotation = targetRotation = PlayerTransform->Rotation();
    // Scaled even without a player reference: the height alone decides the scale.
    AdjustPlayerScale();
}

void CharacterIKFollow::Update() {
    if (FollowTransform && PlayerTransform) AdjustBodyPosition();
}

void CharacterIKFollow::AdjustPlayerScale() {
    // A zero scale would make the body's transform singular and every later position NaN.
    if (!Usable(PlayerHeight) || !Usable(BaseModelHeight)) {
        Debug::LogWarning(Format("Player scale kept: height {0} over model height {1} gives no usable scale.",
                                 PlayerHeight, BaseModelHeight),
                          this);
        return;
    }
    // A 1.80 m player over a 1.65 m model gives about 1.09.
    const float factor = PlayerHeight / BaseModelHeight;
    transform().SetLocalScale(Vector3(factor));
    Debug::Log(Format("Player scale adjusted. New scale factor: {0}. Applied scale: {1}", factor,
                      transform().LocalScale()),
               this);
}

// Only stores the height; the body changes size when AdjustPlayerScale runs, which also rejects
// unusable values.
void CharacterIKFollow::UpdateBasePlayerHeight(float height) {
    PlayerHeight = height;
}

Vector3 CharacterIKFollow::HeadOffset(float headAngle) const {
    if (!(headAngle > DownLookAngle)) return PositionOffset;
    // Blends between the two offsets: with the defaults, 67.5 degrees gives t = 0.5 and an offset
    // of -0.15 along z.
    const float t = Mathf::Clamp01((headAngle - DownLookAngle) / (MaxLookAngle - DownLookAngle));
    return PositionOffset + (LookDownOffset - PositionOffset) * t;
}

void CharacterIKFollow::AdjustBodyPosition() {
    Transform& body = transform();
    const Vector3 head = FollowTransform->Position();
    const Quaternion heading = PlayerTransform->Rotation();
    const Vector3 offset = HeadOffset(Quat::Angle(FollowTransform->Rotation(), heading));
    // Model height is multiplied by the applied scale, so a 1.65 model scaled for 1.80 m hangs
    // 1.80 below the head.
    const float drop = (BaseModelHeight + YPositionOffset) * body.LocalScale().y;
    Vector3 goal = head + heading * offset - PlayerTransform->Up() * drop;
    if (UseLerp) {
        const Vector3 current = body.Position();
        // The cap prevents overshoot on long frames: at speed 20, 0.01 s covers a fifth of the
        // gap, while 0.1 s would give 2 and is held to 1.
        goal = current + (goal - current) * std::min(Time::DeltaTime() * LerpSpeed, 1.0f);
    }
    body.SetPosition(goal);

    targetRotation = heading;
    if (!turning) {
        // Measured from the last settled heading, not the last frame, so slow turns add up until
        // they reach ChangeDegrees.
        if (Quat::Angle(targetRotation, settledRotation) < ChangeDegrees) return;
        turning = true;
    }
    if (UseLerp)
        body.SetRotation(Quat::Lerp(body.Rotation(), targetRotation,
                                    std::min(Time::DeltaTime() * RotationLerpSpeed, 1.0f)));
    else
        body.SetRotation(targetRotation);
    // Once begun, a turn continues below ChangeDegrees and ends only when the body is nearly
    // aligned.
    if (Quat::Angle(body.Rotation(), targetRotation) < kSettledDegrees) {
        turning = false;
        settledRotation = targetRotation;
    }
}

}  // namespace Tarn
