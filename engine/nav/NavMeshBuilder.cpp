/*
 * Turns boxes and triangle meshes into a single Detour tile, or into a null pointer and an error
 * text. Gather checks the sources and pours them as world-space triangles into a Soup, MakeConfig
 * converts the settings to voxel units, Voxelise runs the Recast stages from height field to
 * polygon mesh, and MakeDetour packs the result. Later stages lean on the checks of earlier ones,
 * so BuildDetourMesh must keep their order. Area ids travel shifted by one between AreaId and
 * MakeDetour, because Recast keeps 0 for unwalkable ground.
 */
#include "engine/nav/detail/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "engine/core/Format.h"

namespace engine::nav {

// The mesh comes from dtAllocNavMesh, so it must go back through Detour's own free function, which
// also releases tile data the mesh owns.
void DetourMeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

namespace {

// Beyond this many cells a single tile would eat gigabytes; such a scene needs other settings.
constexpr long long kMaxCells = 4096LL * 4096LL;
// Recast area ids: 0 is solid, 63 marks walkable; ours are stored as area + 1.
constexpr unsigned char kFirstAreaId = 1;

// Triangle i takes tris[3i] to tris[3i + 2] and areas[i], so both lists must grow together. The
// pointers in boxes lead into the caller's source list, which has to outlive the soup.
struct Soup {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;  // wanted area id per triangle, used where the slope allows
    std::vector<const NavMeshBuildSource*> boxes;
};

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool FiniteMatrix(const Matrix4x4& m) {
    for (int c = 0; c < 4; ++c)
        if (!Finite(Vector3(m[c])) || !std::isfinite(m[c][3])) return false;
    return true;
}

// Area 3 becomes id 4, and MakeDetour turns it back into 3. Not-walkable geometry gets
// RC_NULL_AREA: it still blocks space in the height field but offers no ground.
unsigned char AreaId(int area) {
    if (area == NavMesh::NotWalkableArea) return RC_NULL_AREA;
    return static_cast<unsigned char>(kFirstAreaId + area);
}

int AddVertex(Soup& soup, const Vector3& v) {
    soup.verts.insert(soup.verts.end(), {v.x, v.y, v.z});
    return static_cast<int>(soup.verts.size() / 3) - 1;
}

// Recast takes a triangle as walkable when its winding faces up (clockwise seen from above).
void AddTriangle(Soup& soup, int a, int b, int c, unsigned char area) {
    soup.tris.insert(soup.tris.end(), {a, b, c});
    soup.areas.push_back(area);
}

Vector3 SoupVertex(const Soup& soup, int i) {
    return Vector3(soup.verts[i * 3], soup.verts[i * 3 + 1], soup.verts[i * 3 + 2]);
}

void AddBox(Soup& soup, const NavMeshBuildSource& src) {
    const int base = static_cast<int>(soup.verts.size() / 3);
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
    // 101) is +x, -y, +z, and the face table below counts on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local((i & 1 ? 0.5f : -0.5f) * src.size.x, (i & 2 ? 0.5f : -0.5f) * src.size.y,
                            (i & 4 ? 0.5f : -0.5f) * src.size.z);
        AddVertex(soup, Mat4::MultiplyPoint3x4(src.transform, local));
    }
    const Vector3 centre = Mat4::MultiplyPoint3x4(src.transform, Vector3(0.0f));
    // A row lists the four corners round one face, split below into triangles 0-1-2 and 0-2-3. The
    // order must go round the rim, but its direction is free, since the dot product test settles
    // the winding.
    static constexpr std::array<std::array<int, 4>, 6> kFaces{
        {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}}};
    const unsigned char area = AreaId(src.area);
    for (const auto& f : kFaces) {
        for (const auto& t : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
            int a = base + t[0], b = base + t[1], c = base + t[2];
            const Vector3 pa = SoupVertex(soup, a), pb = SoupVertex(soup, b), pc = SoupVertex(soup, c);
            // Turn each face outward whatever the matrix does (mirroring scales included).
            const Vector3 n = glm::cross(pb - pa, pc - pa);
            const Vector3 out = (pa + pb + pc) / 3.0f - centre;
            if (glm::dot(n, out) < 0.0f) std::swap(b, c);
            AddTriangle(soup, a, b, c, area);
        }
    }
}

bool AddMesh(Soup& soup, const NavMeshBuildSource& src, std::string& error) {
    const int count = static_cast<int>(src.vertices.size());
    if (src.indices.size() % 3 != 0) {
        error = "mesh source index count is not a multiple of 3";
        return false;
    }
    // Indices and vertices are all checked before the first one is added, so a refused mesh leaves
    // nothing of itself in the soup.
    for (int i : src.indices)
        if (i < 0 || i >= count) {
            error = Format("mesh source index {0} is out of range", i);
            return false;
        }
    for (const Vector3& v : src.vertices)
        if (!Finite(v)) {
            error = "mesh source has a non-finite vertex";
            return false;
        }
    // Source indices count from 0 within their own mesh. After one box (8 vertices) base is 8, and
    // a triangle 0, 1, 2 is stored as 8, 9, 10.
    const int base = static_cast<int>(soup.verts.size() / 3);
    for (const Vector3& v : src.vertices) AddVertex(soup, Mat4::MultiplyPoint3x4(src.transform, v));
    // A mirroring matrix turns every triangle over; undo it so up stays up.
    const bool mirrored = glm::determinant(Matrix4x4(glm::mat3(src.transform))) < 0.0f;
    const unsigned char area = AreaId(src.area);
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
        const int a = base + src.indices[i], b = base + src.indices[i + 1], c = base + src.indices[i + 2];
        if (mirrored)
            AddTriangle(soup, a, c, b, area);
        else
            AddTriangle(soup, a, b, c, area);
    }
    return true;
}

// Stops at the first bad source and leaves the reason in error. An empty mesh is accepted and adds
// nothing; only a soup without a single triangle at the end is a failure.
bool Gather(const std::vector<NavMeshBuildSource>& sources, Soup& soup, std::string& error) {
    for (size_t i = 0; i < sources.size(); ++i) {
        const NavMeshBuildSource& src = sources[i];
        if (!FiniteMatrix(src.transform) || !Finite(src.size)) {
            error = Format("source {0} has a non-finite transform or size", i);
            return false;
        }
        if (src.area < 0 || src.area >= NavMesh::MaxAreas) {
            error = Format("source {0} has area {1}, outside 0..{2}", i, src.area, NavMesh::MaxAreas - 1);
            return false;
        }
        if (src.shape == NavMeshBuildSourceShape::Box) {
            AddBox(soup, src);
            // Besides its surface triangles a box is remembered whole, so that FillBoxes can fill
            // its inside later.
            soup.boxes.push_back(&src);
        } else if (!AddMesh(soup, src, error))
            return false;
    }
    if (soup.tris.empty()) error = "no geometry to build from";
    return !soup.tris.empty();
}

bool ValidSettings(const NavMeshBuildSettings& s) {
    // Adding 1 lets a radius or climb of 0 through the positive test while NaN and infinity still
    // fail. A radius of -0.5 passes here as 0.5 and is caught by the sign test below.
    // minRegionArea may be negative, as MakeConfig raises it to 0.
    const float positive[] = {s.agentRadius + 1.0f, s.agentHeight, s.agentClimb + 1.0f, s.cellSize,
                              s.cellHeight};
    for (float v : positive)
        if (!(std::isfinite(v) && v > 0.0f)) return false;
    return s.agentRadius >= 0 && s.agentClimb >= 0 && std::isfinite(s.minRegionArea) && s.agentSlope >= 0 &&
           s.agentSlope < 90.0f;
}

// Recast objects need their matching rcFree function. Taking it as a template argument keeps the
// deleter stateless, and the smart pointers release everything on each early return.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

rcConfig MakeConfig(const NavMeshBuildSettings& s, const Soup& soup) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounding goes against the agent, so the mesh never promises more room than there is. With
    // cells 0.25 high, a height of 1.9 is 7.6 cells and becomes 8, while a climb of 0.6 is 2.4
    // cells and becomes 2. The radius is rounded up like the height.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // World area becomes a cell count: 2 square units at cell size 0.25 are 2 / 0.0625 = 32 cells.
    // mergeRegionArea below is a cell count already and does not scale with the cell size.
    cfg.minRegionArea = static_cast<int>(std::max(0.0f, s.minRegionArea) / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = 400;
    // Six is also Detour's limit per polygon; dtCreateNavMeshData refuses a mesh with more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    // rcCalcBounds reads the first vertex without asking, so the soup must not be empty. Gather
    // has made sure of that.
    rcCalcBounds(soup.verts.data(), static_cast<int>(soup.verts.size() / 3), cfg.bmin, cfg.bmax);
    // Headroom above the highest surface, so agents standing on it have a span to live in.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Where the vertical line at (x, z) runs through the box, as [t0, t1] in world height.
bool ColumnThroughBox(const Matrix4x4& toLocal, const Vector3& half, float x, float z, float& t0, float& t1) {
    // The box is tested in its own space, where it is axis-aligned. The line starts at world
    // height 0 and its direction is not normalised, so t stays a world height under any scale. An
    // unturned unit box centred at height 3 has local origin y = -3 and gives t0 = 2.5, t1 = 3.5.
    const Vector3 origin = Mat4::MultiplyPoint3x4(toLocal, Vector3(x, 0.0f, z));
    const Vector3 dir = Mat4::MultiplyVector(toLocal, Vec3::Up);
    t0 = -FLT_MAX;
    t1 = FLT_MAX;
    for (int axis = 0; axis < 3; ++axis) {
        // The line runs parallel to this pair of faces: it lies either between them for its whole
        // length or nowhere, and dividing by dir would blow up.
        if (std::abs(dir[axis]) < 1e-9f) {
            if (std::abs(origin[axis]) > half[axis]) return false;
            continue;
        }
        float a = (-half[axis] - origin[axis]) / dir[axis];
        float b = (half[axis] - origin[axis]) / dir[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return t0 < t1;
}

// Recast voxelises surfaces only, so a closed box would leave walkable room inside it; boxes are solid.
void FillBoxes(rcContext& ctx, const rcConfig& cfg, const Soup& soup, rcHeightfield& solid) {
    for (const NavMeshBuildSource* box : soup.boxes) {
        const Matrix4x4 toLocal = Mat4::Inverse(box->transform);
        // A negative size only mirrors the box, but a negative half extent would make the inside
        // tests fail.
        const Vector3 half = glm::abs(box->size) * 0.5f;
        Vector3 lo(FLT_MAX), hi(-FLT_MAX);
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner((i & 1 ? half.x : -half.x), (i & 2 ? half.y : -half.y),
                                 (i & 4 ? half.z : -half.z));
            const Vector3 w = Mat4::MultiplyPoint3x4(box->transform, corner);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        // The cells under the box's world bounds, clipped to the grid. For a turned box this range
        // is too wide, and ColumnThroughBox drops the columns that miss.
        const int x0 = std::max(0, static_cast<int>((lo.x - cfg.bmin[0]) / cfg.cs));
        const int x1 = std::min(cfg.width - 1, static_cast<int>((hi.x - cfg.bmin[0]) / cfg.cs));
        const int z0 = std::max(0, static_cast<int>((lo.z - cfg.bmin[2]) / cfg.cs));
        const int z1 = std::min(cfg.height - 1, static_cast<int>((hi.z - cfg.bmin[2]) / cfg.cs));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                float t0 = 0, t1 = 0;
                const float cx = cfg.bmin[0] + (x + 0.5f) * cfg.cs, cz = cfg.bmin[2] + (z + 0.5f) * cfg.cs;
                if (!ColumnThroughBox(toLocal, half, cx, cz, t0, t1)) continue;
                // Heights widen to whole cells: with bmin at 0 and cells 0.4 high, 2.5 to 3.5 is
                // 6.25 to 8.75 and fills 6 to 9.
                const float s0 = std::floor((t0 - cfg.bmin[1]) / cfg.ch),
                            s1 = std::ceil((t1 - cfg.bmin[1]) / cfg.ch);
                const int smin = std::clamp(static_cast<int>(s0), 0, RC_SPAN_MAX_HEIGHT);
                const int smax = std::clamp(static_cast<int>(s1), 0, RC_SPAN_MAX_HEIGHT);
                if (smin >= smax) continue;
                // When spans merge with tops within walkableClimb of each other, Recast keeps the
                // higher area id. The null area of the filling therefore does not wipe out the
                // walkable id of the box's own top.
                rcAddSpan(&ctx, solid, x, z, static_cast<unsigned short>(smin),
                          static_cast<unsigned short>(smax), RC_NULL_AREA, cfg.walkableClimb);
            }
    }
}

struct PolyResult {
    PolyMeshPtr mesh;
    DetailPtr detail;
};

bool Voxelise(rcContext& ctx, const rcConfig& cfg, Soup& soup, PolyResult& out, std::string& error) {
    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "could not allocate the height field";
        return false;
    }
    const int nv = static_cast<int>(soup.verts.size() / 3);
    const int nt = static_cast<int>(soup.areas.size());
    // rcMarkWalkableTriangles writes 63 on every triangle flat enough, which would overwrite our
    // ids. It marks this scratch list instead, and only its refusals are carried over into
    // soup.areas.
    std::vector<unsigned char> walkable(nt, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nv, soup.tris.data(), nt,
                            walkable.data());
    for (int i = 0; i < nt; ++i)
        if (walkable[i] == RC_NULL_AREA) soup.areas[i] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nv, soup.tris.data(), soup.areas.data(), nt, *solid,
                              cfg.walkableClimb)) {
        error = "rasterisation failed";
        return false;
    }
    FillBoxes(ctx, cfg, soup, *solid);
    // The order matters: the first filter makes low obstacles such as kerbs walkable, and the next
    // two then also judge those spans, clearing ledges and places with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    ContoursPtr contours(rcAllocContourSet());
    out.mesh.reset(rcAllocPolyMesh());
    out.detail.reset(rcAllocPolyMeshDetail());
    // Each step reads what the one before it built, and && stops at the first failure. Erosion by
    // the agent radius comes before the regions, so that the finished polygons describe where an
    // agent's centre may be.
    const bool ok = chf && contours && out.mesh && out.detail &&
                    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
                    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
                    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
                    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
                    rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *out.mesh) &&
                    rcBuildPolyMeshDetail(&ctx, *out.mesh, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *out.detail);
    if (!ok) error = "the walkable surface could not be traced";
    return ok;
}

DetourMeshPtr MakeDetour(const NavMeshBuildSettings& s, const rcConfig& cfg, PolyResult& poly,
                         std::string& error) {
    rcPolyMesh& pm = *poly.mesh;
    if (pm.npolys == 0) {
        error = "no walkable surface";
        return nullptr;
    }
    // Recast leaves the flags to the caller, and a Detour filter passes no polygon whose flags are
    // 0. Id 4 becomes area 3 with flag 1 << 3 = 8; an id outside our range becomes plain walkable
    // ground.
    for (int i = 0; i < pm.npolys; ++i) {
        const int area = pm.areas[i] >= kFirstAreaId && pm.areas[i] < RC_WALKABLE_AREA
                             ? pm.areas[i] - kFirstAreaId
                             : NavMesh::WalkableArea;
        pm.areas[i] = static_cast<unsigned char>(area);
        pm.flags[i] = static_cast<unsigned short>(1u << area);
    }
    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = poly.detail->meshes;
    params.detailVerts = poly.detail->verts;
    params.detailVertsCount = poly.detail->nverts;
    params.detailTris = poly.detail->tris;
    params.detailTriCount = poly.detail->ntris;
    // Detour wants these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "Detour refused the polygon mesh";
        return nullptr;
    }
    // With DT_TILE_FREE_DATA the mesh frees data itself once init has succeeded, so the buffer has
    // one owner on either path.
    DetourMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // the mesh only owns the data once the tile is in
        error = "Detour could not load the tile";
        return nullptr;
    }
    return mesh;
}

}  // namespace

// Every failure returns null with error filled in, and whatever was built up to then is released
// by its owner.
DetourMeshPtr BuildDetourMesh(const NavMeshBuildSettings& settings,
                              const std::vector<NavMeshBuildSource>& sources, std::string& error) {
    if (!ValidSettings(settings)) {
        error = "invalid build settings";
        return nullptr;
    }
    Soup soup;
    if (!Gather(sources, soup, error)) return nullptr;
    const rcConfig cfg = MakeConfig(settings, soup);
    // Dimensions can round down to 0, and such a grid is refused too. The product is taken in long
    // long because 70000 x 70000 cells would overflow an int.
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long long>(cfg.width) * cfg.height > kMaxCells) {
        error = Format("the scene spans {0} x {1} cells, too many for one tile", cfg.width, cfg.height);
        return nullptr;
    }
    // false turns off Recast's own logging and timers.
    rcContext ctx(false);
    PolyResult poly;
    if (!Voxelise(ctx, cfg, soup, poly, error)) return nullptr;
    return MakeDetour(settings, cfg, poly, error);
}

}  // namespace engine::nav
