/*
 * Assembles bows and arrows out of components in code, either as named resource templates or as
 * objects standing in a scene. BuildArrow and BuildBow fill an object that the caller supplies,
 * and the Make functions around them settle where that object comes from and where it stands.
 * Building a bow also sees to the arrow template, so callers need no separate step for it. Parts
 * refer to one another by raw pointer, so each is created before it is wired.
 */
#include "scenes/weapons/BowTemplates.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/grab/Grabbable.h"
#include "game/weapons/Arrow.h"
#include "game/weapons/ArrowGrabArea.h"
#include "game/weapons/BowArm.h"

using namespace engine;

namespace weapons {

namespace {

constexpr float kShaftLength = 0.7f;
constexpr float kKnockBehindGrip = 0.15f;

// The length becomes a whole number of samples, with any fraction cut off: 2.7 s at 44100 samples
// a second gives 119070.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(44100 * seconds), 1, 44100);
}

void AddSound(GameObject& g, const char* clip, float seconds) {
    auto* audio = g.AddComponent<AudioSource>();
    audio->clip = Clip(clip, seconds);
    audio->playOnAwake = false;
    audio->spatialBlend = 1.0f;
}

GameObject* Child(GameObject& parent, const char* name, const Vector3& at) {
    GameObject* g = GameObject::Create(name, &parent.transform());
    g->transform().SetLocalPosition(at);
    return g;
}

}  // namespace

void BuildArrow(GameObject& arrow) {
    auto* body = arrow.AddComponent<Rigidbody>();
    body->mass = 0.05f;
    auto* shaft = arrow.AddComponent<BoxCollider>();
    shaft->size = Vector3(0.02f, 0.02f, kShaftLength);
    // A box extends both ways from its center, so shifting it forward by half the length makes it
    // span z 0 to 0.7 and leaves the object's origin at the tail.
    shaft->center = Vector3(0.0f, 0.0f, kShaftLength / 2.0f);
    AddSound(arrow, "ArrowSounds", 2.7f);
    arrow.AddComponent<Tarn::Grabbable>()->GrabButton = Tarn::GrabButtonKind::Grip;
    arrow.AddComponent<Tarn::Arrow>()->ShaftCollider = shaft;
}

GameObject* MakeArrowTemplate() {
    // Looking first lets every bow build ask for the arrow template without creating it again.
    if (GameObject* existing = Resources::LoadTemplate("Arrow2")) return existing;
    GameObject* arrow = Resources::CreateTemplate("Arrow2");
    BuildArrow(*arrow);
    return arrow;
}

Tarn::Bow* BuildBow(GameObject& bowObject) {
    // The returned template is dropped; the call is made only so that "Arrow2" exists.
    MakeArrowTemplate();
    GameObject* g = &bowObject;
    auto* body = g->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    g->AddComponent<BoxCollider>()->size = Vector3(0.04f, 0.2f, 0.05f);
    AddSound(*g, "BowSounds", 2.3f);
    auto* grab = g->AddComponent<Tarn::Grabbable>();
    grab->GrabButton = Tarn::GrabButtonKind::Grip;
    grab->GrabPhysics = Tarn::GrabPhysicsMode::Kinematic;
    auto* bow = g->AddComponent<Tarn::Bow>();

    GameObject* model = Child(*g, "BowModel", Vector3(0.0f));
    const struct {
        const char* name;
        float y, degrees;
    } limbs[] = {{"UpperLimb", 0.1f, -10.0f}, {"LowerLimb", -0.1f, 10.0f}};
    // The limbs mirror each other in both height and angle: the one 0.1 above turns by -10
    // degrees, the one 0.1 below by 10. Both report to the same bow.
    for (const auto& limb : limbs) {
        auto* arm = Child(*model, limb.name, Vector3(0.0f, limb.y, 0.0f))->AddComponent<Tarn::BowArm>();
        arm->BowItem = bow;
        arm->RotateDegrees = limb.degrees;
    }
    bow->BowModel = &model->transform();
    bow->ArrowRest = &Child(*g, "ArrowRest", Vector3(0.01f, 0.0f, 0.03f))->transform();
    bow->ArrowRestLeftHanded = &Child(*g, "ArrowRestLeftHanded", Vector3(-0.01f, 0.0f, 0.03f))->transform();
    bow->ArrowKnock = &Child(*g, "ArrowKnock", Vector3(0.0f, 0.0f, -kKnockBehindGrip))->transform();

    // Using the same offset as ArrowKnock keeps this trigger centered on the nock, so a change to
    // the constant moves both together.
    GameObject* area = Child(*g, "ArrowGrabArea", Vector3(0.0f, 0.0f, -kKnockBehindGrip));
    auto* trigger = area->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.06f;
    area->AddComponent<Tarn::ArrowGrabArea>();

    bow->PercentageUI = Child(*g, "DrawPercentLabel", Vector3(0.05f, 0.05f, 0.0f))->AddComponent<Text>();
    return bow;
}

GameObject* MakeBowTemplate() {
    if (GameObject* existing = Resources::LoadTemplate("Bow")) return existing;
    GameObject* bow = Resources::CreateTemplate("Bow");
    BuildBow(*bow);
    return bow;
}

Tarn::Bow* MakeBow(const Vector3& position, const Quaternion& rotation) {
    GameObject* g = GameObject::Create("Bow");
    g->transform().SetPositionAndRotation(position, rotation);
    return BuildBow(*g);
}

Tarn::Bow* MakeBowWithArrows(const Vector3& position, int arrows) {
    Tarn::Bow* bow = MakeBow(position);
    for (int i = 0; i < arrows; ++i) {
        GameObject* arrow = GameObject::Create("Arrow");
        // The row runs along world x: three arrows lie 0.2, 0.25 and 0.3 from the bow. A count of
        // zero or less leaves the bow alone.
        arrow->transform().SetPosition(position + Vector3(0.2f + 0.05f * static_cast<float>(i), 0.0f, 0.0f));
        BuildArrow(*arrow);
    }
    return bow;
}

}  // namespace weapons
