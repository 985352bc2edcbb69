#pragma once

#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace Tarn {

class Grabber;

// A trigger volume that lists the hands inside it, in order of entry, and names the first free one.
class GrabberArea : public engine::Behaviour {
public:
    engine::Ref<Grabber> InArea;
    // Created on the first entry.
    std::optional<std::vector<engine::Ref<Grabber>>> grabbersInArea;

    // The first listed grabber that holds nothing, or none.
    Grabber* GetOpenGrabber() const;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace Tarn
