#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"

class dtNavMesh;

namespace engine::nav {

struct DetourMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;

// Voxelises the sources and turns the walkable surface into one Detour tile. On failure returns null
// and says why in error.
DetourMeshPtr BuildDetourMesh(const NavMeshBuildSettings& settings,
                              const std::vector<NavMeshBuildSource>& sources, std::string& error);

// Detour keeps areas and filter bits per polygon; an area index maps to one flag bit.
inline unsigned short AreaFlags(int areaMask) {
    return static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xffffu);
}

}  // namespace engine::nav
