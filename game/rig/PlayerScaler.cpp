#include "game/rig/PlayerScaler.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/input/InputBridge.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(PlayerScaler);

namespace {
constexpr float kStickPress = 0.5f;
constexpr float kMinScale = 0.1f;
constexpr float kMaxScale = 2.0f;
}  // namespace

void PlayerScaler::Update() {
    // The scene's own bridge only: asking for the instance would make one where the scene has none.
    const InputBridge* input = FindObjectOfType<InputBridge>();
    if (!input) return;
    const float stick = input->RightThumbstickAxis.y;
    if (stick < -kStickPress || Input::GetKey(KeyCode::H))
        Scale -= Time::DeltaTime();
    else if (stick > kStickPress || Input::GetKey(KeyCode::J))
        Scale += Time::DeltaTime();
    Scale = std::clamp(Scale, kMinScale, kMaxScale);
    for (const Ref<Transform>& t : ScaleObjects)
        if (t) t->SetLocalScale(Vector3(Scale));
}

}  // namespace Tarn
