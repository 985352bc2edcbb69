/*
 * Gives physics tests a fixture that builds boxes, a floor and a cube mesh and advances the world
 * in fixed 0.02 s frames, together with a behaviour that records the callbacks its object
 * receives. A test usually builds its scene, calls Steps(), and then reads poses, queries or the
 * recorded events. Objects made here take effect in the simulation through those steps or through
 * the queries that follow.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

// Writes every physics callback it receives as "Kind:otherName".
class ContactLog : public Behaviour {
public:
    std::vector<std::string> events;
    // Filled by the three collision callbacks but not by the trigger ones, so its indices do not
    // line up with events once triggers are involved.
    std::vector<Collision> collisions;
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(Collider& o) override { events.push_back("TriggerEnter:" + o.gameObject().name); }
    void OnTriggerStay(Collider& o) override { events.push_back("TriggerStay:" + o.gameObject().name); }
    void OnTriggerExit(Collider& o) override { events.push_back("TriggerExit:" + o.gameObject().name); }
    int Count(const std::string& e) const {
        int n = 0;
        for (const auto& s : events) n += s == e ? 1 : 0;
        return n;
    }
    // The events with repeats of the same one folded: "A,B,B,B,C" reads "A,B,C".
    std::string Sequence() const {
        // Compares each event with the one just before it, so "A,B,A" stays as it is. No events
        // give an empty string.
        std::string out, last;
        for (const auto& s : events)
            if (s != last) {
                out += (out.empty() ? "" : ",") + s;
                last = s;
            }
        return out;
    }

private:
    void Add(const std::string& kind, const Collision& c) {
        events.push_back(kind + ":" + c.collider->gameObject().name);
        collisions.push_back(c);
    }
};

class PhysicsTest : public WorldTest {
protected:
    static constexpr float kStep = 0.02f;

    // pos is the centre of the box. Without a body it is a static collider; with one it is dynamic
    // until the test makes it kinematic.
    GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size, bool body) {
        GameObject* g = Make(name);
        g->transform().SetPosition(pos);
        g->AddComponent<BoxCollider>()->size = size;
        if (body) g->AddComponent<Rigidbody>();
        return g;
    }
    // A 1 m cube of twelve triangles around its origin.
    static std::shared_ptr<PhysicsMesh> CubeMesh() {
        auto cube = std::make_shared<PhysicsMesh>();
        // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 is (0.5, -0.5,
        // 0.5). The triangles below rely on this numbering and wind so that their normals point
        // outwards.
        for (int i = 0; i < 8; ++i)
            cube->vertices.push_back(
                Vector3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
        cube->indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                         2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
        return cube;
    }
    // Centred at y = -0.5 and 1 m thick, so its top is at y = 0.
    GameObject* Floor() { return Box("Floor", Vector3(0, -0.5f, 0), Vector3(40, 1, 40), false); }
    // Runs whole physics steps at the default step length, one frame each.
    void Steps(int n) { world->StepFrames(n, kStep); }
};

}  // namespace tarn::test
