#pragma once

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace Tarn {

// A hit effect: a decal with its impact sound, stuck to what was struck when that keeps its shape.
class BulletHole : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> BulletHoleDecal;  // the effect's own transform or a child of it
    float MaxScale = 1;
    float MinScale = 0.75f;
    bool RandomYRotation = true;
    float DestroyTime = 10;

    // Called by the shooter right after creating the effect, before its first frame.
    void TryAttachTo(engine::Collider* col);

    void Start() override;

private:
    bool HasUniformScale(const engine::Transform& t) const;
    void DestroySelf();
};

}  // namespace Tarn
