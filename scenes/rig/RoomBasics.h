#pragma once

namespace Tarn {

// What every test room starts with: a simulated headset and controllers (unless a runtime already
// brought its own), the "InputBridge", and "VRUtils" writing its log lines on a "Debug Panel" before the
// player.
void BuildRoomBasics();

}  // namespace Tarn
