#include "scenes/firefighter_equipment_piece.h"

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/math/color.h"
#include "scenes/build_helpers.h"

namespace scenes {

namespace {

using engine::Ref;
using engine::SceneObject;
using kits::character::CharacterMotor;
using kits::character::OrbitCamera;

SceneObject& child_of(SceneObject& parent, const char* name, engine::Vector3 local_position) {
    SceneObject& o = engine::create_object(name);
    o.transform().set_parent(&parent.transform(), false);
    o.transform().set_local_position(local_position);
    return o;
}

// The rig's cameras may still be off while the scene is built, so inactive objects count too.
Ref<OrbitCamera> find_orbit_camera(const SceneObject& character) {
    Ref<OrbitCamera> first;
    Ref<OrbitCamera> following;
    engine::Engine::current().for_each_object([&](SceneObject& o) {
        for (OrbitCamera* c : o.get_components<OrbitCamera>()) {
            if (!first) first = c;
            if (!following && c->target.get() == &character.transform()) following = c;
        }
    });
    return following ? following : first;
}

Ref<engine::Camera> find_main_camera(const Ref<OrbitCamera>& orbit) {
    if (OrbitCamera* o = orbit.get())
        if (auto* c = o->get_component<engine::Camera>()) return c;
    Ref<engine::Camera> tagged;
    engine::Engine::current().for_each_object([&](SceneObject& o) {
        if (!tagged && o.compare_tag("MainCamera"))
            if (auto* c = o.get_component<engine::Camera>()) tagged = c;
    });
    return tagged;
}

}  // namespace

FirefighterEquipment add_firefighter_equipment(SceneObject& character, SceneObject& canvas,
                                               Ref<OrbitCamera> tpCamera, Ref<engine::Camera> cameraMain) {
    CharacterMotor* motor = character.get_component_in_children<CharacterMotor>(true);
    if (!motor)
        throw engine::MissingReference("add_firefighter_equipment: \"" + character.name() +
                                       "\" carries no CharacterMotor");
    FirefighterEquipment out;

    if (!tpCamera) tpCamera = find_orbit_camera(character);
    if (!cameraMain) cameraMain = find_main_camera(tpCamera);
    vThirdPersonInput* input = character.get_component<vThirdPersonInput>();
    if (!input) input = &character.add_component<vThirdPersonInput>();
    input->cc = motor;
    input->tpCamera = tpCamera;
    input->cameraMain = cameraMain;
    out.input = input;

    // The progress bar and its percentage, hidden until the jet first rests on a fire.
    engine::UiRect& bar_rect = engine::ui::create_element("WaterProgress", canvas);
    // Below the HUD's top row, itself below the top banner.
    bar_rect.set_centered({0, -(kBelowTopBanner + 150)}, {600, 44}, {0.5f, 1});
    auto& bar = bar_rect.object().add_component<engine::Image>("progress_bar");
    bar.set_color(engine::Color::from_rgba8(40, 150, 255));
    bar.set_fill(engine::ImageFill::Horizontal);
    bar.set_fill_amount(0);
    // Its full length outlined, drawn over the filling part: the player sees how far there is to go.
    struct Edge {
        const char* name;
        engine::Vector2 min, max, size;
    };
    for (const Edge& e :
         {Edge{"EdgeTop", {0, 1}, {1, 1}, {0, 4}}, Edge{"EdgeBottom", {0, 0}, {1, 0}, {0, 4}},
          Edge{"EdgeLeft", {0, 0}, {0, 1}, {4, 0}}, Edge{"EdgeRight", {1, 0}, {1, 1}, {4, 0}}}) {
        engine::UiRect& edge = engine::ui::create_element(e.name, bar_rect.object());
        edge.set_anchor_min(e.min);
        edge.set_anchor_max(e.max);
        edge.set_size(e.size);
        edge.set_hit_target(false);
        edge.object().add_component<engine::Image>("progress_edge").set_color(engine::Color::white());
    }
    engine::UiRect& text_rect = engine::ui::create_element("WaterProgressText", bar_rect.object());
    text_rect.fill_parent();
    auto& text = text_rect.object().add_component<engine::Text>("000%");
    text.set_font_size(34);
    bar_rect.object().set_active(false);
    out.progress_bar = bar;
    out.progress_text = text;

    // The nozzle in the hands, tipped down a little so the ray reaches fires on the ground ahead.
    SceneObject& nozzle = child_of(character, "Nuzzle", {0.25f, 1.2f, 0.6f});
    nozzle.transform().set_local_euler_angles({8, 0, 0});
    auto& nozzle_shape = nozzle.add_component<engine::Shape>();
    nozzle_shape.kind = engine::ShapeKind::Cylinder;
    nozzle_shape.size = {0.08f, 0.35f, 0.08f};
    nozzle_shape.color = engine::Color::from_rgba8(60, 60, 60);

    SceneObject& water = engine::create_object("Water");
    water.transform().set_parent(&nozzle.transform(), false);
    water.transform().set_local_position({0, 0, 2.5f});
    water.transform().set_local_euler_angles({90, 0, 0});  // the cylinder's length along the nozzle
    auto& jet_shape = water.add_component<engine::Shape>();
    jet_shape.kind = engine::ShapeKind::Cylinder;
    jet_shape.size = {0.15f, 5, 0.15f};
    jet_shape.color = engine::Color::from_rgba8(120, 190, 255, 200);
    // Spray leaves along the jet (the object's up axis lies along the nozzle) and falls as it goes.
    auto& spray = water.add_component<engine::ParticleSystem>();
    spray.start_color = engine::Color::from_rgba8(170, 215, 255, 200);
    spray.start_size = 0.25f;
    spray.end_size = 3;
    spray.start_speed = 9;
    spray.lifetime = 0.8f;
    spray.rate = 60;
    spray.spread = 6;
    spray.gravity = 6;
    water.set_active(false);

    auto& jet = nozzle.add_component<WaterThrouger>();
    jet.Water = water.ref();
    jet._range = 10;
    jet.mask = engine::layer_mask({"Fire"});
    jet._workingImage = bar;
    jet._workingText = text;
    nozzle.set_active(false);
    out.nozzle = nozzle.ref();
    out.water_jet = jet;
    out.water = water.ref();

    // The loose hose end waits on the firefighter's back until a level gives it another target.
    SceneObject& anchor = child_of(character, "HoseAnchor", {0, 1.1f, -0.3f});
    anchor.add_component<engine::Shape>().kind = engine::ShapeKind::None;  // a point, nothing to draw
    SceneObject& pipe = engine::create_object("FirePipe");
    pipe.transform().set_position(anchor.transform().position());
    auto& pipe_shape = pipe.add_component<engine::Shape>();
    pipe_shape.kind = engine::ShapeKind::Cylinder;
    pipe_shape.size = {0.12f, 0.3f, 0.12f};
    pipe_shape.color = engine::Color::from_rgba8(190, 40, 30);
    auto& hose_end = pipe.add_component<FirePipeHandler>();
    hose_end.Target = anchor.transform();
    out.hose_end = hose_end;
    out.hose_anchor = anchor.transform();

    engine::Transform* controls = canvas.transform().find("FirefighterControls");
    out.climb_button = build_climb_button(controls ? controls->object() : canvas, character.transform());

    // The axe lies beside him until a level puts it in his hand or on his back.
    SceneObject& ground = engine::create_object("ToolGroundSpot");
    ground.transform().set_position(character.transform().transform_point({1.2f, 0.02f, 1.0f}));
    ground.transform().set_rotation(character.transform().rotation() * engine::Quaternion::euler(0, 0, 90));
    ground.add_component<engine::Shape>().kind = engine::ShapeKind::None;
    SceneObject& hand = child_of(character, "ToolHand", {0.35f, 0.55f, 0.3f});
    hand.add_component<engine::Shape>().kind = engine::ShapeKind::None;
    SceneObject& back = child_of(character, "ToolBack", {0.15f, 0.8f, -0.32f});
    back.transform().set_local_euler_angles({0, 0, 30});
    back.add_component<engine::Shape>().kind = engine::ShapeKind::None;
    out.tool = build_carried_tool("Axe", ground.transform(), hand.transform(), back.transform());
    out.tool.tool->transform().set_parent(&character.transform());  // goes off with the rig
    out.tool_hand = hand.transform();
    out.tool_back = back.transform();
    return out;
}

}  // namespace scenes
