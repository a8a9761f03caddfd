/*
 * Assembles a standing fire truck from boxes and cylinders under one empty root, so moving or
 * turning the root carries every part. Part positions are local to that root, with the front
 * towards +z and the ground at y 0. The index only picks the paint of body and cab.
 */
#include "scenes/truck_model_piece.h"

#include <array>

#include "engine/media/render.h"
#include "scenes/build_helpers.h"

namespace scenes {

using engine::Color;
using engine::ShapeKind;
using engine::Vector3;

Color truck_color(int index) {
    // The same order as the trucks of the gameplay scene: red, orange, silver, dark red.
    static constexpr std::array<Color, 4> kColors = {
        Color::from_rgba8(200, 30, 30), Color::from_rgba8(230, 110, 20), Color::from_rgba8(180, 180, 190),
        Color::from_rgba8(150, 20, 30)};
    // Dropping the sign before the remainder keeps i inside the palette: 5 gives 1, orange, and so
    // does -1.
    const std::size_t i = static_cast<std::size_t>(index < 0 ? -index : index) % kColors.size();
    return kColors[i];
}

engine::SceneObject& build_truck_model(const std::string& name, int index, Vector3 position, float yaw_deg,
                                       engine::SceneObject* parent) {
    engine::SceneObject& truck = empty_object(name, position, parent);
    truck.transform().set_local_euler_angles({0, yaw_deg, 0});
    const Color body = truck_color(index);
    // Body and cab meet at z 1.8, the body reaching back to -3.8 and the cab forward to 4.0, so
    // lengthening one means shifting the other.
    world_object("Body", ShapeKind::Box, {2.5f, 2.4f, 5.6f}, body, {0, 1.9f, -1.0f}, &truck);
    world_object("Cab", ShapeKind::Box, {2.5f, 2.2f, 2.2f}, body, {0, 1.8f, 2.9f}, &truck);
    world_object("Windscreen", ShapeKind::Box, {2.2f, 0.9f, 0.05f}, Color::from_rgba8(150, 200, 230),
                 {0, 2.3f, 4.0f}, &truck);
    world_object("Ladder", ShapeKind::Box, {0.7f, 0.25f, 6.0f}, Color::from_rgba8(200, 200, 205),
                 {0, 3.25f, -0.6f}, &truck);
    world_object("LightBar", ShapeKind::Box, {1.6f, 0.2f, 0.35f}, Color::from_rgba8(40, 90, 230),
                 {0, 3.0f, 3.1f}, &truck);
    // The centre height 0.55 is half the 1.1 diameter, so the wheels just touch the ground.
    const std::array<Vector3, 4> wheels = {Vector3{-1.25f, 0.55f, 2.9f}, Vector3{1.25f, 0.55f, 2.9f},
                                           Vector3{-1.25f, 0.55f, -2.3f}, Vector3{1.25f, 0.55f, -2.3f}};
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        engine::SceneObject& wheel =
            world_object("Wheel_" + std::to_string(i + 1), ShapeKind::Cylinder, {1.1f, 0.5f, 1.1f},
                         Color::from_rgba8(30, 30, 34), wheels[i], &truck);
        // A cylinder stands on its y axis; the wheel's axle runs along x.
        wheel.transform().set_local_euler_angles({0, 0, 90});
    }
    return truck;
}

}  // namespace scenes
