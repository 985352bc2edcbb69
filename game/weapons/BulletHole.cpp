/*
 * Gives a hit effect a random size and turn, and removes it after DestroyTime. The shooter's call
 * to TryAttachTo comes before Start and settles whether the decal rides on the struck object.
 */
#include "game/weapons/BulletHole.h"

#include "engine/audio/AudioSource.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(BulletHole);

bool BulletHole::HasUniformScale(const Transform& t) const {
    const Vector3 s = t.LocalScale();
    return s.x == s.y && s.x == s.z;
}

void BulletHole::TryAttachTo(Collider* col) {
    if (!col || !BulletHoleDecal) return;
    GameObject& decal = BulletHoleDecal->gameObject();
    if (HasUniformScale(col->transform())) {
        BulletHoleDecal->SetParent(&col->transform(), /*worldPositionStays=*/true);
        // A child decal moved under the struck object no longer goes away with this effect, so it
        // needs a timer of its own.
        Destroy(&decal, DestroyTime);
    } else {
        // Under a stretched parent the decal would shear; left in place it would float off a moving object.
        Destroy(&decal, col->gameObject().isStatic ? DestroyTime : 0.1f);
    }
}

void BulletHole::Start() {
    const float factor = Random::Range(MinScale, MaxScale);
    transform().SetLocalScale(Vector3(1.0f) * factor);
    if (BulletHoleDecal && RandomYRotation) {
        const Vector3 angles = BulletHoleDecal->LocalEulerAngles();
        BulletHoleDecal->SetLocalEulerAngles(Vector3(angles.x, angles.y, Random::Range(0.0f, 90.0f)));
    }
    // The sound slows with the game: at a time scale of 0.5 it plays at half pitch.
    if (AudioSource* audio = GetComponent<AudioSource>()) audio->pitch = Time::TimeScale();
    Invoke("DestroySelf", DestroyTime, [this] { DestroySelf(); });
}

void BulletHole::DestroySelf() {
    transform().SetParent(nullptr, /*worldPositionStays=*/true);
    Destroy(&gameObject());
}

}  // namespace Tarn
