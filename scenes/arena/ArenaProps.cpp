/*
 * Builds the weapons table, the things that lie on it and a holster that travels with the player.
 * Items are placed through OnTable, so moving kTableCentre moves the whole set along with the
 * table. Solid shape and looks are kept apart: the collider sits on the object itself, and
 * AddBoxModel adds a child to be drawn. The table has its own function because the arena needs its
 * collider for the navigation mesh, before there is a player to give BuildWeapons.
 */
#include "scenes/arena/ArenaProps.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/VRMeleeWeapon.h"
#include "game/grab/Grabbable.h"
#include "game/grab/GrabbablesInTrigger.h"
#include "game/grab/SnapZone.h"
#include "scenes/weapons/BowTemplates.h"
#include "scenes/weapons/WeaponTemplates.h"

using namespace engine;

namespace Tarn::arena {

namespace {

// To the player's left, so the way ahead stays open for the enemies.
const Vector3 kTableCentre(-2.0f, 0.4f, 0.5f);
// Twice the height of kTableCentre, so the table stands on the floor at y 0; change the two
// together.
constexpr float kTableTop = 0.8f;

// Takes offsets from the middle of the table. The height comes to 0.4 + 0.4 + 0.06 = 0.86, which
// is 0.06 above the table top.
Vector3 OnTable(float x, float z) {
    return kTableCentre + Vector3(x, kTableTop / 2.0f + 0.06f, z);
}

void BuildMace() {
    GameObject* mace = GameObject::Create("Mace");
    mace->transform().SetPosition(OnTable(0.0f, 0.1f));
    // Lays the mace on its side, since the handle runs along its local y axis.
    mace->transform().SetRotation(Quat::Euler(0.0f, 0.0f, 90.0f));
    mace->AddComponent<Rigidbody>()->mass = 1.5f;
    auto* handle = mace->AddComponent<CapsuleCollider>();
    handle->radius = 0.03f;
    handle->height = 0.7f;
    GameObject* head = GameObject::Create("Head", &mace->transform());
    // Half the handle's height of 0.7, so the head sits at its end.
    head->transform().SetLocalPosition(Vector3(0.0f, 0.35f, 0.0f));
    head->AddComponent<SphereCollider>()->radius = 0.08f;
    auto* grip = mace->AddComponent<Grabbable>();
    grip->GrabMechanic = GrabMechanicKind::Precise;
    mace->AddComponent<VRMeleeWeapon>();
}

// A magazine pistol, loaded and chambered, with a spare "Clip" beside it.
void BuildPistol() {
    // One hit effect template serves both the gun and its projectile.
    GameObject* hitFX = weapons::MakeHitFXTemplate();
    RaycastWeapon* gun = weapons::MakeLoadedPistol(hitFX, weapons::MakeProjectileTemplate(hitFX),
                                                   weapons::MakeCasingTemplate());
    gun->transform().SetPosition(OnTable(0.0f, -0.15f));
    GameObject* spare = GameObject::Create("Clip");
    spare->transform().SetPosition(OnTable(0.15f, -0.15f));
    weapons::MakeClip(*spare, 10);
}

// The bow lies across the table's far end with its arrows beside it.
void BuildBow() {
    weapons::MakeBowWithArrows(OnTable(-0.2f, -0.3f), 3);
}

// Takes whatever a hand lets go of near the right hip; the zone's own grab hands it back.
void BuildHolster(Transform& player) {
    GameObject* z = GameObject::Create("Belt Holster", &player);
    // Being a child of the player, the zone follows at hip height without any code of its own.
    z->layer = 2;
    z->transform().SetLocalPosition(Vector3(0.25f, -0.2f, 0.0f));
    auto* sphere = z->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.12f;
    z->AddComponent<GrabbablesInTrigger>();
    z->AddComponent<SnapZone>();
    auto* own = z->AddComponent<Grabbable>();
    own->GrabPhysics = GrabPhysicsMode::None;
    own->ParentHandModel = false;
}

}  // namespace

// The size goes into the child's scale and not the box's own, so the collider and any other
// children keep their measures. The material is made anew for each model, so its colour touches no
// other box.
void AddBoxModel(GameObject& box, const Vector3& size, const Color& color, const Vector3& center) {
    GameObject* model = GameObject::Create("Model", &box.transform());
    model->transform().SetLocalPosition(center);
    model->transform().SetLocalScale(size);
    model->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Cube());
    auto material = std::make_shared<Material>("Standard");
    material->SetColor(color);
    model->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
}

BoxCollider* BuildWeaponsTable() {
    GameObject* table = GameObject::Create("Weapons Table");
    table->transform().SetPosition(kTableCentre);
    table->isStatic = true;
    auto* box = table->AddComponent<BoxCollider>();
    box->size = Vector3(0.6f, kTableTop, 1.2f);
    AddBoxModel(*table, box->size, Color(0.45f, 0.3f, 0.18f, 1.0f));
    return box;
}

Grabbable* BuildCrate(const Vector3& at) {
    GameObject* crate = GameObject::Create("Crate");
    crate->transform().SetPosition(at);
    crate->AddComponent<Rigidbody>()->mass = 0.8f;
    crate->AddComponent<BoxCollider>()->size = Vector3(0.15f);
    AddBoxModel(*crate, Vector3(0.15f), Color(0.75f, 0.6f, 0.35f, 1.0f));
    auto* grab = crate->AddComponent<Grabbable>();
    grab->GrabPhysics = GrabPhysicsMode::FixedJoint;
    return grab;
}

void BuildWeapons(Transform& player) {
    BuildMace();
    BuildPistol();
    BuildBow();
    BuildCrate(OnTable(0.0f, 0.4f));
    BuildCrate(OnTable(0.0f, -0.45f));
    BuildHolster(player);
}

}  // namespace Tarn::arena
