/*
 * Stores hand poses in the engine's resources and finds them by name.
 */
#include "game/hands/poses/HandPose.h"

#include "engine/core/World.h"

namespace Tarn {

std::shared_ptr<HandPose> HandPose::Load(const std::string& name) {
    HandPose* pose = engine::Resources::Load<HandPose>(name);
    return pose ? pose->shared_from_this() : nullptr;
}

void HandPose::Register(std::shared_ptr<HandPose> pose) {
    if (!pose) return;
    // Copied first, because the pointer is moved from in the next call.
    const std::string name = pose->PoseName;
    engine::Resources::Add<HandPose>(name, std::move(pose));
}

}  // namespace Tarn
