#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace Tarn {

class Grabbable;
class Magazine;
class RaycastWeapon;

// A trigger zone on a magazine or a gun that takes loose bullets out of the hand and loads them.
class BulletInsert : public engine::Behaviour {
public:
    engine::Ref<RaycastWeapon> Weapon;
    engine::Ref<Magazine> magazine;
    std::string AcceptBulletName = "Bullet";
    std::shared_ptr<engine::AudioClip> InsertSound;

    // True when the bullet went in, false when there was no room.
    bool DoMagazineInsert(Grabbable* bullet);
    bool DoInternalWeaponInsert(Grabbable* bullet);

    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Consume(Grabbable& bullet);
    void PlayInsertSound();
};

}  // namespace Tarn
