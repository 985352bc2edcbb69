/*
 * Keeps track of the grabbables around a hand and picks the closest one in reach and the closest
 * one for a remote grab. Trigger callbacks fill the nearby list by collider; each near refresh
 * cleans it, filters it into the valid list and searches that for the best entry. Remote
 * candidates come in through AddValidRemoteGrabbable and get a search of their own, with optional
 * line tests for obstacles. The near refresh runs before the remote one, because a near pick
 * cancels the remote pick.
 */
#include "game/grab/GrabbablesInTrigger.h"

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/grab/Grabbable.h"
#include "game/grab/SnapZone.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(GrabbablesInTrigger);

namespace {
// A hit this close to the hand is the hand's own surroundings, not a wall between.
constexpr float kLineTestSlack = 0.09f;
// Start value of the search for the closest entry; an object this far away or farther is not
// picked.
constexpr float kFarAway = 9999.0f;
}  // namespace

Grabbable* OfferedGrabbable(const Collider& c) {
    const GameObject& g = c.gameObject();
    if (Grabbable* own = g.GetComponent<Grabbable>()) return own;
    if (const GrabbableChild* child = g.GetComponent<GrabbableChild>()) return child->ParentGrabbable.Get();
    return nullptr;
}

// ---- Map --------------------------------------------------------------------------------------

bool GrabbableMap::ContainsKey(const Collider* c) const {
    for (const Entry& e : entries_)
        if (e.collider.Get() == c) return true;
    return false;
}

// Does not look for an existing key: a caller that needs keys to be unique asks ContainsKey first.
void GrabbableMap::Add(Collider* c, Grabbable* g) {
    entries_.push_back({c, g});
}

bool GrabbableMap::Remove(const Collider* c) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->collider.Get() != c) continue;
        entries_.erase(it);
        return true;
    }
    return false;
}

// ---- Set-up and frame -------------------------------------------------------------------------

void GrabbablesInTrigger::Start() {
    NearbyGrabbables.Clear();
    ValidGrabbables.Clear();
    if (GameObject* camera = GameObject::FindWithTag("MainCamera"))
        s_->cameraTransform = &camera->transform();
}

void GrabbablesInTrigger::Update() {
    const float now = Time::GameTime();
    // The frequency is an interval, and 0 means every frame. The next time counts from the frame
    // that ran: with 0.1, a refresh at 5.13 sets the next to 5.23, even if it was due at 5.1.
    if (UpdateGrabbableFrequency == 0.0f || now >= s_->nextNearbyRefreshTime) {
        s_->nextNearbyRefreshTime = now + UpdateGrabbableFrequency;
        UpdateNearbyGrabbables();
    }
    if (RaycastRemoteFrequency == 0.0f || now >= s_->nextRemoteRefreshTime) {
        s_->nextRemoteRefreshTime = now + RaycastRemoteFrequency;
        UpdateClosestRemoteGrabbable();
    }
}

void GrabbablesInTrigger::OnTriggerEnter(Collider& other) {
    if (Grabbable* g = OfferedGrabbable(other)) AddNearbyGrabbable(&other, g);
}

// Does not go through OfferedGrabbable, which gives null once a child's parent is gone. Here the
// removal still happens, since it goes by the collider alone.
void GrabbablesInTrigger::OnTriggerExit(Collider& other) {
    const GameObject& g = other.gameObject();
    if (Grabbable* own = g.GetComponent<Grabbable>())
        RemoveNearbyGrabbable(&other, own);
    else if (const GrabbableChild* child = g.GetComponent<GrabbableChild>())
        RemoveNearbyGrabbable(&other, child->ParentGrabbable.Get());
}

// ---- Lists ------------------------------------------------------------------------------------

void GrabbablesInTrigger::AddNearbyGrabbable(Collider* col, Grabbable* grabObject) {
    // A key keeps its first object.
    if (grabObject && !NearbyGrabbables.ContainsKey(col)) NearbyGrabbables.Add(col, grabObject);
}

void GrabbablesInTrigger::RemoveNearbyGrabbable(Collider* col, Grabbable*) {
    NearbyGrabbables.Remove(col);
}

// An object with several colliders inside has an entry for each; this takes out the first one
// only.
void GrabbablesInTrigger::RemoveNearbyGrabbable(Grabbable* grabObject) {
    if (!grabObject) return;
    const std::vector<GrabbableMap::Entry>& entries = NearbyGrabbables.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].grabbable.Get() != grabObject) continue;
        NearbyGrabbables.RemoveAt(i);
        return;
    }
}

void GrabbablesInTrigger::AddValidRemoteGrabbable(Collider* col, Grabbable* grabObject) {
    if (!col || !grabObject || !grabObject->RemoteGrabbable) return;
    if (!ValidRemoteGrabbables.ContainsKey(col)) ValidRemoteGrabbables.Add(col, grabObject);
}

void GrabbablesInTrigger::RemoveValidRemoteGrabbable(Collider* col, Grabbable* grabObject) {
    if (grabObject) ValidRemoteGrabbables.Remove(col);
}

// ---- Refreshes --------------------------------------------------------------------------------

void GrabbablesInTrigger::UpdateNearbyGrabbables() {
    NearbyGrabbables = SanitizeGrabbables(NearbyGrabbables);
    GetValidGrabbables(NearbyGrabbables);
    ClosestGrabbable = GetClosestGrabbable(ValidGrabbables, false, false);
}

void GrabbablesInTrigger::UpdateClosestRemoteGrabbable() {
    ClosestRemoteGrabbable = GetClosestGrabbable(ValidRemoteGrabbables, true, RaycastRemoteGrabbables);
    // A near candidate always beats a remote one.
    if (ClosestGrabbable) ClosestRemoteGrabbable = nullptr;
}

// Builds a new list instead of erasing during the walk. An entry dropped here is gone from the
// nearby list until something adds it again, whereas one that merely fails IsValidGrabbable stays
// nearby and is tested again at the next refresh.
GrabbableMap GrabbablesInTrigger::SanitizeGrabbables(const GrabbableMap& grabs) {
    GrabbableMap kept;
    kept.Reserve(grabs.Count());
    const Vector3 here = transform().Position();
    for (const GrabbableMap::Entry& e : grabs) {
        const Collider* c = e.collider.Get();
        const Grabbable* g = e.grabbable.Get();
        if (!c || !c->Enabled()) continue;
        if (!g || !g->IsActiveAndEnabled()) continue;
        // Measured from the collider that entered, not from the object.
        if (g->BreakDistance > 0.0f && Vec3::Distance(c->transform().Position(), here) > g->BreakDistance)
            continue;
        kept.Add(e.collider.Get(), e.grabbable.Get());
    }
    return kept;
}

GrabbableMap& GrabbablesInTrigger::GetValidGrabbables(const GrabbableMap& grabs) {
    // Clearing ValidGrabbables would empty the source if the caller passed that same list, so the
    // filter then reads from a copy.
    if (&grabs == &ValidGrabbables) {
        const GrabbableMap copy = grabs;
        return GetValidGrabbables(copy);
    }
    ValidGrabbables.Clear();
    for (const GrabbableMap::Entry& e : grabs)
        if (IsValidGrabbable(e.collider.Get(), e.grabbable.Get()))
            ValidGrabbables.Add(e.collider.Get(), e.grabbable.Get());
    return ValidGrabbables;
}

bool GrabbablesInTrigger::IsValidGrabbable(Collider* col, Grabbable* grab) {
    if (!col || !grab || !grab->IsActiveAndEnabled() || !col->Enabled() || !grab->IsGrabbable()) return false;
    // An empty snap zone is not offered.
    if (const SnapZone* zone = grab->OwnSnapZone(); zone && !zone->HeldItem) return false;
    // During a near refresh ClosestGrabbable is still the pick of the refresh before. Only that
    // object gets this second distance test, measured from its own position.
    if (grab == ClosestGrabbable.Get() && grab->BreakDistance > 0.0f &&
        Vec3::Distance(grab->transform().Position(), transform().Position()) > grab->BreakDistance)
        return false;
    return true;
}

Grabbable* GrabbablesInTrigger::GetClosestGrabbable(const GrabbableMap& grabbables, bool remoteGrabbables,
                                                    bool checkRaycast) {
    Grabbable* best = nullptr;
    float bestDistance = kFarAway;
    const Vector3 here = transform().Position();
    for (const GrabbableMap::Entry& e : grabbables) {
        Grabbable* g = e.grabbable.Get();
        if (!g || !g->IsGrabbable()) continue;
        const float d = Vec3::Distance(g->transform().Position(), here);
        // The cheap test first: only entries that beat the best so far are cast against.
        if (!(d < bestDistance)) continue;
        if (!g->IsActiveAndEnabled()) continue;
        // RemoteGrabbable was tested when the entry was added, but it is a public field and may
        // have changed since.
        if (remoteGrabbables && (!g->RemoteGrabbable || d > g->RemoteGrabDistance)) continue;
        // An object already on its way to a hand skips the line tests, so an obstacle on its path
        // does not rule it out.
        if (checkRaycast && !g->RemoteGrabbing()) {
            if (CheckObjectBetweenGrabbable(here, g)) continue;
            if (RemoteGrabbablesMustBeVisible && s_->cameraTransform &&
                CheckObjectBetweenGrabbable(s_->cameraTransform->Position(), g))
                continue;
        }
        best = g;
        bestDistance = d;
    }
    return best;
}

// True means that something blocks the line. Trigger colliders are ignored, and a hit on the
// grabbable's own game object counts as reaching it. The slack is measured from the origin, be it
// hand or camera: another object hit at 0.05 does not block, one at 0.5 does.
bool GrabbablesInTrigger::CheckObjectBetweenGrabbable(const Vector3& origin, Grabbable* grabObject) {
    RaycastHit hit;
    if (!Physics::Linecast(origin, grabObject->transform().Position(), hit, RemoteCollisionLayers,
                           QueryTriggerInteraction::Ignore))
        return false;
    if (hit.collider && &hit.collider->gameObject() == &grabObject->gameObject()) return false;
    return Vec3::Distance(hit.point, origin) > kLineTestSlack;
}

}  // namespace Tarn
