#pragma once

#include <vector>

#include "engine/xr/SimulatedXR.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

// A world with a simulated headset and two controllers connected.
class XRTest : public WorldTest {
protected:
    XRTest() { MakeRig(DeviceFamily::OculusQuest); }
};

inline std::vector<InputDevice> WithCharacteristics(InputDeviceCharacteristics flags) {
    std::vector<InputDevice> out;
    InputDevices::GetDevicesWithCharacteristics(flags, out);
    return out;
}

}  // namespace tarn::test
