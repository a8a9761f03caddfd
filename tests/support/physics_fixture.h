// Shared set-up for tests that move bodies on flat ground: the frame step, checks on positions and a
// fixture that lays a ground box before each test. The fixture owns nothing beyond the engine's scene.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

namespace testing_support {

// True when no coordinate is NaN or infinite.
using engine::finite;

// Distance in metres between two points seen from above (heights ignored).
inline float flat_distance(engine::Vector3 a, engine::Vector3 b) {
    return engine::Vector3::distance({a.x, 0, a.z}, {b.x, 0, b.z});
}

// Heading of the object's forward axis in degrees, -180..180 (0 along world forward, 90 along world right).
inline float heading(const engine::Transform& t) {
    const engine::Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * engine::mathf::kRad2Deg;
}

// "Ground": a box `side` metres square and 1 m thick whose top is at y = 0, centred on the origin.
inline engine::SceneObject& make_ground(float side) {
    engine::SceneObject& ground = engine::create_object("Ground");
    ground.add_component<engine::BoxCollider>(engine::Vector3{side, 1, side}, engine::Vector3{0, -0.5f, 0});
    return ground;
}

// An object at `at` with a rigid body of `mass` kg; the caller adds its collider and controls.
inline engine::SceneObject& make_body(const std::string& name, engine::Vector3 at, float mass) {
    engine::SceneObject& o = engine::create_object(name);
    o.transform().set_position(at);
    o.add_component<engine::Rigidbody>().set_mass(mass);
    return o;
}

// A fresh engine with a ground box `side` metres square laid before the test's own set-up.
class GroundTest : public EngineTest {
  protected:
    explicit GroundTest(float side) { make_ground(side); }
};

}  // namespace testing_support
