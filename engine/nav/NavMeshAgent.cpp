/*
 * Connects the agent component to the current NavigationSystem and its Detour crowd. Enabling and
 * disabling adds and removes the agent; commands mostly go through PlacedOrComplain, which logs
 * and skips them while the agent is off the mesh. Queries read the crowd's record or state_ and
 * fall back to a neutral value when there is no record, so they can be called at any time without
 * logging.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCrowd.h>

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/nav/detail/NavigationSystem.h"

namespace engine {

namespace {

// Calls that need a placed agent say so the way engines do, and are skipped.
NavigationSystem* PlacedOrComplain(const NavMeshAgent& agent, const char* call) {
    NavigationSystem* nav = NavigationSystem::Current();
    // A non-null result therefore promises both a current system and a placed agent, and callers
    // need no further check of either.
    if (nav && agent.isOnNavMesh()) return nav;
    Debug::LogError(std::string("\"") + call +
                        "\" can only be called on an active agent that has been placed on a NavMesh.",
                    &agent);
    return nullptr;
}

Vector3 FromDt(const float* p) {
    return Vector3(p[0], p[1], p[2]);
}

const dtCrowdAgent* Crowd(const NavMeshAgent& agent) {
    NavigationSystem* nav = NavigationSystem::Current();
    // The result can be null, so each caller tests it before reading.
    return nav ? nav->CrowdAgent(agent) : nullptr;
}

}  // namespace

void NavMeshAgent::OnEnable() {
    // With no current system this does nothing, and the agent stays unplaced as far as this call
    // goes.
    if (NavigationSystem* nav = NavigationSystem::Current()) nav->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavigationSystem* nav = NavigationSystem::Current()) nav->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    NavigationSystem* nav = PlacedOrComplain(*this, "SetDestination");
    if (!nav) return false;
    // One NaN or infinite coordinate rejects the target before the system sees it. No message is
    // logged, and the previous destination stays in place.
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
    return nav->SetDestination(*this, target);
}

Vector3 NavMeshAgent::destination() const {
    // The condition groups as (hasDestination or on the mesh). A placed agent without a
    // destination thus reports the stored value, and only an unplaced one falls back to its
    // transform.
    return state_.value.hasDestination || isOnNavMesh() ? state_.value.destination : transform().Position();
}

void NavMeshAgent::ResetPath() {
    if (NavigationSystem* nav = PlacedOrComplain(*this, "ResetPath")) nav->ResetPath(*this);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    // The flag changes only while the agent is placed; setting it earlier logs an error and is
    // lost.
    if (PlacedOrComplain(*this, "isStopped")) state_.value.stopped = stopped;
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ag = Crowd(*this);
    if (!ag || !state_.value.hasDestination) return false;
    // These are the states a request passes through before Detour marks it valid or failed.
    // hasPath tests for the valid state, so the two are not true together for the same crowd
    // state.
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = Crowd(*this);
    return ag && state_.value.hasDestination && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    const dtCrowdAgent* ag = Crowd(*this);
    // hasPath is true only when a crowd record exists, so this test also guards the read of
    // partial below.
    if (!hasPath()) return NavMeshPathStatus::PathInvalid;
    return ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

float NavMeshAgent::remainingDistance() const {
    NavigationSystem* nav = NavigationSystem::Current();
    return nav ? nav->RemainingDistance(*this) : Mathf::Infinity;
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = Crowd(*this);
    return ag ? FromDt(ag->vel) : Vector3(0.0f);
}

void NavMeshAgent::SetVelocity(const Vector3& v) {
    if (NavigationSystem* nav = PlacedOrComplain(*this, "velocity")) nav->SetVelocity(*this, v);
}

Vector3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* ag = Crowd(*this);
    // The velocity steering asks for, before obstacle avoidance adjusts it; velocity() gives the
    // actual one.
    return ag ? FromDt(ag->dvel) : Vector3(0.0f);
}

Vector3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = Crowd(*this);
    // The crowd tracks the point on the surface, so the offset is added back to match the
    // transform: surface height 1 with baseOffset 0.5 gives 1.5.
    return ag ? FromDt(ag->npos) + Vec3::Up * baseOffset : transform().Position();
}

bool NavMeshAgent::Warp(const Vector3& position) {
    NavigationSystem* nav = NavigationSystem::Current();
    // Skips the placement check, so an agent that is off the mesh can still be passed on to be
    // placed.
    return nav && nav->Warp(*this, position);
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    // Cleared before the checks, so a refused call leaves the path empty and invalid.
    path.ClearCorners();
    NavigationSystem* nav = PlacedOrComplain(*this, "CalculatePath");
    const dtCrowdAgent* ag = Crowd(*this);
    // Starts from the crowd's surface point rather than the transform, which keeps baseOffset out
    // of the query. The result goes only to the caller's path.
    return nav && ag && nav->CalculatePath(FromDt(ag->npos), target, areaMask, path);
}

NavMeshPath NavMeshAgent::path() const {
    NavigationSystem* nav = NavigationSystem::Current();
    return nav ? nav->AgentPath(*this) : NavMeshPath{};
}

TARN_REGISTER_COMPONENT(NavMeshAgent);

}  // namespace engine
