#pragma once

#include <string>

namespace Tarn {

// A stored hand-pose asset, referenced by grab points and held objects and loaded by name.
class HandPose {
public:
    std::string PoseName;
};

}  // namespace Tarn
