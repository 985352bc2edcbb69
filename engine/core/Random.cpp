/*
 * Each call looks up the current world afresh and forwards to its generator, so nothing is kept
 * here between calls.
 */
#include "engine/core/Random.h"

#include "engine/core/World.h"

namespace engine {

void Random::InitState(uint32_t seed) {
    World::Current().Rng().Seed(seed);
}
int Random::Range(int minInclusive, int maxExclusive) {
    return World::Current().Rng().Range(minInclusive, maxExclusive);
}
int Random::RangeInclusive(int a, int b) {
    return World::Current().Rng().RangeInclusive(a, b);
}
// Argument types pick the overload: Range(0, 1) takes the int one above, Range(0.0f, 1.0f) this
// one, and a mixed Range(0, 1.0f) is ambiguous and does not compile.
float Random::Range(float a, float b) {
    return World::Current().Rng().Range(a, b);
}
float Random::Value() {
    return World::Current().Rng().Value();
}
Vector3 Random::InsideUnitSphere() {
    return World::Current().Rng().InsideUnitSphere();
}
Vector2 Random::InsideUnitCircle() {
    return World::Current().Rng().InsideUnitCircle();
}
Vector3 Random::OnUnitSphere() {
    return World::Current().Rng().OnUnitSphere();
}

}  // namespace engine
