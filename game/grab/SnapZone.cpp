#include "game/grab/SnapZone.h"

#include "game/grab/Grabbable.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(SnapZone);

void SnapZone::Awake() {
    // A zone that is itself grabbable is offered to hands only while it holds something.
    if (Grabbable* own = GetComponent<Grabbable>()) own->NoteSnapZone(this);
}

}  // namespace Tarn
