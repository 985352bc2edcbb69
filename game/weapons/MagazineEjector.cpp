/*
 * Watches a trigger and empties the linked magazine well when a different magazine touches it.
 */
#include "game/weapons/MagazineEjector.h"

#include "engine/core/Debug.h"
#include "game/grab/Grabbable.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/MagazineSlide.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(MagazineEjector);

void MagazineEjector::OnTriggerEnter(Collider& other) {
    if (!magazineSlide) {
        if (!warnedNoSlide.value) {
            warnedNoSlide.value = true;
            Debug::LogWarning("The magazine ejector has no magazine slide to empty", this);
        }
        return;
    }
    Grabbable* held = magazineSlide->HeldMagazine.Get();
    if (!held) return;
    Grabbable* entering = other.GetComponent<Grabbable>();
    // The magazine already in the well may touch this trigger too and must not eject itself.
    if (!entering || entering == held || !other.GetComponent<Magazine>()) return;
    // A push of 0 makes the slide release the magazine without adding any speed.
    magazineSlide->EjectMagazine(0.0f);
}

}  // namespace Tarn
