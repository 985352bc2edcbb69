/*
 * Holds one grabbable at a fixed place. Update picks the nearest accepted item from the finder,
 * takes it with GrabGrabbable, keeps it in position and gives it up when a hand or another parent
 * has it. While it is held, its Grabbable is disabled, its body is kinematic and, with
 * DisableColliders, its colliders are off. ReleaseAll undoes this from what State recorded, so
 * every take must end there. GrabEquipped is the way out to a hand: the zone releases first, then
 * the hand grabs.
 */
#include "game/grab/SnapZone.h"

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/Grabbable.h"
#include "game/grab/GrabbablesInTrigger.h"
#include "game/grab/Grabber.h"
#include "game/util/VRUtils.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(SnapZone);
TARN_REGISTER_COMPONENT(SnapZoneOffset);
TARN_REGISTER_COMPONENT(SnapZoneScale);

namespace {
// A part may match anywhere in the name and case counts: Ammo matches AmmoBox but not ammobox.
bool NameContainsAny(const std::string& name, const std::vector<std::string>& parts) {
    for (const std::string& p : parts)
        if (name.find(p) != std::string::npos) return true;
    return false;
}

void EachEvents(Grabbable& item, void (GrabbableEvents::*call)()) {
    std::vector<Ref<GrabbableEvents>> receivers;
    for (GrabbableEvents* e : item.GetComponents<GrabbableEvents>()) receivers.emplace_back(e);
    for (const Ref<GrabbableEvents>& r : receivers)
        if (r) (r.Get()->*call)();
}
}  // namespace

void SnapZone::Awake() {
    // A zone that is itself grabbable is offered to hands only while it holds something.
    if (Grabbable* own = GetComponent<Grabbable>()) own->NoteSnapZone(this);
}

void SnapZone::Start() {
    State& s = s_.value;
    s.grabbablesInTrigger = GetComponent<GrabbablesInTrigger>();
    if (GrabbablesInTrigger* finder = s.grabbablesInTrigger.Get()) {
        finder->CheckRemoteGrabbables = false;
        finder->RaycastRemoteGrabbables = false;
        finder->UpdateGrabbableFrequency = s.candidateRefreshInterval;
    }
    s.heldItemScale = ScaleItem;
    // StartingItem wins over an item already assigned to HeldItem.
    Grabbable* starting = StartingItem ? StartingItem.Get() : HeldItem.Get();
    if (!starting) return;
    starting->transform().SetPosition(transform().Position());
    GrabGrabbable(starting);
}

// ---- Candidates -------------------------------------------------------------------------------

bool SnapZone::Accepts(const Grabbable& item) const {
    // Items that act as a snap zone themselves are refused, so zones do not nest.
    if (item.OtherGrabbableMustBeGrabbed || item.OwnSnapZone() || !item.CanBeSnappedToSnapZone) return false;
    const std::string& name = item.gameObject().name;
    // An empty allow list admits every name, and an excluded name is refused even when it is also
    // allowed.
    if (!OnlyAllowNames.empty() && !NameContainsAny(name, OnlyAllowNames)) return false;
    if (NameContainsAny(name, ExcludeTransformNames)) return false;
    // A loose item counts only just after a hand let it go.
    return item.BeingHeld || Time::GameTime() - item.LastDropTime < MaxDropTime;
}

Grabbable* SnapZone::GetClosestGrabbable() {
    State& s = s_.value;
    s.closestCandidate = nullptr;
    const GrabbablesInTrigger* finder = s.grabbablesInTrigger.Get();
    if (!finder) return nullptr;
    float best = 9999.0f;
    const Vector3 here = transform().Position();
    for (const GrabbableMap::Entry& e : finder->NearbyGrabbables) {
        Grabbable* item = e.grabbable.Get();
        if (!e.collider || !item) continue;
        const float d = Vec3::Distance(here, item->transform().Position());
        // Distance is tested first, so the name searches in Accepts run only for items nearer than
        // the best so far. Written as a negation, the test also skips a distance that is not a
        // number.
        if (!(d < best) || !Accepts(*item)) continue;
        s.closestCandidate = item;
        best = d;
    }
    return s.closestCandidate.Get();
}

// ---- Frame and step ---------------------------------------------------------------------------

void SnapZone::Update() {
    State& s = s_.value;
    ClosestGrabbable = GetClosestGrabbable();
    Grabbable* candidate = ClosestGrabbable.Get();
    const float now = Time::GameTime();
    if (!HeldItem && candidate) {
        if (AutoSnapItem) {
            // AutoSnapItem takes items still in a hand, so without this half second an item just
            // pulled out would be snatched back before the hand could carry it away.
            if (now >= LastUnsnapTime + 0.5f) {
                // The hand has to let go first; an item with BeingHeld still set would be released
                // again further down.
                candidate->DropItem(false, false);
                GrabGrabbable(candidate);
            }
        } else if (now - candidate->LastDropTime < MaxDropTime) {
            // Accepts also passes items that are in a hand; without AutoSnapItem the zone waits
            // until the item was dropped less than MaxDropTime ago.
            GrabGrabbable(candidate);
        }
    }
    // Read again here, so an item taken just above is placed in the same frame.
    if (Grabbable* item = HeldItem.Get()) {
        const bool parentedHere = item->transform().Parent() == &transform();
        if (item->BeingHeld || (ParentObjectToSnapZone && !parentedHere)) {
            // Taken by a hand, or moved by something else: no longer the zone's.
            ReleaseAll();
        } else {
            if (parentedHere && ParentObjectToSnapZone) EaseScale(*item);
            // The first collider stands for the whole list: if something else switched it or the
            // item's Grabbable back on, all are disabled again.
            const bool collidersBack = !s.disabledColliders.empty() && s.disabledColliders.front() &&
                                       s.disabledColliders.front()->Enabled();
            if (item->Enabled() || collidersBack) DisableItemColliders(*item);
            MoveGrabbableInZone();
        }
    }
    // With CanDropItem off, the item last released comes back on its own once no hand holds it and
    // the zone is empty.
    if (!CanDropItem && s.keptItem && !HeldItem && !s.keptItem->BeingHeld) GrabGrabbable(s.keptItem.Get());
}

void SnapZone::FixedUpdate() {
    // A body is moved with the physics step too, so an unparented item keeps up with a moving zone
    // between frames.
    if (HeldItem && s_->heldItemRigidbody) MoveGrabbableInZone();
}

void SnapZone::EaseScale(Grabbable& item) {
    const Vector3 target = item.OriginalScale() * s_->heldItemScale;
    // The share of the remaining gap closed this frame: at 90 frames per second about a third, and
    // at 30 or fewer t reaches 1 and the scale lands at once.
    const float t = Mathf::Clamp01(Time::DeltaTime() * 30.0f);
    const Vector3 current = item.transform().LocalScale();
    item.transform().SetLocalScale(current + (target - current) * t);
}

// ---- Taking and letting go --------------------------------------------------------------------

void SnapZone::GrabGrabbable(Grabbable* grab) {
    if (!grab) return;
    // An item in another zone stays there.
    if (const Transform* parent = grab->transform().Parent();
        parent && parent->gameObject().GetComponent<SnapZone>())
        return;
    // Must run before the fields below are overwritten, because ReleaseAll restores the old item
    // from them.
    if (HeldItem) ReleaseAll();
    State& s = s_.value;
    HeldItem = grab;
    if (Rigidbody* rb = grab->GetComponent<Rigidbody>()) {
        s.heldItemRigidbody = rb;
        s.heldItemWasKinematic = rb->isKinematic;
        rb->isKinematic = true;
    } else {
        s.heldItemWasKinematic = false;
    }
    const SnapZoneScale* scale = grab->GetComponent<SnapZoneScale>();
    s.heldItemScale = scale ? scale->Scale : ScaleItem;
    SnapZoneOffset* offset = grab->GetComponent<SnapZoneOffset>();
    // An item without an offset gets a component of its own, which stays on it after release.
    if (!offset) offset = grab->gameObject().AddComponent<SnapZoneOffset>();
    s.heldItemOffset = offset;
    if (ParentObjectToSnapZone) {
        grab->transform().SetParent(&transform(), true);
        grab->transform().SetLocalPosition(offset->LocalPositionOffset);
        grab->transform().SetLocalEulerAngles(offset->LocalRotationOffset);
    } else {
        // The offset is not applied here; MoveGrabbableInZone adds it on the next update.
        grab->transform().SetPositionAndRotation(transform().Position(), transform().Rotation());
    }
    DisableItemColliders(*grab);
    OnSnapEvent.Invoke(grab);
    EachEvents(*grab, &GrabbableEvents::OnSnapZoneEnter);
    Play(SoundOnSnap);
    LastSnapTime = Time::GameTime();
}

void SnapZone::DisableItemColliders(Grabbable& item) {
    State& s = s_.value;
    if (DisableColliders) {
        // Refilled rather than extended, since this can run again for the same item and each
        // collider should be listed once.
        s.disabledColliders.clear();
        for (Collider* c : item.GetComponentsInChildren<Collider>()) {
            s.disabledColliders.emplace_back(c);
            c->SetEnabled(false);
        }
    }
    item.SetEnabled(false);
}

void SnapZone::ReleaseAll() {
    Grabbable* item = HeldItem.Get();
    if (!item) return;
    State& s = s_.value;
    // Remembered so that Update can bring the item back.
    if (!CanDropItem) s.keptItem = item;
    item->ResetScale();
    // Every collider the zone switched off comes back, also one that was off before the take.
    if (DisableColliders)
        for (const Ref<Collider>& c : s.disabledColliders)
            if (c) c->SetEnabled(true);
    s.disabledColliders.clear();
    if (Rigidbody* rb = s.heldItemRigidbody.Get()) rb->isKinematic = s.heldItemWasKinematic;
    item->SetEnabled(true);
    if (ParentObjectToSnapZone) item->transform().SetParent(nullptr, true);
    Play(SoundOnUnsnap);
    OnDetachEvent.Invoke(item);
    EachEvents(*item, &GrabbableEvents::OnSnapZoneExit);
    // Cleared only after the events, so their handlers still see the item in HeldItem.
    HeldItem = nullptr;
    s.heldItemRigidbody = nullptr;
    LastUnsnapTime = Time::GameTime();
}

void SnapZone::MoveGrabbableInZone() {
    Grabbable* item = HeldItem.Get();
    // A parented item follows the zone through the hierarchy, and one in a hand must not be pulled
    // back.
    if (ParentObjectToSnapZone || !item || item->BeingHeld) return;
    const SnapZoneOffset* offset = s_->heldItemOffset.Get();
    const Vector3 localPosition = offset ? offset->LocalPositionOffset : Vector3(0.0f);
    const Vector3 localEuler = offset ? offset->LocalRotationOffset : Vector3(0.0f);
    const Vector3 position = transform().TransformPoint(localPosition);
    const Quaternion rotation = transform().Rotation() * Quat::Euler(localEuler);
    if (Rigidbody* rb = item->GetComponent<Rigidbody>()) {
        rb->MovePosition(position);
        rb->MoveRotation(rotation);
    } else {
        item->transform().SetPositionAndRotation(position, rotation);
    }
}

bool SnapZone::CanBeRemoved() {
    if (!CanRemoveItem) return false;
    if (!HeldItem || HeldItem->Grabtype != HoldType::Toggle) return true;
    // The press that released a toggled item into the zone must not take it out again.
    return Time::GameTime() - LastSnapTime >= 0.1f;
}

void SnapZone::GrabEquipped(Grabber* grabber) {
    if (!grabber || !HeldItem || !CanBeRemoved()) return;
    Grabbable* item = HeldItem.Get();
    // Copied before ReleaseAll, whose event handlers could change the setting.
    const bool duplicate = DuplicateItemOnGrab;
    ReleaseAll();
    // An item 0.35 units from the hand jumps to it, while one at 0.1 keeps its place.
    if (Vec3::Distance(item->transform().Position(), grabber->transform().Position()) > 0.2f)
        item->transform().SetPosition(grabber->transform().Position());
    if (duplicate) {
        // The copy is made after the release, with Grabbable and colliders on again, and before
        // the hand takes the original, so it does not start out held.
        GameObject* copy = Instantiate(item->gameObject(), transform().Position(), Quat::Identity());
        GrabGrabbable(copy->GetComponent<Grabbable>());
    }
    grabber->GrabGrabbable(item);
}

void SnapZone::Play(const std::shared_ptr<AudioClip>& clip) const {
    // Nothing while the scene is still settling in.
    if (clip && Time::TimeSinceLevelLoad() > 0.1f)
        VRUtils::Instance()->PlaySpatialClipAt(clip, transform().Position(), 0.75f, 1.0f, 0.0f);
}

}  // namespace Tarn
