#include "tests/engine/core/RegistryLookalike.h"

#include "engine/core/World.h"

namespace {
// Same name as the one Registry_test.cpp registers, but a type of its own.
class Lookalike : public engine::Behaviour {};
}  // namespace

namespace coretest {
void RegisterSecondLookalike() {
    engine::ComponentRegistry::Register<Lookalike>();
}
}  // namespace coretest
