#include "game/body/CharacterIKFollow.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(CharacterIKFollow);

void CharacterIKFollow::Start() {
    AdjustPlayerScale();
}

void CharacterIKFollow::AdjustPlayerScale() {
    const float factor = PlayerHeight / BaseModelHeight;
    transform().SetLocalScale(Vector3(factor));
    Debug::Log(Format("Player scale adjusted. New scale factor: {0}. Applied scale: {1}", factor,
                      transform().LocalScale()),
               this);
}

}  // namespace Tarn
