/*
 * Holds the plain settings of a light component, which starts as a white point light without
 * shadows.
 */
#pragma once

#include "engine/core/World.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Spot, Directional, Point, Area };
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    // The default of 30 reaches 15 degrees either side of the axis.
    float spotAngle = 30.0f;  // full cone angle, degrees
    LightShadows shadows = LightShadows::None;
    int cullingMask = ~0;
};

}  // namespace engine
