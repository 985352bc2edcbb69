#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace Tarn {

class MagazineSlide;
class RaycastWeapon;

// A second trigger on a gun: another magazine touching it lets the well's magazine drop out.
class MagazineEjector : public engine::Behaviour {
public:
    engine::Ref<RaycastWeapon> ParentWeapon;
    engine::Ref<MagazineSlide> magazineSlide;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Fresh<bool> warnedNoSlide;
};

}  // namespace Tarn
