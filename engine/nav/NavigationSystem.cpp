/*
 * Keeps the navigation mesh, the query object and the crowd of agents in step, and answers path,
 * ray and nearest-point questions on the mesh. Build swaps in a new mesh and places the registered
 * agents again; agents that found no mesh stay registered and get their chance then. In each frame
 * NavigationUpdate takes in outside changes to transforms and settings, lets Detour move the
 * crowd, and writes the result back. An agent's crowdIndex links it to the crowd and is -1 while
 * it has no place there. Path queries share two scratch buffers, so one query's raw results last
 * only until the next.
 */
#include "engine/nav/detail/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

namespace {

// The search nodes one query may use. A search that runs out of them yields the best path found so
// far, which CalculatePath reports as partial.
constexpr int kMaxQueryNodes = 4096;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
constexpr int kMinCrowdCapacity = 64;
// Detour sizes the crowd's proximity grid from this; it does not clamp the radius of an agent.
constexpr float kCrowdMaxAgentRadius = 1.0f;
// A start or end point may lie this far from the mesh and still be taken as on it.
const Vector3 kQueryExtents{1.0f, 2.0f, 1.0f};
// Destinations (a player's head, a point beside a ledge) may lie farther off.
const Vector3 kDestinationExtents{5.0f, 5.0f, 5.0f};
// With no stopping distance the crowd only creeps toward the goal; this close counts as there.
constexpr float kArriveEpsilon = 0.05f;
// A destination this close to the current one slides the path end instead of planning again.
constexpr float kRetargetSlide = 1.0f;
// The path's end may lag this part of the remaining way behind a moving destination.
constexpr float kRetargetFraction = 0.05f;
constexpr float kMaxSampleDistance = 1.0e5f;
constexpr unsigned char kAvoidanceDivisions = 5;
constexpr unsigned char kAvoidanceRings = 2;
constexpr unsigned char kAvoidanceDepth = 1;
const char* const kPlacementFailed = "Failed to create agent because it is not close enough to the NavMesh";

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Settings come from scenes: NaN, infinite and negative values read as 0.
float NonNegative(float v) {
    // NaN fails the comparison as well, so it ends up as 0 like the negative values.
    return v > 0.0f && std::isfinite(v) ? v : 0.0f;
}

// Detour's proximity grid must see sizes it can bucket.
float Size(float v) {
    return std::clamp(NonNegative(v), 0.01f, 50.0f);
}

Vector3 FromDt(const float* p) {
    return Vector3(p[0], p[1], p[2]);
}

void ToDt(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// A polygon passes when it shares at least one flag with the mask. The builder gives each polygon
// the single flag of its area.
dtQueryFilter MakeFilter(int areaMask) {
    dtQueryFilter filter;
    filter.setIncludeFlags(nav::AreaFlags(areaMask));
    filter.setExcludeFlags(0);
    return filter;
}

// The search box grows with the agent but has a floor: radius 0.5 searches 2 units to each side,
// radius 3 searches 6. Upward and downward it reaches the agent's height, and at least 1.
Vector3 PlacementExtents(const NavMeshAgent& agent) {
    const float across = std::max(2.0f, 2.0f * Size(agent.radius));
    return Vector3(across, std::max(1.0f, Size(agent.height)), across);
}

// From `from` through `count` corners of a Detour float list.
float PolylineLength(const Vector3& from, const float* corners, int count) {
    float length = 0.0f;
    Vector3 at = from;
    for (int i = 0; i < count; ++i) {
        const Vector3 next = FromDt(&corners[i * 3]);
        length += Vec3::Distance(at, next);
        at = next;
    }
    return length;
}

}  // namespace

void NavigationSystem::QueryDeleter::operator()(dtNavMeshQuery* q) const {
    dtFreeNavMeshQuery(q);
}
void NavigationSystem::CrowdDeleter::operator()(dtCrowd* c) const {
    dtFreeCrowd(c);
}

// Queries run every frame (chasers read their remaining distance, look along the floor): they work in
// buffers made once.
NavigationSystem::NavigationSystem(World& world)
    : world_(world), polyScratch_(kMaxPathPolys), cornerScratch_(kMaxCorners * 3) {}

NavigationSystem::~NavigationSystem() {
    // The crowd dies with this object, so no agent may keep an index into it.
    for (NavMeshAgent* a : agents_) a->state_.value.crowdIndex = -1;
}

// Null when there is no current world, so callers have to test the result.
NavigationSystem* NavigationSystem::Current() {
    return World::HasCurrent() ? World::Current().GetSubsystem<NavigationSystem>() : nullptr;
}

// ---- Building ---------------------------------------------------------------------------------

bool NavigationSystem::Build(const NavMeshBuildSettings& settings,
                             const std::vector<NavMeshBuildSource>& sources) {
    // Mesh and query are first made in locals. If either fails, the function returns with the old
    // mesh, query and crowd still in use.
    std::string error;
    nav::DetourMeshPtr mesh = nav::BuildDetourMesh(settings, sources, error);
    if (!mesh) {
        Debug::LogError(Format("NavMesh build failed: {0}.", error));
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) {
        Debug::LogError("NavMesh build failed: no memory for queries.");
        return false;
    }
    // Has to run before the crowd is dropped: SurfacePointOf prefers the crowd's position and
    // would otherwise fall back to the transform.
    std::vector<Vector3> points;
    for (const NavMeshAgent* a : agents_) points.push_back(SurfacePointOf(*a));
    // Crowd and query hold plain pointers to the old mesh, so they go first and the mesh last. The
    // new query keeps working after the move, as moving a unique_ptr leaves the mesh at its
    // address.
    crowd_.reset();
    query_ = std::move(query);
    mesh_ = std::move(mesh);
    // The cached lookups hold polygon references of the old mesh, which mean nothing in the new
    // one.
    destinationCount_ = 0;
    settings_ = settings;
    ReplaceAll(points);
    return true;
}

// Agents stay registered and keep their destination, so a later Build can place them and send them
// on their way again.
void NavigationSystem::Clear() {
    for (NavMeshAgent* a : agents_) a->state_.value.crowdIndex = -1;
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    destinationCount_ = 0;
}

// Needs mesh_ to be set. On failure crowd_ is left null, which Place, AddAgent and
// NavigationUpdate test for.
void NavigationSystem::MakeCrowd(int capacity) {
    crowd_.reset(dtAllocCrowd());
    crowdCapacity_ = capacity;
    filterSlots_.clear();
    if (!crowd_ || !crowd_->init(capacity, kCrowdMaxAgentRadius, mesh_.get())) {
        crowd_.reset();
        Debug::LogError("NavMesh agents could not be set up: no memory for the crowd.");
        return;
    }
    // Slot 0 is the crowd's default filter. It is taken for the full mask here, so FilterSlot
    // hands out 1 and up to other masks.
    filterSlots_[nav::AreaFlags(NavMesh::AllAreas)] = 0;
    // Every agent avoids with the first parameter set. The library's default refines its velocity
    // samples five times over (75 samples per agent and frame), most of the cost of a crowd; for tens of
    // agents one pass over a pattern of 11 still steers them around each other and the walls.
    dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = kAvoidanceDivisions;
    avoidance.adaptiveRings = kAvoidanceRings;
    avoidance.adaptiveDepth = kAvoidanceDepth;
    crowd_->setObstacleAvoidanceParams(0, &avoidance);
}

// Puts every agent into a fresh crowd at the given surface points, keeping velocities and destinations.
void NavigationSystem::ReplaceAll(const std::vector<Vector3>& surfacePoints) {
    std::vector<Vector3> velocities;
    std::vector<bool> wasOn;
    for (NavMeshAgent* a : agents_) {
        velocities.push_back(a->velocity());
        wasOn.push_back(a->isOnNavMesh());
        a->state_.value.crowdIndex = -1;
    }
    // Doubling leaves room to grow: 64 agents fill the smallest crowd, and the 65th triggers a
    // rebuild with max(64, 130) = 130 places.
    MakeCrowd(std::max(kMinCrowdCapacity, static_cast<int>(agents_.size()) * 2));
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        // surfacePoints runs parallel to agents_. Agents that were off the mesh before fail
        // quietly, so only a newly lost place is logged.
        if (!Place(a, surfacePoints[i], wasOn[i])) continue;
        crowd_->getEditableAgent(a.state_.value.crowdIndex)->vel[0] = velocities[i].x;
        crowd_->getEditableAgent(a.state_.value.crowdIndex)->vel[2] = velocities[i].z;
        // The polygon stored with the destination may belong to a replaced mesh, so RequestTarget
        // looks it up afresh.
        if (a.state_.value.hasDestination) RequestTarget(a);
    }
}

// ---- Queries ----------------------------------------------------------------------------------

bool NavigationSystem::FindNearest(const Vector3& centre, const Vector3& halfExtents, int areaMask,
                                   dtPolyRef& ref, Vector3& point) const {
    // On failure ref is 0 and point keeps the caller's value.
    ref = 0;
    if (!query_ || !Finite(centre) || !Finite(halfExtents)) return false;
    const dtQueryFilter filter = MakeFilter(areaMask);
    float c[3], e[3], p[3];
    ToDt(centre, c);
    ToDt(halfExtents, e);
    // Detour reports an empty search box as success with reference 0, so both have to be tested.
    if (dtStatusFailed(query_->findNearestPoly(c, e, &filter, &ref, p)) || ref == 0) return false;
    point = FromDt(p);
    return true;
}

bool NavigationSystem::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                                      int areaMask) const {
    hit = NavMeshHit{};
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0.0f)) return false;
    // An infinite distance is allowed and comes down to a finite reach here; FindNearest would
    // refuse infinite extents.
    const float reach = std::min(maxDistance, kMaxSampleDistance);
    dtPolyRef ref = 0;
    Vector3 point;
    if (!FindNearest(source, Vector3(reach), areaMask, ref, point)) return false;
    const float distance = Vec3::Distance(source, point);
    // The search covers a box, not a sphere. With maxDistance 1, a point 0.9 away in both x and z
    // lies inside the box but is about 1.27 off, and is dropped.
    if (distance > maxDistance) return false;
    unsigned char area = 0;
    mesh_->getPolyArea(ref, &area);
    hit.position = point;
    hit.normal = Vec3::Up;
    hit.distance = distance;
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

// Returns the number of corners and leaves them in cornerScratch_, three floats each, until the
// next call overwrites them. A path with more than kMaxCorners corners is cut there. The query
// must exist.
int NavigationSystem::StraightCorners(const Vector3& from, const Vector3& to, const dtPolyRef* polys,
                                      int count) const {
    int n = 0;
    float s[3], e[3];
    ToDt(from, s);
    ToDt(to, e);
    query_->findStraightPath(s, e, polys, count, cornerScratch_.data(), nullptr, nullptr, &n, kMaxCorners, 0);
    return n;
}

void NavigationSystem::StraightPath(const Vector3& from, const Vector3& to, const dtPolyRef* polys, int count,
                                    std::vector<Vector3>& corners) const {
    const int n = StraightCorners(from, to, polys, count);
    corners.clear();
    for (int i = 0; i < n; ++i) corners.push_back(FromDt(&cornerScratch_[static_cast<size_t>(i) * 3]));
}

// Both ends are first snapped to the mesh, and if either has none within kQueryExtents the result
// is false with no corners. An unreachable goal is still a success, with the status PathPartial.
bool NavigationSystem::CalculatePath(const Vector3& from, const Vector3& to, int areaMask,
                                     NavMeshPath& path) const {
    path.ClearCorners();
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    if (!FindNearest(from, kQueryExtents, areaMask, startRef, start) ||
        !FindNearest(to, kQueryExtents, areaMask, endRef, end))
        return false;
    const dtQueryFilter filter = MakeFilter(areaMask);
    dtPolyRef* polys = polyScratch_.data();
    int count = 0;
    float s[3], e[3];
    ToDt(start, s);
    ToDt(end, e);
    const dtStatus status = query_->findPath(startRef, endRef, s, e, &filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    const bool partial = polys[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    // The polygon chain stops short of the goal, so the end moves to the point of the last polygon
    // nearest to it. The corners then finish where an agent could really stand.
    if (partial) {
        float closest[3];
        if (dtStatusSucceed(query_->closestPointOnPoly(polys[count - 1], e, closest, nullptr)))
            end = FromDt(closest);
    }
    StraightPath(start, end, polys, count, path.corners);
    if (path.corners.empty()) return false;
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

// A ray that cannot start on the mesh counts as stopped where it stands.
bool NavigationSystem::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask) const {
    hit = NavMeshHit{};
    hit.position = from;
    hit.distance = 0.0f;
    hit.hit = true;
    dtPolyRef startRef = 0;
    Vector3 start;
    if (!Finite(to) || !FindNearest(from, kQueryExtents, areaMask, startRef, start)) return true;
    const dtQueryFilter filter = MakeFilter(areaMask);
    float s[3], e[3], normal[3] = {0, 0, 0}, t = 0.0f;
    ToDt(start, s);
    // Detour casts its rays in the xz plane, so the target's height is replaced by the start's and
    // the true height is read from the last polygon afterwards.
    ToDt(Vector3(to.x, start.y, to.z), e);
    dtPolyRef* polys = polyScratch_.data();
    int count = 0;
    query_->raycast(startRef, s, e, &filter, &t, normal, polys, &count, kMaxPathPolys);
    // Detour sets t to FLT_MAX when the ray reaches its end, otherwise to the fraction covered.
    // From x = 0 to x = 10 with t = 0.3 the ray stops at x = 3.
    const bool blocked = t != FLT_MAX;
    Vector3 end = blocked ? start + (FromDt(e) - start) * t : FromDt(e);
    float y = end.y;
    if (count > 0 && dtStatusSucceed(query_->getPolyHeight(polys[count - 1], &end.x, &y))) end.y = y;
    hit.position = end;
    hit.normal = FromDt(normal);
    // Measured from the snapped start, not from the point the caller gave.
    hit.distance = Vec3::Distance(start, end);
    hit.hit = blocked;
    if (count > 0) {
        unsigned char area = 0;
        mesh_->getPolyArea(polys[count - 1], &area);
        hit.mask = 1 << area;
    }
    return blocked;
}

// ---- Agents -----------------------------------------------------------------------------------

Vector3 NavigationSystem::SurfacePointOf(const NavMeshAgent& agent) const {
    // The crowd's position is already on the surface. Without one it is worked out from the
    // transform: at height 1.5 with a baseOffset of 0.5 the surface point is at 1.0.
    if (const dtCrowdAgent* ag = CrowdAgent(agent)) return FromDt(ag->npos);
    return agent.transform().Position() - Vec3::Up * agent.baseOffset;
}

const dtCrowdAgent* NavigationSystem::CrowdAgent(const NavMeshAgent& agent) const {
    const int idx = agent.state_.value.crowdIndex;
    return crowd_ && idx >= 0 ? crowd_->getAgent(idx) : nullptr;
}

// Adding an agent twice has no effect. Without a mesh it is only registered and warned about.
void NavigationSystem::AddAgent(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) != agents_.end()) return;
    agents_.push_back(&agent);
    if (!query_) {
        Debug::LogWarning(kPlacementFailed, &agent);
        return;
    }
    if (!crowd_ || static_cast<int>(agents_.size()) > crowdCapacity_) {
        std::vector<Vector3> points;
        for (const NavMeshAgent* a : agents_) points.push_back(SurfacePointOf(*a));
        ReplaceAll(points);  // places the new agent too
        return;
    }
    Place(agent, SurfacePointOf(agent), true);
}

// The index is valid only in the present crowd, so the crowd's slot is given back before the index
// is cleared.
void NavigationSystem::RemoveAgent(NavMeshAgent& agent) {
    std::erase(agents_, &agent);
    auto& st = agent.state_.value;
    if (crowd_ && st.crowdIndex >= 0) crowd_->removeAgent(st.crowdIndex);
    st.crowdIndex = -1;
    st.hasDestination = false;
    st.arrived = false;
}

// Gives the agent a slot in the crowd at the nearest mesh point its area mask allows. On failure
// crowdIndex is -1, so the agent counts as off the mesh.
bool NavigationSystem::Place(NavMeshAgent& agent, const Vector3& surfacePoint, bool logFailure) {
    auto& st = agent.state_.value;
    st.crowdIndex = -1;
    dtPolyRef ref = 0;
    Vector3 point;
    if (!crowd_ || !FindNearest(surfacePoint, PlacementExtents(agent), agent.areaMask, ref, point)) {
        if (logFailure) Debug::LogWarning(kPlacementFailed, &agent);
        return false;
    }
    dtCrowdAgentParams params{};
    params.radius = params.height = params.collisionQueryRange = params.pathOptimizationRange = 1.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.separationWeight = 2.0f;
    float p[3];
    ToDt(point, p);
    st.crowdIndex = crowd_->addAgent(p, &params);
    if (st.crowdIndex < 0) {
        if (logFailure) Debug::LogWarning(kPlacementFailed, &agent);
        return false;
    }
    SyncParams(agent);
    st.arrived = false;
    if (!st.hasDestination) st.destination = point;
    // A time step of 0 writes the position but leaves the rotation alone.
    WriteTransform(agent, 0.0f);
    return true;
}

// Resets the crowd's record in place instead of removing and adding the agent, so its index stays
// the same. Path, neighbours and velocities of the old spot are cleared and the move target is
// dropped; a caller that wants to keep the destination must request it again.
void NavigationSystem::Teleport(NavMeshAgent& agent, dtPolyRef ref, const Vector3& point) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.state_.value.crowdIndex);
    float p[3];
    ToDt(point, p);
    ag->corridor.reset(ref, p);
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->nneis = 0;
    ag->ncorners = 0;
    ag->desiredSpeed = 0;
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->vel, 0, 0, 0);
    dtVcopy(ag->npos, p);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->targetState = DT_CROWDAGENT_TARGET_NONE;
}

bool NavigationSystem::Warp(NavMeshAgent& agent, const Vector3& position) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) return false;
    const Vector3 surface = position - Vec3::Up * agent.baseOffset;
    dtPolyRef ref = 0;
    Vector3 point;
    // A miss returns before anything about the agent has changed.
    if (!crowd_ || !FindNearest(surface, PlacementExtents(agent), agent.areaMask, ref, point)) return false;
    auto& st = agent.state_.value;
    st.hasDestination = false;
    // An agent without a slot gets one first, because Teleport needs a crowd record to work on.
    if (st.crowdIndex < 0 && !Place(agent, point, false)) return false;
    Teleport(agent, ref, point);
    st.destination = point;
    st.arrived = false;
    WriteTransform(agent, 0.0f);
    return true;
}

// Sends the crowd to the stored destination again, after a rebuild or a jump. The destination was
// snapped to the mesh when it was set, so the narrow search box is used.
bool NavigationSystem::RequestTarget(NavMeshAgent& agent) {
    auto& st = agent.state_.value;
    dtPolyRef ref = 0;
    Vector3 point;
    if (!FindNearest(st.destination, kQueryExtents, agent.areaMask, ref, point)) return false;
    st.destinationRef = ref;
    float p[3];
    ToDt(point, p);
    return crowd_->requestMoveTarget(st.crowdIndex, ref, p);
}

// Many agents chase one target: its nearest polygon is looked up once per frame and mesh.
bool NavigationSystem::FindDestination(const Vector3& target, int areaMask, dtPolyRef& ref, Vector3& point) {
    // The cache is good for one frame. Failed lookups are kept too, so many agents after an
    // unreachable target cost one search.
    const int frame = world_.Clock().frameCount;
    if (frame != destinationFrame_) {
        destinationFrame_ = frame;
        destinationCount_ = 0;
    }
    for (int i = 0; i < destinationCount_; ++i) {
        const DestinationLookup& d = destinations_[static_cast<size_t>(i)];
        if (d.target == target && d.areaMask == areaMask) {
            ref = d.ref;
            point = d.point;
            return d.found;
        }
    }
    const bool found = FindNearest(target, kDestinationExtents, areaMask, ref, point);
    // Slots fill in order. Once the table is full the count stays at its limit, whose remainder is
    // 0, so further misses reuse slot 0.
    DestinationLookup& slot = destinations_[static_cast<size_t>(destinationCount_ % kDestinationLookups)];
    slot = {target, areaMask, found ? ref : 0, found ? point : Vector3(0.0f), found};
    destinationCount_ = std::min(destinationCount_ + 1, kDestinationLookups);
    return found;
}

// How far the crowd's target may lag behind the destination before the path follows it: a small part
// of the way still to go, so far agents skip the work while near ones stay exact.
float NavigationSystem::RetargetTolerance(const dtCrowdAgent& ag, const Vector3& destination) {
    // Height is left out. At 40 units the tolerance is 0.05 * 40 = 2; at 0.5 units it would be
    // 0.025 and is raised to kArriveEpsilon.
    const Vector3 to = destination - FromDt(ag.npos);
    return std::max(kArriveEpsilon, kRetargetFraction * std::sqrt(to.x * to.x + to.z * to.z));
}

bool NavigationSystem::TargetNear(const dtCrowdAgent& ag, const Vector3& destination) {
    // Requests still waiting count as following, otherwise a chaser would restart its search each
    // frame and might never get a path. A partial path never counts as near, so it is planned
    // again.
    const bool following = ag.targetState == DT_CROWDAGENT_TARGET_VALID ||
                           ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    return following && !ag.partial &&
           Vec3::Distance(FromDt(ag.targetPos), destination) <= RetargetTolerance(ag, destination);
}

bool NavigationSystem::MoveTarget(NavMeshAgent& agent, dtPolyRef ref, const Vector3& point) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.state_.value.crowdIndex);
    float p[3];
    ToDt(point, p);
    // A chased target moves a little every frame: slide the path's end along the surface instead of
    // queueing a new search, and plan again only when something is in the way.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
        Vec3::Distance(FromDt(ag->targetPos), point) < kRetargetSlide) {
        ag->corridor.moveTargetPosition(p, query_.get(), crowd_->getFilter(ag->params.queryFilterType));
        // The slide can get stuck at a wall or in another polygon. It counts only if the path now
        // ends within 0.01 of the wanted point (1e-4 is squared) and on its polygon; otherwise a
        // new search is requested.
        if (dtVdistSqr(ag->corridor.getTarget(), p) < 1e-4f && ag->corridor.getLastPoly() == ref) {
            // The crowd's own record has to follow the slide, since TargetNear measures against
            // targetPos.
            ag->targetRef = ref;
            dtVcopy(ag->targetPos, p);
            return true;
        }
    }
    return crowd_->requestMoveTarget(agent.state_.value.crowdIndex, ref, p);
}

// The agent must already be in the crowd. On failure the stored destination stays as it was.
bool NavigationSystem::SetDestination(NavMeshAgent& agent, const Vector3& target) {
    auto& st = agent.state_.value;
    dtPolyRef ref = 0;
    Vector3 point;
    if (!FindDestination(target, agent.areaMask, ref, point)) return false;
    const dtCrowdAgent* ag = crowd_->getAgent(st.crowdIndex);
    // If the crowd's target is near enough, only the stored destination changes; FollowDestination
    // catches up once the gap exceeds the tolerance.
    if (!(st.hasDestination && TargetNear(*ag, point)) && !MoveTarget(agent, ref, point)) return false;
    st.destination = point;
    st.destinationRef = ref;
    st.hasDestination = true;
    st.arrived = false;
    return true;
}

// The destination moved on within the tolerance, or the agent came close enough that the lag matters.
void NavigationSystem::FollowDestination(NavMeshAgent& agent) {
    const auto& st = agent.state_.value;
    const dtCrowdAgent* ag = crowd_->getAgent(st.crowdIndex);
    // Only a finished path is corrected; replacing a request that is still pending would put the
    // search back to its start.
    if (!st.hasDestination || ag->targetState != DT_CROWDAGENT_TARGET_VALID ||
        TargetNear(*ag, st.destination))
        return;
    MoveTarget(agent, static_cast<dtPolyRef>(st.destinationRef), st.destination);
}

void NavigationSystem::ResetPath(NavMeshAgent& agent) {
    auto& st = agent.state_.value;
    if (st.crowdIndex >= 0) crowd_->resetMoveTarget(st.crowdIndex);
    st.hasDestination = false;
    st.arrived = false;
    // With no destination left, the agent's own place stands in for it.
    if (const dtCrowdAgent* ag = CrowdAgent(agent)) st.destination = FromDt(ag->npos);
}

// Overwrites the present velocity, not the wish: the next crowd update steers on from it within
// the agent's acceleration.
void NavigationSystem::SetVelocity(NavMeshAgent& agent, const Vector3& v) {
    if (!Finite(v) || agent.state_.value.crowdIndex < 0) return;
    ToDt(v, crowd_->getEditableAgent(agent.state_.value.crowdIndex)->vel);
}

// Infinity means unknown: the agent is off the mesh or its path is still being planned. Without a
// destination the answer is 0, so callers cannot tell that case from arrival by this number alone.
float NavigationSystem::RemainingDistance(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag) return Mathf::Infinity;
    if (!agent.state_.value.hasDestination) return 0.0f;
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return Mathf::Infinity;
    const Vector3 from = FromDt(ag->npos);
    // Measured along the corridor to its own end, not to the stored destination, so for a partial
    // path it is the way still to be walked.
    const int n = StraightCorners(from, FromDt(ag->corridor.getTarget()), ag->corridor.getPath(),
                                  ag->corridor.getPathCount());
    return PolylineLength(from, cornerScratch_.data(), n);
}

NavMeshPath NavigationSystem::AgentPath(const NavMeshAgent& agent) const {
    NavMeshPath path;
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag || !agent.state_.value.hasDestination || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return path;
    StraightPath(FromDt(ag->npos), FromDt(ag->corridor.getTarget()), ag->corridor.getPath(),
                 ag->corridor.getPathCount(), path.corners);
    path.status = ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return path;
}

int NavigationSystem::FilterSlot(int areaMask) {
    // Keyed by flags, so masks that lead to the same flags share a slot. Entries go only when
    // MakeCrowd clears the map, which makes its size the next free slot.
    const int key = nav::AreaFlags(areaMask);
    if (auto it = filterSlots_.find(key); it != filterSlots_.end()) return it->second;
    const int slot = static_cast<int>(filterSlots_.size());
    if (slot >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;  // out of filters: walk every area
    crowd_->getEditableFilter(slot)->setIncludeFlags(static_cast<unsigned short>(key));
    filterSlots_[key] = slot;
    return slot;
}

// ---- The frame --------------------------------------------------------------------------------

void NavigationSystem::NavigationUpdate(float dt) {
    if (!crowd_ || !(dt > 0.0f)) return;  // time scale 0 holds every agent
    // Outside changes go in before the crowd moves. FollowTransform comes first because a teleport
    // drops the move target, which FollowDestination then has to see.
    for (NavMeshAgent* a : agents_) {
        if (!a->isOnNavMesh()) continue;
        FollowTransform(*a);
        FollowDestination(*a);
        SyncParams(*a);
    }
    crowd_->update(dt, nullptr);
    // Arrival found here takes effect in the next frame, when SyncParams sets the top speed to 0.
    for (NavMeshAgent* a : agents_) {
        if (!a->isOnNavMesh()) continue;
        CheckArrival(*a);
        WriteTransform(*a, dt);
    }
}

void NavigationSystem::SyncParams(NavMeshAgent& agent) {
    const auto& st = agent.state_.value;
    const dtCrowdAgent* ag = crowd_->getAgent(st.crowdIndex);
    // Starting from the crowd's copy keeps the flags and weights that Place has set.
    dtCrowdAgentParams p = ag->params;
    p.radius = Size(agent.radius);
    p.height = Size(agent.height);
    p.maxAcceleration = NonNegative(agent.acceleration);
    // A stopped or arrived agent keeps its path but brakes at its acceleration.
    p.maxSpeed = st.stopped || st.arrived ? 0.0f : NonNegative(agent.speed);
    // Neighbours and walls within eight radii (4 m for a person) are more than a second ahead at a run;
    // a wider net only adds agents that the avoidance weighs at nothing.
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.queryFilterType = static_cast<unsigned char>(FilterSlot(agent.areaMask));
    // The crowd is told only about real changes. Both ranges are left out of the comparison
    // because they follow from the radius.
    const dtCrowdAgentParams& q = ag->params;
    if (p.radius != q.radius || p.height != q.height || p.maxAcceleration != q.maxAcceleration ||
        p.maxSpeed != q.maxSpeed || p.queryFilterType != q.queryFilterType)
        crowd_->updateAgentParameters(st.crowdIndex, &p);
}

// Game code that moved the transform moved the agent: take it to the nearest mesh point there.
void NavigationSystem::FollowTransform(NavMeshAgent& agent) {
    auto& st = agent.state_.value;
    const Transform& t = agent.transform();
    // The version is the cheap test that spares most agents the rest. The distance test then drops
    // version changes that left the position where WriteTransform put it.
    if (!agent.updatePosition || t.Version() == st.lastVersion) return;
    st.lastVersion = t.Version();
    if (Vec3::Distance(t.Position(), st.lastWritten) < 1e-4f) return;
    dtPolyRef ref = 0;
    Vector3 point;
    // With no mesh near the new place the agent stays where the crowd has it, and WriteTransform
    // puts the transform back there later in the frame.
    if (!FindNearest(t.Position() - Vec3::Up * agent.baseOffset, PlacementExtents(agent), agent.areaMask, ref,
                     point))
        return;
    Teleport(agent, ref, point);
    if (st.hasDestination) RequestTarget(agent);
}

// Once set, arrived holds until the agent gets a new destination, loses its path, warps or is
// placed again; drifting off the goal does not clear it.
void NavigationSystem::CheckArrival(NavMeshAgent& agent) {
    auto& st = agent.state_.value;
    const dtCrowdAgent* ag = crowd_->getAgent(st.crowdIndex);
    if (!st.hasDestination || st.arrived || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    // The crowd keeps the next few corners; only when the last is the end is their sum the whole way.
    if (ag->ncorners > 0 && !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) return;
    const Vector3 at = FromDt(ag->npos);
    // With no corners left the straight line to the path's end is the whole way. A stopping
    // distance of 0 still arrives with 0.04 to go, because kArriveEpsilon is 0.05.
    const float left = ag->ncorners > 0 ? PolylineLength(at, ag->cornerVerts, ag->ncorners)
                                        : Vec3::Distance(at, FromDt(ag->corridor.getTarget()));
    st.arrived = left <= std::max(NonNegative(agent.stoppingDistance), kArriveEpsilon);
}

void NavigationSystem::WriteTransform(NavMeshAgent& agent, float dt) {
    auto& st = agent.state_.value;
    const dtCrowdAgent* ag = crowd_->getAgent(st.crowdIndex);
    Transform& t = agent.transform();
    if (agent.updateRotation && dt > 0.0f) {
        const Vector3 flat(ag->vel[0], 0.0f, ag->vel[2]);
        // The limit is squared, so below a speed of 0.01 the agent keeps its facing; so small a
        // velocity gives no steady direction to turn to.
        if (Vec3::SqrMagnitude(flat) > 1e-4f) {
            const Quaternion goal = Quat::LookRotation(flat);
            // The turn is limited by the time step: an angularSpeed of 120 at dt = 0.02 allows 2.4
            // in this frame.
            t.SetRotation(Quat::RotateTowards(t.Rotation(), goal, NonNegative(agent.angularSpeed) * dt));
        }
    }
    if (agent.updatePosition) t.SetPosition(FromDt(ag->npos) + Vec3::Up * agent.baseOffset);
    // Read back after the write, so that FollowTransform does not take the crowd's own movement
    // for a change made by game code.
    st.lastWritten = t.Position();
    st.lastVersion = t.Version();
}

TARN_REGISTER_SUBSYSTEM(NavigationSystem, 40);

}  // namespace engine
