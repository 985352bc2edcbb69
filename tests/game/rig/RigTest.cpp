/*
 * Keeps a world and an input bridge for each test and builds boxes, floors and the player rig into
 * that world, so a test can write input and read back what the rig did. FreshWorld starts over for
 * the next table case, and the rig must then be built again because the old one belonged to the
 * old world. UseSimulatedRig has to come before Rig, which reads the tracking flag while building.
 */
#include "tests/game/rig/RigTest.h"

#include "engine/physics/MeshCollider.h"

namespace tarn::test {

RigTest::RigTest() {
    FreshBridge();
}

void RigTest::FreshWorld() {
    tracked_ = false;
    // Ends the old world before the next one is constructed; a plain assignment would have both
    // alive for a moment.
    world.reset();
    world = std::make_unique<World>();
    Random::InitState(20261230);
    FreshBridge();
}

void RigTest::FreshBridge() {
    bridge = Tarn::InputBridge::Instance();
    // No source: the bridge keeps whatever the test writes.
    bridge->InputSource = Tarn::InputSourceKind::None;
    bridge->HMDActive = true;
    bridge->CheckFixedDeltaTime = false;
}

GameObject* RigTest::Box(const std::string& name, const Vector3& center, const Vector3& size) {
    GameObject* box = Make(name);
    box->transform().SetPosition(center);
    box->AddComponent<BoxCollider>()->size = size;
    return box;
}

GameObject* RigTest::Floor(float top, float thickness) {
    return Box("Floor", Vector3(0.0f, top - thickness / 2.0f, 0.0f), Vector3(40.0f, thickness, 40.0f));
}

GameObject* RigTest::MeshFloor() {
    GameObject* floor = Make("MeshFloor");
    auto mesh = std::make_shared<PhysicsMesh>();
    mesh->vertices = {
        {-20.0f, 0.0f, -20.0f}, {20.0f, 0.0f, -20.0f}, {20.0f, 0.0f, 20.0f}, {-20.0f, 0.0f, 20.0f}};
    // Both triangles wind so that their cross product points up: for 0, 2, 1 it is (0, 1600, 0).
    mesh->indices = {0, 2, 1, 0, 3, 2};
    floor->AddComponent<MeshCollider>()->sharedMesh = mesh;
    return floor;
}

GameObject* RigTest::Rig(Tarn::PlayerRigOptions options) {
    options.trackDevices = tracked_;
    rig_ = Tarn::BuildPlayerRig(options);
    if (!tracked_) Head().SetLocalPosition(Vector3(0.0f, options.standingEyeHeight, 0.0f));
    return rig_;
}

void RigTest::UseSimulatedRig(DeviceFamily family) {
    MakeRig(family);
    SimulatedXR::SetPose(rig.head, Vector3(0.0f, Tarn::PlayerRigOptions{}.standingEyeHeight, 0.0f),
                         Quat::Identity());
    bridge->InputSource = Tarn::InputSourceKind::XRInput;
    tracked_ = true;
}

RigTest::MoveEvents::MoveEvents() {
    before = Tarn::SmoothLocomotion::OnBeforeMove.Add([this] { seen.push_back("before"); });
    after = Tarn::SmoothLocomotion::OnAfterMove.Add([this] { seen.push_back("after"); });
}

RigTest::MoveEvents::~MoveEvents() {
    Tarn::SmoothLocomotion::OnBeforeMove.Remove(before);
    Tarn::SmoothLocomotion::OnAfterMove.Remove(after);
}

}  // namespace tarn::test
