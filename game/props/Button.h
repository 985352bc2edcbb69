#pragma once

#include <memory>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {
class AudioClip;
class AudioSource;
class Rigidbody;
class SpringJoint;
}  // namespace engine

namespace Tarn {

class Grabber;
class UITrigger;

// A spring push button on its moving cap. A free hand or a fingertip inside the cap's trigger drives the
// cap down its local Y; at the bottom it clicks down, back at the top it clicks up. With physics forces
// allowed the spring and other bodies move the cap whenever nothing presses it.
class Button : public engine::Behaviour {
public:
    float MinLocalY = 0.25f;
    float MaxLocalY = 0.55f;
    float ClickTolerance = 0.01f;
    bool AllowPhysicsForces = true;
    std::shared_ptr<engine::AudioClip> ButtonClick;
    std::shared_ptr<engine::AudioClip> ButtonClickUp;
    engine::EventList<> onButtonDown;
    engine::EventList<> onButtonUp;

    // The down click has fired and the up click not since.
    bool IsDown() const { return run_->isDown; }

    // Overridable operations, in slot order.
    virtual void OnButtonDown();
    virtual void OnButtonUp();
    virtual engine::Vector3 GetButtonDownPosition();
    virtual engine::Vector3 GetButtonUpPosition();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    struct Run {
        std::vector<engine::Ref<Grabber>> pressingGrabbers;
        std::vector<engine::Ref<UITrigger>> pressingFingers;
        // Open overlaps of each listed marker with the cap's colliders.
        std::vector<int> grabberOverlaps;
        std::vector<int> fingerOverlaps;
        engine::Ref<engine::SpringJoint> returnSpring;
        bool isDown = false;
        engine::Ref<engine::AudioSource> clickAudio;
        engine::Ref<engine::Rigidbody> rigid;
        engine::Vector3 downPosition{0.0f};
        engine::Vector3 upPosition{0.0f};
    };
    static constexpr float pressSpeed = 15.0f;
    static constexpr float springStrength = 1500.0f;

    bool Pressed() const;
    void Glide(const engine::Vector3& target);
    void SetSpring(float strength);
    void Click(const std::shared_ptr<engine::AudioClip>& clip, engine::EventList<>& event);

    engine::Fresh<Run> run_;
    engine::Fresh<bool> warnedNoBody;
};

}  // namespace Tarn
