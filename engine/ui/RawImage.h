#pragma once

#include <string>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A texture drawn as it is, through a rectangle of its coordinates.
class RawImage : public Graphic {
public:
    std::string texture;  // the texture asset's name
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
