#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
// Visits every counting group from the object upwards; stops after a group that ignores its parents.
template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        bool stop = false;
        for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            visit(*g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float product = 1.0f;
    // A NaN alpha would poison every colour below; it counts as fully transparent.
    ForEachGroup(object, [&](const CanvasGroup& g) {
        product *= std::isnan(g.alpha) ? 0.0f : Mathf::Clamp01(g.alpha);
    });
    return product;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.blocksRaycasts; });
    return allowed;
}

TARN_REGISTER_COMPONENT(CanvasGroup);

}  // namespace engine
