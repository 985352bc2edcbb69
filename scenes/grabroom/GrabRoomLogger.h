#pragma once

#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace Tarn {
class Grabbable;
class Grabber;
class SnapZone;
}  // namespace Tarn

// Narrates the grab room on the debug panel: each grab and release by either hand, how far the object
// trailed its hand when let go, the arrival of a remote grab, where a released object comes to rest
// (measured from the table), what the snap zones take and let go of, and how a physical hand pushed
// into the table stays on top of it.
class GrabRoomLogger : public engine::Behaviour {
public:
    std::vector<engine::Ref<Tarn::Grabber>> Hands;
    std::vector<engine::Ref<Tarn::SnapZone>> Zones;
    engine::Ref<engine::Collider> Table;
    // A physical hand's solid collider and its controller: when the controller is pushed into the
    // table, how far above the table top the hand stays.
    engine::Ref<engine::Collider> PushedHand;
    engine::Ref<engine::Transform> PushedController;
    // An object counts as at rest once it has moved slower than this for RestSeconds.
    float RestSpeed = 0.02f;
    float RestSeconds = 0.3f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Flight {
        engine::Ref<Tarn::Grabber> hand;
        engine::Ref<Tarn::Grabbable> item;
    };
    struct Watch {
        engine::Ref<Tarn::Grabbable> item;
        float stillFor = 0.0f;
    };
    void Grabbed(Tarn::Grabber& hand, Tarn::Grabbable* item);
    void Released(Tarn::Grabber& hand, Tarn::Grabbable* item);
    void NoteFlights();
    void WatchPush();
    void Log(const std::string& line) const;

    struct Subscriptions {
        std::vector<std::pair<engine::Ref<Tarn::Grabber>, std::pair<uint64_t, uint64_t>>> tokens;
        std::vector<std::pair<engine::Ref<Tarn::SnapZone>, std::pair<uint64_t, uint64_t>>> zoneTokens;
        float pushedFor = 0.0f;
        bool pushLogged = false;
    };
    engine::Fresh<Subscriptions> subs_;
    engine::Fresh<std::vector<Watch>> watching_;
    // Remote grabs seen in flight, so their arrival can be told from a plain grab.
    engine::Fresh<std::vector<Flight>> flights_;
};

// Builds the grab room's furniture and objects around the player's rig.
void BuildGrabRoom(engine::Scene& scene);
