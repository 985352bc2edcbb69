#pragma once

#include "engine/core/World.h"

namespace Tarn {

// The rounds of a magazine, shown one child graphic per round.
class Magazine : public engine::Behaviour {
public:
    int CurrentBulletCount = 10;
    int MaxBulletCount = 10;
    // Child i stands for round i: the first added and the last taken.
    engine::Ref<engine::Transform> BulletGraphicsParent;

    virtual void UpdateAllBulletGraphics();
    virtual void AddBullet();
    virtual void RemoveBullet();

    void Awake() override;

private:
    void ShowGraphic(int index, bool shown);
};

}  // namespace Tarn
