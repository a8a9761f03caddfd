#include "scenes/fire_prop_piece.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/math/color.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "scenes/props_piece.h"

namespace scenes {

engine::SceneObject& build_fire(engine::Vector3 position, float size) {
    if (!std::isfinite(size) || size <= 0) size = 1;

    engine::SceneObject& fire = engine::create_object("Fire");
    fire.set_layer(engine::layer_by_name("Fire"));
    fire.transform().set_position(position);
    auto& volume = fire.add_component<engine::BoxCollider>(engine::Vector3{size, 1.5f * size, size},
                                                           engine::Vector3{0, 0.75f * size, 0});
    volume.set_trigger(true);

    engine::SceneObject& flame = engine::create_object("Flame");
    flame.transform().set_parent(&fire.transform(), false);
    flame.transform().set_local_position({0, 0.6f * size, 0});
    auto& shape = flame.add_component<engine::Shape>();
    shape.kind = engine::ShapeKind::Capsule;
    shape.size = {0.8f * size, 1.2f * size, 0.8f * size};
    shape.color = engine::Color::from_rgba8(255, 120, 20);
    auto& flames = flame.add_component<engine::ParticleSystem>();
    flames.start_color = engine::Color::from_rgba8(255, 150, 40, 220);
    flames.start_size = 0.6f * size;
    flames.end_size = 0.3f;
    flames.start_speed = 1.2f * size;
    flames.lifetime = 0.9f;
    flames.rate = 40;
    flames.spread = 25;
    build_flickering_light({}, FlickerKind::Fire, &flame);  // its glow, off with the flame
    return fire;
}

}  // namespace scenes
