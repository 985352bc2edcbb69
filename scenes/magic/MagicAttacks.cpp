/*
 * Makes the charge templates for the player's spells and a manager object whose slots refer to
 * them. Templates are looked up by name before being made, so slots and repeated builds share
 * them; making an orb also makes the common impact burst on first use. BuildMagicAttacks fills
 * four slots from these, then locks the last. The overload taking a rig finds the head and
 * controller anchors and hands them on.
 */
#include "scenes/magic/MagicAttacks.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/VRMagicProjectile.h"
#include "game/combat/VRSpecialAttackManager.h"

using namespace engine;

namespace {

struct AttackLook {
    const char* name;
    float radius;
    bool trigger;  // a trigger orb passes through what it does not hit
    Color color;
};

constexpr AttackLook kLooks[] = {
    {"Fireball", 0.1f, false, Color(1.0f, 0.45f, 0.1f, 1.0f)},
    {"IceShard", 0.06f, true, Color(0.6f, 0.85f, 1.0f, 1.0f)},
    {"LightBlast", 0.15f, false, Color(1.0f, 1.0f, 0.75f, 1.0f)},
};

// The length is passed in samples, one channel at 44100 per second: 0.4 s becomes 17640.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(44100 * seconds), 1, 44100);
}

// A short burst that removes its object once its last particle has died.
void AddBurst(GameObject& on, const Color& color, int count, float life) {
    auto* burst = on.AddComponent<ParticleSystem>();
    // The system must not loop, or it would never stop and the stop action would not remove the
    // object.
    burst->main.loop = false;
    burst->main.duration = 0.1f;
    burst->main.startLifetime = life;
    burst->main.startSpeed = 1.5f;
    burst->main.startSize = 0.05f;
    burst->main.startColor = color;
    burst->main.stopAction = ParticleSystemStopAction::Destroy;
    burst->emission.rateOverTime = 0.0f;
    burst->emission.bursts = {ParticleBurst{0.0f, count, 1, 0.01f}};
}

// The make function runs only when the name is unknown. It must register its result under that
// same name, or the next call would make another.
GameObject* FindOrMakeTemplate(const std::string& name, GameObject* (*make)(const std::string&)) {
    if (GameObject* known = Resources::LoadTemplate(name)) return known;
    return make(name);
}

GameObject* MakeEffect(const std::string& name) {
    GameObject* effect = Resources::CreateTemplate(name);
    // The name picks the size: the fizzle gets 12 particles for 0.3 s, another name 40 for 0.6 s.
    AddBurst(*effect, Color::White(), name == "Magic Fizzle" ? 12 : 40, name == "Magic Fizzle" ? 0.3f : 0.6f);
    return effect;
}

GameObject* MakeCharge(const AttackLook& look) {
    // Created under the attack's own name, which is what MagicAttackTemplate looks up next time.
    GameObject* charge = Resources::CreateTemplate(look.name);
    auto* body = charge->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->isKinematic = true;  // held by the hand until the launch frees it
    auto* orb = charge->AddComponent<SphereCollider>();
    orb->radius = look.radius;
    orb->isTrigger = look.trigger;
    auto* magic = charge->AddComponent<VRMagicProjectile>();
    magic->impactPrefab = FindOrMakeTemplate("Magic Impact", MakeEffect);
    magic->impactSound = Clip(std::string(look.name) + " Impact", 0.4f);

    GameObject* glow = GameObject::Create("Glow", &charge->transform());
    auto* trail = glow->AddComponent<ParticleSystem>();
    trail->main.startLifetime = 0.3f;
    trail->main.startSpeed = 0.0f;
    trail->main.startSize = look.radius;
    trail->main.startColor = look.color;
    // At 40 particles a second living 0.3 s each, about 12 glow at a time.
    trail->emission.rateOverTime = 40.0f;
    return charge;
}

AttackSettings Slot(const char* attack, float cost, float speed) {
    AttackSettings slot;
    slot.attackName = attack;
    slot.projectilePrefab = MagicAttackTemplate(attack);
    slot.fizzleEffectPrefab = FindOrMakeTemplate("Magic Fizzle", MakeEffect);
    slot.manaCost = cost;
    slot.launchSpeed = speed;
    // Slots start unlocked; BuildMagicAttacks locks the fourth afterwards.
    slot.isUnlocked = true;
    return slot;
}

Transform* InTrackingSpace(GameObject& rig, const std::string& name) {
    // The path matches the tree BuildPlayerRig makes; renaming a node there breaks this lookup.
    return rig.transform().Find("CameraRig/TrackingSpace/" + name);
}

}  // namespace

GameObject* MagicAttackTemplate(const std::string& attackName) {
    if (GameObject* known = Resources::LoadTemplate(attackName)) return known;
    for (const AttackLook& look : kLooks)
        if (attackName == look.name) return MakeCharge(look);
    return nullptr;
}

VRSpecialAttackManager* BuildMagicAttacks(Transform* headset, Transform* leftAnchor, Transform* rightAnchor) {
    auto* magic = GameObject::Create("Magic Attacks")->AddComponent<VRSpecialAttackManager>();
    magic->headset = headset;
    magic->leftControllerAnchor = leftAnchor;
    magic->rightControllerAnchor = rightAnchor;
    // The last two slots share one LightBlast template and launch speed and differ in cost, 40
    // against 60.
    magic->attackSlots = {Slot("Fireball", 20.0f, 20.0f), Slot("IceShard", 15.0f, 30.0f),
                          Slot("LightBlast", 40.0f, 25.0f), Slot("LightBlast", 60.0f, 25.0f)};
    // The fourth slot is earned in play; until then it only answers with its sound.
    AttackSettings& locked = magic->attackSlots[3];
    locked.isUnlocked = false;
    locked.lockedSound = Clip("Magic Locked", 0.3f);
    return magic;
}

VRSpecialAttackManager* BuildMagicAttacks(GameObject& playerRig) {
    return BuildMagicAttacks(InTrackingSpace(playerRig, "CenterEyeAnchor"),
                             InTrackingSpace(playerRig, "LeftControllerAnchor"),
                             InTrackingSpace(playerRig, "RightControllerAnchor"));
}
