/*
 * Gives the grab tests a component that writes callbacks down as text and a fixture that sets up
 * the rig and the input bridge. The overrides build a line such as "OnGrip(0.5)" and pass it to
 * Note, which adds it to the vector the component was given. Journals made by one fixture share
 * one vector, so the order of its lines is the order of the calls.
 */
#include "tests/game/grab/GrabTest.h"

#include "engine/core/Format.h"
#include "game/grab/Grabber.h"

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

void GrabJournal::Note(const std::string& what) {
    // Nothing is noted until Journal has set the vector, so calls made while the component is
    // being added are dropped. The label "a" gives "a:OnGrip(0)"; an empty label adds no colon.
    if (journal) journal->push_back(label.empty() ? what : label + ":" + what);
}

void GrabJournal::OnGrab(Tarn::Grabber* grabber) {
    // The base version stores the holder, so leaving this call out would keep holdingGrabber
    // unset.
    GrabbableEvents::OnGrab(grabber);
    Note("OnGrab(" + GrabberName(grabber) + ")");
}
void GrabJournal::OnBecomesClosestGrabbable(Tarn::ControllerHand hand) {
    Note(std::string("OnBecomesClosestGrabbable(") + HandName(hand) + ")");
}
// Prints the object's name where the other overload prints the side, so the two can be told apart:
// "(RightHand)" against "(Right)".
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
    // The rig has to exist before the bridge is looked up. The step at the end gives it one frame
    // before a test body starts.
    MakeRig();
    bridge = Tarn::InputBridge::Instance();
    bridge->CheckFixedDeltaTime = false;
    Step();
}

GrabJournal* GrabTest::Journal(GameObject& on, const std::string& label) {
    auto* j = on.AddComponent<GrabJournal>();
    j->journal = &journal;
    j->label = label;
    return j;
}

}  // namespace tarn::test
