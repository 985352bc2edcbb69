#pragma once

namespace coretest {
// Registers a second, file-local type named "Lookalike": the registry must refuse it.
void RegisterSecondLookalike();
}  // namespace coretest
