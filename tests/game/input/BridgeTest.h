#pragma once

#include <functional>

#include "game/input/InputBridge.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

using Tarn::InputBridge;
using Tarn::InputSourceKind;
namespace U = CommonUsages;

// A world with a simulated rig and a bridge made the way a scene makes one: fields first, then the
// creation steps.
class BridgeTest : public WorldTest {
protected:
    InputBridge* MakeBridge(const std::function<void(InputBridge&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        GameObject* holder = Make("Bridge");
        InputBridge* made = holder->AddComponent<InputBridge>();
        if (settings) settings(*made);
        world->EndBuild();
        return made;
    }
    InputBridge* MakeBridgeWithSource(InputSourceKind source) {
        return MakeBridge([source](InputBridge& b) { b.InputSource = source; });
    }

    template <class T>
    void Set(InputDevice device, InputFeatureUsage<T> usage, T value) {
        SimulatedXR::SetFeature(device, usage, value);
    }
};

}  // namespace tarn::test
