/*
 * Builds the scene that grab tests run in: a simulated rig, hands that follow its controllers,
 * cubes and walls. Tests set poses and grips on the simulated controllers, then step the world so
 * the hands take them up. Journal components on objects turn callbacks into strings in the
 * fixture's one vector, so a test can compare the order of events across several objects. Those
 * components keep a pointer to that vector, so the world must be destroyed before it.
 */
#include "tests/support/GrabTest.h"

#include "engine/core/Format.h"
#include "game/grab/Grabber.h"
#include "game/input/TrackedDevice.h"

namespace tarn::test {

TARN_REGISTER_COMPONENT(GrabJournal);

namespace {
const char* HandName(Tarn::ControllerHand hand) {
    switch (hand) {
        case Tarn::ControllerHand::Left:
            return "Left";
        case Tarn::ControllerHand::Right:
            return "Right";
        default:
            return "None";
    }
}
std::string GrabberName(const Tarn::Grabber* grabber) {
    return grabber ? grabber->gameObject().name : "none";
}
}  // namespace

// With no journal attached the note is dropped. An empty label leaves out the colon too: OnRelease
// gives "OnRelease", or "a:OnRelease" under the label "a".
void GrabJournal::Note(const std::string& what) {
    if (journal) journal->push_back(label.empty() ? what : label + ":" + what);
}

void GrabJournal::OnGrab(Tarn::Grabber* grabber) {
    // The base handler runs before the note is written; the other overrides only write their note.
    GrabbableEvents::OnGrab(grabber);
    Note("OnGrab(" + GrabberName(grabber) + ")");
}
void GrabJournal::OnBecomesClosestGrabbable(Tarn::ControllerHand hand) {
    Note(std::string("OnBecomesClosestGrabbable(") + HandName(hand) + ")");
}
void GrabJournal::OnBecomesClosestGrabbable(Tarn::Grabber* grabber) {
    Note("OnBecomesClosestGrabbable(" + GrabberName(grabber) + ")");
}
void GrabJournal::OnNoLongerClosestGrabbable(Tarn::ControllerHand hand) {
    Note(std::string("OnNoLongerClosestGrabbable(") + HandName(hand) + ")");
}
void GrabJournal::OnNoLongerClosestGrabbable(Tarn::Grabber* grabber) {
    Note("OnNoLongerClosestGrabbable(" + GrabberName(grabber) + ")");
}
void GrabJournal::OnBecomesClosestRemoteGrabbable(Tarn::ControllerHand hand) {
    Note(std::string("OnBecomesClosestRemoteGrabbable(") + HandName(hand) + ")");
}
void GrabJournal::OnBecomesClosestRemoteGrabbable(Tarn::Grabber* grabber) {
    Note("OnBecomesClosestRemoteGrabbable(" + GrabberName(grabber) + ")");
}
void GrabJournal::OnNoLongerClosestRemoteGrabbable(Tarn::ControllerHand hand) {
    Note(std::string("OnNoLongerClosestRemoteGrabbable(") + HandName(hand) + ")");
}
void GrabJournal::OnNoLongerClosestRemoteGrabbable(Tarn::Grabber* grabber) {
    Note("OnNoLongerClosestRemoteGrabbable(" + GrabberName(grabber) + ")");
}
void GrabJournal::OnGrip(float value) {
    Note(Format("OnGrip({0})", value));
}
void GrabJournal::OnTrigger(float value) {
    Note(Format("OnTrigger({0})", value));
}

GrabTest::GrabTest() {
    MakeRig();
    bridge = Tarn::InputBridge::Instance();
    bridge->CheckFixedDeltaTime = false;
    // One physics step in every frame, as a 90 Hz headset runs.
    Time::SetFixedDeltaTime(kFrame);
    Step();
}

GrabJournal* GrabTest::Journal(GameObject& on, const std::string& label) {
    auto* j = on.AddComponent<GrabJournal>();
    j->journal = &journal;
    j->label = label;
    return j;
}

// Inside, right is the parameter and hides the fixture's member of that name, so the caller must
// store the returned grabber itself.
Tarn::Grabber* GrabTest::Hand(bool right, const std::function<void(Tarn::Grabber&)>& settings, float radius) {
    world->BeginBuild(world->ActiveScene());
    // The second hand finds the space made for the first, so both anchors share one parent.
    GameObject* space = GameObject::Find("TrackingSpace");
    if (!space) space = Make("TrackingSpace");
    GameObject* anchor = Make(right ? "RightControllerAnchor" : "LeftControllerAnchor", &space->transform());
    anchor->AddComponent<Tarn::TrackedDevice>()->Device =
        right ? Tarn::TrackedDeviceKind::RightController : Tarn::TrackedDeviceKind::LeftController;
    GameObject* hand = Make(right ? "RightHand" : "LeftHand", &anchor->transform());
    auto* body = hand->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* sphere = hand->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = radius;
    hand->AddComponent<Tarn::GrabbablesInTrigger>();
    auto* grabber = hand->AddComponent<Tarn::Grabber>();
    grabber->HandSide = right ? Tarn::ControllerHand::Right : Tarn::ControllerHand::Left;
    auto* tracker = hand->AddComponent<Tarn::VelocityTracker>();
    tracker->controllerHand = grabber->HandSide;
    grabber->velocityTracker = tracker;
    // Runs after the defaults above, so it can override them. The tracker has already copied
    // HandSide, so a change of side here must be made on velocityTracker too.
    if (settings) settings(*grabber);
    world->EndBuild();
    return grabber;
}

// Poses and grips are set before the single step, so that one frame covers both hands together.
// With leftX = -0.3 the left controller sits at (-0.3, 1, 0).
void GrabTest::TwoGrippingHands(float leftX) {
    Pose(true, Vector3(0.0f, 1.0f, 0.0f));
    Pose(false, Vector3(leftX, 1.0f, 0.0f));
    right = Hand(true);
    left = Hand(false);
    Grip(true, 1.0f);
    Grip(false, 1.0f);
    Step();
}

void GrabTest::Pose(bool right, const Vector3& position, const Vector3& euler) {
    SimulatedXR::SetPose(right ? rig.right : rig.left, position, Quat::Euler(euler));
}

Tarn::Grabbable* GrabTest::Cube(const std::string& name, const Vector3& position,
                                const std::function<void(Tarn::Grabbable&)>& settings, bool gravity) {
    world->BeginBuild(world->ActiveScene());
    GameObject* cube = Make(name);
    cube->transform().SetPosition(position);
    cube->AddComponent<Rigidbody>()->useGravity = gravity;
    cube->AddComponent<BoxCollider>()->size = Vector3(0.1f);
    auto* g = cube->AddComponent<Tarn::Grabbable>();
    // The body and collider are already in place, so the callback can reach them, and EndBuild has
    // not run yet.
    if (settings) settings(*g);
    world->EndBuild();
    return g;
}

// The center goes into the transform and the size into the collider, leaving the scale untouched.
// No Rigidbody is added.
GameObject* GrabTest::Wall(const std::string& name, const Vector3& center, const Vector3& size) {
    GameObject* wall = Make(name);
    wall->transform().SetPosition(center);
    wall->AddComponent<BoxCollider>()->size = size;
    return wall;
}

}  // namespace tarn::test
