#pragma once

#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/input/InputTypes.h"

namespace Tarn {

// Measures how fast its transform moves and turns each physics step and hands out the mean of the
// last few steps; the hands' throws start from it.
class VelocityTracker : public engine::Behaviour {
public:
    enum class VelocityTrackingType : int32_t {
        Device = 0,    // the controller's own velocity, else the per-step value
        PerFrame = 1,  // the per-step value only
    };

    VelocityTrackingType trackingType = VelocityTrackingType::Device;
    ControllerHand controllerHand = ControllerHand::None;
    // The histories keep as many entries as the largest whole number not above this.
    float AverageVelocityCount = 3.0f;

    virtual engine::Vector3 GetVelocity();
    virtual void UpdateAngularVelocity();
    virtual engine::Vector3 GetAngularVelocity();
    virtual engine::Vector3 GetAveragedVector(const std::vector<engine::Vector3>& vectors);
    virtual engine::Vector3 GetAveragedVelocity();
    virtual engine::Vector3 GetAveragedAngularVelocity();
    virtual void UpdateVelocities();
    virtual void UpdateVelocity();

    void Start() override;
    void FixedUpdate() override;

private:
    void Append(std::vector<engine::Vector3>& history, const engine::Vector3& value) const;

    // A copy measures from its own start.
    struct Samples {
        engine::Vector3 velocity{0.0f};
        engine::Vector3 angularVelocity{0.0f};
        engine::Vector3 previousPosition{0.0f};
        engine::Quaternion previousRotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::vector<engine::Vector3> previousVelocities;
        std::vector<engine::Vector3> previousAngularVelocities;
        float angle = 0.0f;
        engine::Vector3 axis{0.0f};
        engine::Ref<engine::Transform> trackingSpace;
    };
    engine::Fresh<Samples> s_;
};

using VelocityTrackingType = VelocityTracker::VelocityTrackingType;

}  // namespace Tarn
