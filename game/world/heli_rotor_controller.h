// A rotor of the helicopter: spins its own object about one local axis at RotarSpeed degrees per second.
//
// The angle is kept in 0..360 and written over the one Euler component of RotateAxis, the other two staying
// as the rotor's local Euler angles were when it started. The flight controller sets the speed every frame.
//
// Owns nothing. Must not: move its object or touch any other transform.
#pragma once

#include "engine/core/object.h"
#include "engine/math/math.h"

class HeliRotorController : public engine::Component {
  public:
    enum class Axis : int { X = 0, Y = 1, Z = 2 };

    // Which local Euler component turns; a value outside the three turns X.
    Axis RotateAxis = Axis::Y;
    // Degrees per second, 0..3000.
    float RotarSpeed() const { return _rotarSpeed; }
    // Clamped to 0..3000.
    void RotarSpeed(float degrees_per_second);

    // Current angle, degrees, in (-360, 360).
    float rotateDegree = 0;
    // The rotor's local Euler angles when it started, degrees.
    engine::Vector3 OriginalRotate;

    void on_start() override;
    void on_frame() override;

  private:
    float _rotarSpeed = 0;
};
