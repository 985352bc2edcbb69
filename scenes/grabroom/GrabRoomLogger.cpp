/*
 * Turns grab events and per-frame checks into log lines. OnEnable subscribes to the hands and snap
 * zones, and OnDisable removes those listeners by their stored tokens. Some facts have no event
 * here and are polled in Update: remote grabs in flight, a hand pushed into the table, and
 * released objects slowing down. Grabbed and Released link the two sides, since a release starts a
 * watch that Update finishes, and a grab ends that watch and closes a flight noted earlier.
 */
#include "scenes/grabroom/GrabRoomLogger.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/grab/SnapZone.h"
#include "game/util/VRUtils.h"

using namespace engine;
using Tarn::Grabbable;
using Tarn::Grabber;

TARN_REGISTER_COMPONENT(GrabRoomLogger);

namespace {
const char* HandName(const Grabber& hand) {
    return hand.HandSide == Tarn::ControllerHand::Left ? "Left" : "Right";
}
}  // namespace

// Reads Hands and Zones once; entries added later get no listeners until the component is enabled
// again.
void GrabRoomLogger::OnEnable() {
    for (const Ref<Grabber>& hand : Hands) {
        if (!hand) continue;
        Grabber* h = hand.Get();
        const uint64_t grab = h->onAfterGrabEvent.AddListener([this, h](Grabbable* g) { Grabbed(*h, g); });
        const uint64_t release = h->onReleaseEvent.AddListener([this, h](Grabbable* g) { Released(*h, g); });
        subs_->tokens.push_back({hand, {grab, release}});
    }
    for (const Ref<Tarn::SnapZone>& zone : Zones) {
        if (!zone) continue;
        // The listeners keep a copy of the name, so a zone renamed later is still logged under its
        // old one.
        const std::string name = zone->gameObject().name;
        const uint64_t took = zone->OnSnapEvent.AddListener([this, name](Grabbable* g) {
            Log(Format("[GRAB ROOM] {0} took {1}", name, g->gameObject().name));
        });
        const uint64_t left = zone->OnDetachEvent.AddListener([this, name](Grabbable* g) {
            Log(Format("[GRAB ROOM] {0} let go of {1}", name, g->gameObject().name));
        });
        subs_->zoneTokens.push_back({zone, {took, left}});
    }
}

void GrabRoomLogger::OnDisable() {
    for (auto& [hand, tokens] : subs_->tokens) {
        // A hand destroyed in the meantime has no events left to unsubscribe from.
        if (!hand) continue;
        hand->onAfterGrabEvent.RemoveListener(tokens.first);
        hand->onReleaseEvent.RemoveListener(tokens.second);
    }
    // Emptied so that the next OnEnable does not add its tokens to used ones.
    subs_->tokens.clear();
    for (auto& [zone, tokens] : subs_->zoneTokens) {
        if (!zone) continue;
        zone->OnSnapEvent.RemoveListener(tokens.first);
        zone->OnDetachEvent.RemoveListener(tokens.second);
    }
    subs_->zoneTokens.clear();
}

void GrabRoomLogger::Log(const std::string& line) const {
    Tarn::VRUtils::Instance()->Log(line);
}

void GrabRoomLogger::Grabbed(Grabber& hand, Grabbable* item) {
    if (!item) return;
    Log(Format("[GRAB ROOM] {0} hand grabbed {1}", HandName(hand), item->gameObject().name));
    // Back in a hand, the object can no longer come to rest, and its next release must start a
    // fresh watch.
    std::erase_if(watching_.value, [item](const Watch& w) { return w.item.Get() == item; });
    auto& flights = flights_.value;
    const auto arrived = std::find_if(flights.begin(), flights.end(), [&](const Flight& f) {
        return f.hand.Get() == &hand && f.item.Get() == item;
    });
    // No noted flight for this hand and item means a plain grab, which has no arrival to report.
    if (arrived == flights.end()) return;
    flights.erase(arrived);
    Log(Format("[GRAB ROOM] {0} reached the {1} hand", item->gameObject().name,
               hand.HandSide == Tarn::ControllerHand::Left ? "left" : "right"));
}

void GrabRoomLogger::Released(Grabber& hand, Grabbable* item) {
    if (!item) return;
    Log(Format("[GRAB ROOM] {0} hand released {1}", HandName(hand), item->gameObject().name));
    // Measured against where the hands want it, before the release changes anything.
    if (item->GetPrimaryGrabber() == &hand) {
        // Only the primary grabber's release is measured, so letting go with a second hand logs no
        // distance.
        const float trail = Vec3::Distance(item->transform().Position(), item->GetGrabbersAveragedPosition());
        Log(Format("[GRAB ROOM] {0} trailed the hand by {1:0.00} m", item->gameObject().name, trail));
    }
    watching_->push_back({item, 0.0f});
}

void GrabRoomLogger::NoteFlights() {
    for (const Ref<Grabber>& hand : Hands) {
        if (!hand || !hand->RemoteGrabbingItem()) continue;
        Grabbable* item = hand->RemoteGrabbingGrabbable();
        auto& flights = flights_.value;
        // A flight lasts many frames but must be listed once per hand and item, as Grabbed removes
        // a single entry.
        const bool known = std::any_of(flights.begin(), flights.end(), [&](const Flight& f) {
            return f.hand.Get() == hand.Get() && f.item.Get() == item;
        });
        if (!known) flights.push_back({hand, item});
    }
}

void GrabRoomLogger::WatchPush() {
    Subscriptions& s = subs_.value;
    if (s.pushLogged || !PushedHand || !PushedController || !Table) return;
    const Bounds table = Table->bounds();
    const Vector3 c = PushedController->Position();
    // Compares only x and z: the controller must be within the table's outline, whatever its
    // height.
    const bool over =
        c.x > table.Min().x && c.x < table.Max().x && c.z > table.Min().z && c.z < table.Max().z;
    // The controller has to be more than 0.1 m below the top, so below 0.7 m for a top at 0.8 m.
    // Leaving that space resets the time, so only an unbroken 0.3 s counts.
    s.pushedFor = over && c.y < table.Max().y - 0.1f ? s.pushedFor + Time::DeltaTime() : 0.0f;
    if (s.pushedFor < 0.3f) return;
    // Reported once; OnDisable leaves this flag set.
    s.pushLogged = true;
    // Taken from the hand's lowest point, so resting on the table gives about 0 and sinking in
    // gives a negative number.
    Log(Format("[GRAB ROOM] Right hand {0:0.00} m above the table",
               PushedHand->bounds().Min().y - table.Max().y));
}

void GrabRoomLogger::Update() {
    NoteFlights();
    WatchPush();
    // Erasing yields the next entry, so the iterator is advanced by hand only when an entry is
    // kept.
    for (auto it = watching_->begin(); it != watching_->end();) {
        Grabbable* item = it->item.Get();
        const Rigidbody* body = item ? item->GetComponent<Rigidbody>() : nullptr;
        // Dropped without a line: the object is gone, has no body, or is held again.
        if (!body || item->BeingHeld) {
            it = watching_->erase(it);
            continue;
        }
        const bool still = Vec3::Magnitude(body->velocity()) < RestSpeed;
        // One faster frame starts the count over, so an object pausing at the top of a bounce is
        // not taken for resting.
        it->stillFor = still ? it->stillFor + Time::DeltaTime() : 0.0f;
        if (it->stillFor < RestSeconds) {
            ++it;
            continue;
        }
        const Vector3 at = item->transform().Position();
        // Measured from the object's origin to the nearest point of the table, not between
        // surfaces; 0 is logged when no table is set.
        const float distance = Table ? Vec3::Distance(Table->ClosestPoint(at), at) : 0.0f;
        Log(Format("[GRAB ROOM] {0} came to rest {1:0.00} m from the table", item->gameObject().name,
                   distance));
        it = watching_->erase(it);
    }
}
