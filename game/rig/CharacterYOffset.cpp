/*
 * After the frame's updates, sets the local height so that it and the parent's add up to -1: 0.5
 * gives -1.5.
 */
#include "game/rig/CharacterYOffset.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(CharacterYOffset);

void CharacterYOffset::LateUpdate() {
    const Transform* parent = transform().Parent();
    if (!parent) return;
    const Vector3 local = transform().LocalPosition();
    transform().SetLocalPosition(Vector3(local.x, -1.0f - parent->LocalPosition().y, local.z));
}

}  // namespace Tarn
