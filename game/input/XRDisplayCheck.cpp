/*
 * Queries the subsystem manager through static lists shared by all calls; the two flags hold the
 * answers of the last Refresh, not a live state.
 */
#include "game/input/XRDisplayCheck.h"

bool XRDisplayCheck::HasDisplaySubsystem() {
    engine::SubsystemManager::GetDisplaySubsystemDescriptors(descriptors);
    return !descriptors.empty();
}

bool XRDisplayCheck::IsDisplayRunning() {
    engine::SubsystemManager::GetDisplaySubsystems(displays);
    for (const engine::XRDisplaySubsystem& display : displays)
        if (display.Running()) return true;
    return false;
}

void XRDisplayCheck::Refresh() {
    displayDescribed = HasDisplaySubsystem();
    displayRunning = IsDisplayRunning();
}
