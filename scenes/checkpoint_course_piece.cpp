#include "scenes/checkpoint_course_piece.h"

#include <cmath>
#include <string>

#include "engine/math/color.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "scenes/build_helpers.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

// The pad sits south-west of the town, facing north, clear of the fire station.
constexpr Vector3 kHelipad{-15, 0, -30};
constexpr float kHelipadTop = 0.4f;
constexpr float kHelipadSide = 16;

// Ring centres in flying order: north past the fire station, east over the north of the town, south past
// the city block and back west to the pad. Heights stay between 10 and 24 m, under the ceiling of forward
// flight at full engine force (about 26 m).
constexpr Vector3 kRings[kCheckpointCount] = {
    {-15, 16, 30}, {-15, 20, 110}, {40, 24, 150},  {110, 22, 100},
    {120, 18, 10}, {60, 16, -60},  {-15, 12, -80},
};

const Color kRingColor = Color::from_rgba8(255, 200, 30, 220);

SceneObject& ring(int index, Vector3 from) {
    const Vector3 at = kRings[index];
    SceneObject& o = empty_object("Checkpoint_" + std::to_string(index + 1), at);
    put_on_layer(o, "Trigger");
    // Facing the way the course comes in, so the opening is square to the flight.
    const float yaw = std::atan2(at.x - from.x, at.z - from.z) * engine::mathf::kRad2Deg;
    o.transform().set_euler_angles({0, yaw, 0});
    const float h = kCheckpointHalfSize;
    o.add_component<engine::BoxCollider>(Vector3{2 * h, 2 * h, 4}).set_trigger(true);
    // Eight bars on a circle of radius h make the octagon.
    const float side = 2 * h * std::tan(22.5f * engine::mathf::kDeg2Rad) + 0.4f;
    for (int k = 0; k < 8; ++k) {
        const float a = 45.0f * static_cast<float>(k);
        const float r = a * engine::mathf::kDeg2Rad;
        SceneObject& bar =
            world_object("Bar" + std::to_string(k + 1), engine::ShapeKind::Box, {side, 0.6f, 0.6f},
                         kRingColor, {h * std::cos(r), h * std::sin(r), 0}, &o);
        bar.transform().set_local_euler_angles({0, 0, a + 90});
    }
    return o;
}

}  // namespace

CheckpointCourse build_checkpoint_course(engine::Ref<LookAtTargetController> arrow) {
    CheckpointCourse out;
    SceneObject& pad =
        world_object("Helipad", engine::ShapeKind::Box, {kHelipadSide, kHelipadTop, kHelipadSide},
                     Color::from_rgba8(70, 74, 80), kHelipad + Vector3{0, kHelipadTop / 2, 0});
    pad.add_component<engine::BoxCollider>(Vector3{kHelipadSide, kHelipadTop, kHelipadSide});
    put_on_layer(pad, "Ground");
    world_object("Marking", engine::ShapeKind::Box, {6, 0.02f, 6}, Color::from_rgba8(240, 240, 240),
                 {0, kHelipadTop / 2, 0}, &pad);
    SceneObject& spawn = empty_object("HelipadSpawn", {0, kHelipadTop / 2, 0}, &pad);
    out.helipad = pad.ref();
    out.helipad_spawn = spawn.transform();

    SceneObject& course = empty_object("CheckpointCourse", {0, 0, 0});
    auto& controller = course.add_component<CheckpointController>();
    controller.Arrow = arrow;
    Vector3 from = kHelipad;
    for (int i = 0; i < kCheckpointCount; ++i) {
        SceneObject& o = ring(i, from);
        auto& checkpoint = o.add_component<Checkpoint>();
        controller.CheckpointsList.push_back(checkpoint);
        out.checkpoints.push_back(checkpoint);
        from = kRings[i];
    }
    out.controller = controller;
    return out;
}

}  // namespace scenes
