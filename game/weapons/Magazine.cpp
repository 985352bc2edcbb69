/*
 * Keeps the round count between 0 and MaxBulletCount and switches the matching child graphic with
 * each change.
 */
#include "game/weapons/Magazine.h"

#include "game/weapons/Bullet.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Magazine);
TARN_REGISTER_COMPONENT(Bullet);

void Magazine::Awake() {
    UpdateAllBulletGraphics();
}

void Magazine::ShowGraphic(int index, bool shown) {
    // A magazine with fewer graphics than rounds still counts correctly.
    if (!BulletGraphicsParent || index < 0 || index >= BulletGraphicsParent->ChildCount()) return;
    BulletGraphicsParent->GetChild(index)->gameObject().SetActive(shown);
}

void Magazine::UpdateAllBulletGraphics() {
    for (int i = 0; i < MaxBulletCount; ++i) ShowGraphic(i, i < CurrentBulletCount);
}

void Magazine::AddBullet() {
    // Going from 3 to 4 rounds shows child 3.
    const int old = CurrentBulletCount;
    CurrentBulletCount = old + 1;
    ShowGraphic(old, true);
    if (CurrentBulletCount > MaxBulletCount) CurrentBulletCount = MaxBulletCount;
}

void Magazine::RemoveBullet() {
    CurrentBulletCount -= 1;
    // At 0 rounds the index is -1, which ShowGraphic ignores before the count returns to 0.
    ShowGraphic(CurrentBulletCount, false);
    if (CurrentBulletCount < 0) CurrentBulletCount = 0;
}

}  // namespace Tarn
