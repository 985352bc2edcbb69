/*
 * Plays each sound once per crossing: a flag set along with the sound blocks repeats until the
 * value passes back over the same threshold.
 */
#include "game/props/DrawerSound.h"

#include "game/util/VRUtils.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(DrawerSound);

void PlayPropSound(const std::shared_ptr<AudioClip>& clip, const Vector3& position) {
    if (clip) VRUtils::Instance()->PlaySpatialClipAt(clip, position, 1.0f, 1.0f, 0.0f);
}

void DrawerSound::OnDrawerUpdate(float drawerValue) {
    Run& r = run_.value;
    if (drawerValue < DrawerOpenValue && !r.playedOpenSound && DrawerOpenSound) {
        PlayPropSound(DrawerOpenSound, transform().Position());
        r.playedOpenSound = true;
    }
    // At the default 80, values of 79, 70 and 78 give one sound and 81 re-arms it; exactly 80 does
    // neither.
    if (drawerValue > DrawerOpenValue) r.playedOpenSound = false;
    if (drawerValue > DrawerCloseValue && !r.playedCloseSound && DrawerCloseSound) {
        PlayPropSound(DrawerCloseSound, transform().Position());
        r.playedCloseSound = true;
    }
    if (drawerValue < DrawerCloseValue) r.playedCloseSound = false;
}

}  // namespace Tarn
