#include "scenes/fire_prop_piece.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/sequence.h"
#include "engine/math/color.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "scenes/props_piece.h"

namespace scenes {

namespace {

// The flame goes out when the volume is switched off (the jet put the fire out) and comes back with it.
// Only the changes act, so a level switching the flame itself in between keeps its choice.
engine::Sequence flame_follows_volume(engine::Ref<engine::BoxCollider> volume,
                                      engine::Ref<engine::SceneObject> flame) {
    for (;;) {
        co_await engine::wait_while([volume] { return volume && volume->enabled(); });
        if (!volume) co_return;
        if (engine::SceneObject* f = flame.get()) f->set_active(false);
        co_await engine::wait_until([volume] { return !volume || volume->enabled(); });
        if (!volume) co_return;
        if (engine::SceneObject* f = flame.get()) f->set_active(true);
    }
}

}  // namespace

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
    shape.color = engine::Color::from_rgba8(255, 130, 25);
    shape.glows = true;
    auto& flames = flame.add_component<engine::ParticleSystem>();
    flames.start_color = engine::Color::from_rgba8(255, 150, 40, 220);
    flames.start_size = 0.6f * size;
    flames.end_size = 0.3f;
    flames.start_speed = 1.2f * size;
    flames.lifetime = 0.9f;
    flames.rate = 40;
    flames.spread = 25;
    build_flickering_light({}, FlickerKind::Fire, &flame);  // its glow, off with the flame

    // Switching the fire off ends the watch; each time it comes on the watch starts again.
    Enable_Disable_Handler& hook = scene_hook(fire);
    hook.onEnable.subscribe([hook_ref = engine::Ref<Enable_Disable_Handler>(hook),
                             volume = engine::Ref<engine::BoxCollider>(volume), flame_ref = flame.ref()] {
        if (Enable_Disable_Handler* h = hook_ref.get())
            h->start_sequence(flame_follows_volume(volume, flame_ref));
    });
    return fire;
}

}  // namespace scenes
