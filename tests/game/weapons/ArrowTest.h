#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/math/Quat.h"
#include "game/damage/Damageable.h"
#include "game/weapons/Arrow.h"
#include "scenes/weapons/BowTemplates.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {

// A world with the rig's input, one physics step per frame and the "Arrow2" template, for arrows and
// bows.
class ArrowTest : public GrabTest {
protected:
    enum class Body { None, Dynamic, Kinematic };

    ArrowTest() { arrowTemplate = weapons::MakeArrowTemplate(); }

    // A copy of "Arrow2" at rest, its tail at `at`, its nose along `forward`.
    Tarn::Arrow* NewArrow(const Vector3& at, const Vector3& forward = Vector3(0, 0, 1)) {
        GameObject* copy = Instantiate(*arrowTemplate, at, Quat::LookRotation(forward));
        copy->GetComponent<Rigidbody>()->useGravity = false;
        return copy->GetComponent<Tarn::Arrow>();
    }
    // A box to strike: a collider of the given scale, maybe static, maybe with a body of its own.
    GameObject* Target(const std::string& name, const Vector3& at, const Vector3& scale = Vector3(1.0f),
                       Body body = Body::None, bool isStatic = false) {
        GameObject* g = Make(name);
        g->transform().SetPosition(at);
        g->transform().SetLocalScale(scale);
        g->isStatic = isStatic;
        g->AddComponent<BoxCollider>();
        if (body != Body::None) {
            auto* rb = g->AddComponent<Rigidbody>();
            rb->useGravity = false;
            rb->isKinematic = body == Body::Kinematic;
        }
        return g;
    }
    Tarn::Damageable* Health(GameObject& g, float health) {
        auto* d = g.AddComponent<Tarn::Damageable>();
        d->Health = health;
        d->DestroyOnDeath = false;
        return d;
    }
    // Steps frames until the arrow lands (or the time runs out); true when it landed.
    bool StepUntilLanded(const Tarn::Arrow& arrow, float maxSeconds = 1.0f) {
        for (float t = 0; t < maxSeconds && arrow.Flying; t += kFrame) Step();
        return !arrow.Flying;
    }
    static bool Sounding(const Tarn::Arrow& arrow) { return arrow.GetComponent<AudioSource>()->IsPlaying(); }

    GameObject* arrowTemplate = nullptr;
};

}  // namespace tarn::test
