/*
 * Turns a loose bullet touching the trigger into one more round in a gun, a magazine or both,
 * whichever is linked. The trigger callback filters by component and name, then each insert method
 * checks for room, destroys the bullet object and raises the target's count.
 */
#include "game/weapons/BulletInsert.h"

#include "engine/core/Debug.h"
#include "game/grab/Grabbable.h"
#include "game/util/VRUtils.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/RaycastWeapon.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(BulletInsert);

void BulletInsert::OnTriggerEnter(Collider& other) {
    auto* bullet = other.GetComponent<Grabbable>();
    if (!bullet) return;
    // A round already taken in goes at the end of the frame; its other colliders must not load it again.
    if (bullet->gameObject().IsMarkedForDestroy()) return;
    // This is a substring match, so "Bullet" also accepts a copy named "Bullet(Clone)".
    if (bullet->gameObject().name.find(AcceptBulletName) == std::string::npos) return;
    if (Weapon) DoInternalWeaponInsert(bullet);
    if (magazine) DoMagazineInsert(bullet);
}

void BulletInsert::Consume(Grabbable& bullet) {
    // The hand has to let go before the object is destroyed, or it would go on holding something
    // that is about to vanish.
    bullet.DropItem(/*resetVelocity=*/false, /*resetParent=*/true);
    bullet.transform().SetParent(nullptr, /*worldPositionStays=*/true);
    Destroy(&bullet.gameObject());
}

void BulletInsert::PlayInsertSound() {
    if (InsertSound) VRUtils::Instance()->PlaySpatialClipAt(InsertSound, transform().Position(), 1.0f, 0.5f);
}

bool BulletInsert::DoMagazineInsert(Grabbable* bullet) {
    if (!magazine || !bullet) return false;
    // Room is checked before Consume, so a full magazine leaves the bullet in the hand.
    if (magazine->CurrentBulletCount >= magazine->MaxBulletCount) {
        Debug::Log("Weapon ammo is full");
        return false;
    }
    Consume(*bullet);
    magazine->AddBullet();
    PlayInsertSound();
    return true;
}

bool BulletInsert::DoInternalWeaponInsert(Grabbable* bullet) {
    if (!Weapon || !bullet) return false;
    if (Weapon->ReloadMethod == ReloadType::InternalAmmo &&
        Weapon->MaxInternalAmmo <= Weapon->GetBulletCount()) {
        Debug::Log("Weapon ammo is full");
        return false;
    }
    Consume(*bullet);
    if (Weapon->ReloadMethod == ReloadType::InternalAmmo) {
        Weapon->InternalAmmo += 1;
    } else if (Weapon->ReloadMethod == ReloadType::ManualClip) {
        // ManualClip has no number to raise here: the new child carrying a Bullet is itself the
        // round.
        GameObject* round = GameObject::Create("GameObject", &Weapon->transform());
        round->AddComponent<Bullet>();
    }
    PlayInsertSound();
    return true;
}

}  // namespace Tarn
