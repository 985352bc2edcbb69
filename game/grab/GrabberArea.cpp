/*
 * Lists the hands inside a trigger and each frame publishes in InArea the first one holding
 * nothing, or null when there is none.
 */
#include "game/grab/GrabberArea.h"

#include <algorithm>

#include "game/grab/Grabber.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(GrabberArea);

Grabber* GrabberArea::GetOpenGrabber() const {
    if (!grabbersInArea) return nullptr;
    for (const Ref<Grabber>& g : *grabbersInArea)
        if (g && !g->HoldingItem()) return g.Get();
    return nullptr;
}

void GrabberArea::Update() {
    InArea = GetOpenGrabber();
}

void GrabberArea::OnTriggerEnter(Collider& other) {
    Grabber* grabber = other.GetComponent<Grabber>();
    if (!grabber) return;
    if (!grabbersInArea) grabbersInArea.emplace();
    // A hand with several colliders can enter more than once but must be listed once, so a known
    // one is ignored.
    for (const Ref<Grabber>& g : *grabbersInArea)
        if (g.Get() == grabber) return;
    grabbersInArea->push_back(grabber);
}

void GrabberArea::OnTriggerExit(Collider& other) {
    Grabber* grabber = other.GetComponent<Grabber>();
    if (!grabber || !grabbersInArea) return;
    std::erase_if(*grabbersInArea, [grabber](const Ref<Grabber>& g) { return g.Get() == grabber; });
}

}  // namespace Tarn
