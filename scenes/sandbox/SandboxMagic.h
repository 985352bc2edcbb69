#pragma once

// The player's magic attacks on the sandbox's player rig, and a target to cast them at, ahead and to the
// right of the start, clear of the walk, the teleport arc and the range.
void BuildSandboxMagic();
