#pragma once

#include <string>
#include <vector>

#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/grab/Grabbable.h"
#include "game/grab/GrabbableEvents.h"
#include "game/grab/GrabbablesInTrigger.h"
#include "game/grab/Grabber.h"
#include "game/grab/VelocityTracker.h"
#include "game/input/InputBridge.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

// Writes every grab callback it receives into a shared journal, prefixed with its own label.
class GrabJournal : public Tarn::GrabbableEvents {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;

    void OnGrab(Tarn::Grabber* grabber) override;
    void OnRelease() override { Note("OnRelease"); }
    void OnBecomesClosestGrabbable(Tarn::ControllerHand hand) override;
    void OnBecomesClosestGrabbable(Tarn::Grabber* grabber) override;
    void OnNoLongerClosestGrabbable(Tarn::ControllerHand hand) override;
    void OnNoLongerClosestGrabbable(Tarn::Grabber* grabber) override;
    void OnBecomesClosestRemoteGrabbable(Tarn::ControllerHand hand) override;
    void OnBecomesClosestRemoteGrabbable(Tarn::Grabber* grabber) override;
    void OnNoLongerClosestRemoteGrabbable(Tarn::ControllerHand hand) override;
    void OnNoLongerClosestRemoteGrabbable(Tarn::Grabber* grabber) override;
    void OnGrip(float value) override;
    void OnTrigger(float value) override;
    void OnTriggerDown() override { Note("OnTriggerDown"); }
    void OnTriggerUp() override { Note("OnTriggerUp"); }
    void OnButton1() override { Note("OnButton1"); }
    void OnButton1Down() override { Note("OnButton1Down"); }
    void OnButton1Up() override { Note("OnButton1Up"); }
    void OnButton2() override { Note("OnButton2"); }
    void OnButton2Down() override { Note("OnButton2Down"); }
    void OnButton2Up() override { Note("OnButton2Up"); }
    void OnSnapZoneEnter() override { Note("OnSnapZoneEnter"); }
    void OnSnapZoneExit() override { Note("OnSnapZoneExit"); }

    void Note(const std::string& what);
};

// A world with a simulated rig of two controllers and the input bridge reading it, as a scene has.
class GrabTest : public WorldTest {
protected:
    GrabTest();

    // Sets a controller feature; the bridge sees it in the next frame.
    template <class T>
    void Set(bool right, InputFeatureUsage<T> usage, T value) {
        SimulatedXR::SetFeature(right ? rig.right : rig.left, usage, value);
    }
    void Grip(bool right, float value) { Set(right, CommonUsages::grip, value); }
    void Trigger(bool right, float value) { Set(right, CommonUsages::trigger, value); }

    GrabJournal* Journal(GameObject& on, const std::string& label = "");

    // A hand as the rig builds one: a "TrackingSpace" at the origin, the controller's anchor following
    // the simulated controller, and below it the grabber object with a kinematic body, a trigger
    // sphere, the candidate finder, the grabber and its tracker. `settings` runs before the creation
    // steps, as a scene's fields would.
    Tarn::Grabber* Hand(bool right, const std::function<void(Tarn::Grabber&)>& settings = {},
                        float radius = 0.1f);
    // Both hands, the right at (0, 1, 0) and the left `leftX` to its side, gripping, and started.
    void TwoGrippingHands(float leftX);
    // Moves the controller; the hand follows in the next frame's physics steps.
    void Pose(bool right, const Vector3& position, const Vector3& euler = Vector3(0.0f));

    // A 10 cm box with a body (no gravity unless asked) and a Grabbable set up by `settings`.
    Tarn::Grabbable* Cube(const std::string& name, const Vector3& position,
                          const std::function<void(Tarn::Grabbable&)>& settings = {}, bool gravity = false);
    GameObject* Wall(const std::string& name, const Vector3& center, const Vector3& size);

    Tarn::InputBridge* bridge = nullptr;
    Tarn::Grabber* right = nullptr;
    Tarn::Grabber* left = nullptr;
    std::vector<std::string> journal;
};

}  // namespace tarn::test
