#pragma once

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

// Worlds for the weapon tests: boxes to shoot at and counts of what the shots left behind.
class WeaponTest : public WorldTest {
protected:
    // A box collider of the given scale at the position, static or carried by a body of its own.
    GameObject* Box(const std::string& name, const Vector3& at, const Vector3& scale = Vector3(1.0f),
                    bool withBody = false, bool isStatic = false) {
        GameObject* g = Make(name);
        g->transform().SetPosition(at);
        g->transform().SetLocalScale(scale);
        g->isStatic = isStatic;
        g->AddComponent<BoxCollider>();
        if (withBody) {
            auto* body = g->AddComponent<Rigidbody>();
            body->useGravity = false;
        }
        return g;
    }
    // Objects of the loaded scenes with exactly this name, active or not.
    int CountNamed(const std::string& name) const {
        int n = 0;
        world->VisitObjectsInCreationOrder([&](const GameObject& g) {
            n += g.name == name;
            return false;
        });
        return n;
    }
    GameObject* FindNamed(const std::string& name) const {
        return world->VisitObjectsInCreationOrder([&](const GameObject& g) { return g.name == name; });
    }
};

}  // namespace tarn::test
