/*
 * Assembles ready-made gameplay props from primitive shapes, meshes, colliders and behaviour
 * components, and hands back references so a level can wire them to its objectives. Small helpers
 * place, colour and layer the parts; the public builders combine them into coins, traffic cars,
 * lights, a river, a climb button, a carried tool, rescue pieces and breakables. Parts that wait
 * for an event are built switched off or disabled, and switching a signal object on is what sets a
 * breakable off. Builders that depend on the collision rules between layers apply those rules
 * themselves first, so they can be called in any order.
 */
#include "scenes/props_piece.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/audio.h"
#include "engine/media/primitive_meshes.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "kits/waypoints/waypoints.h"
#include "scenes/build_helpers.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Ref;
using engine::SceneObject;
using engine::ShapeKind;
using engine::Vector2;
using engine::Vector3;

const Color kGold = Color::from_rgba8(250, 200, 40);
const Color kWood = Color::from_rgba8(150, 96, 52);
const Color kCrack = Color::from_rgba8(30, 18, 10);
const Color kMetal = Color::from_rgba8(70, 72, 78);
const Color kTyre = Color::from_rgba8(25, 25, 28);

// Timing of the axe scene in seconds: hits fall at 1.0, 2.2, 3.4 and so on. A door with four crack
// stages takes five hits, the last at 5.8.
constexpr double kAxeSceneSeconds = 6;
constexpr double kFirstAxeHit = 1.0;
constexpr double kAxeHitEvery = 1.2;
constexpr double kAxeSound = 0.8;  // shorter than the time between hits, so every hit counts

// Parents first and sets the pose afterwards, so `position` and `yaw` are read in the parent's
// space, or in world space without a parent. Any pitch or roll the object had is reset to zero.
SceneObject& place(SceneObject& o, Vector3 position, float yaw, SceneObject* parent) {
    if (parent) o.transform().set_parent(&parent->transform(), false);
    o.transform().set_local_position(position);
    o.transform().set_local_euler_angles({0, yaw, 0});
    return o;
}

// Adds one drawn part to a larger prop. The rotation is set after creation and matters mostly for
// cylinders, which stand upright until turned: 90 degrees about x or z lays the axis flat.
SceneObject& child(const std::string& name, ShapeKind kind, Vector3 size, Color color, Vector3 at,
                   SceneObject& parent, Vector3 euler = {}) {
    SceneObject& o = world_object(name, kind, size, color, at, &parent);
    o.transform().set_local_euler_angles(euler);
    return o;
}

// Puts `root` and everything under it on layer `index` (none when negative), so what it draws reads as one
// thing.
void layer_tree(SceneObject& root, int index) {
    // A layer name that is not defined yields a negative index, and the tree then keeps its
    // layers. Otherwise every descendant is overwritten, so a part that needs a different layer
    // must be given it after this call.
    if (index < 0) return;
    root.set_layer(index);
    for (engine::Transform* c : root.transform().children()) layer_tree(c->object(), index);
}

void layer_tree(SceneObject& root, std::string_view layer) {
    layer_tree(root, engine::layer_by_name(layer));
}

// Sets one pair's collision rule, and does nothing when either layer is undefined, so a project
// lacking one of the names still builds.
void meet(int a, std::string_view b, bool collide) {
    const int other = engine::layer_by_name(b);
    if (a >= 0 && other >= 0) engine::physics().set_layers_collide(a, other, collide);
}

// An object drawn by `mesh` with `materials` (one per sub-mesh) and a solid box of the mesh's size, on
// "Prop".
SceneObject& mesh_prop(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                       std::vector<std::shared_ptr<engine::Material>> materials) {
    SceneObject& o = engine::create_object(name);
    put_on_layer(o, "Prop");
    o.add_component<engine::Shape>().kind = ShapeKind::None;  // its mesh is what is drawn
    // Read before the mesh is moved into the filter below, after which `mesh` is empty. The
    // collider takes the centre as well as the size, so it fits meshes that are not centred on
    // their origin.
    const engine::Bounds bounds = mesh->bounds();
    o.add_component<engine::MeshFilter>().mesh = std::move(mesh);
    auto& r = o.add_component<engine::MeshRenderer>();
    for (auto& m : materials) r.materials.push_back(std::move(m));
    o.add_component<engine::BoxCollider>(bounds.size, bounds.center);
    return o;
}

// Added at build time but disabled, so the door or crate stays whole. `burst_when_switched_on` is
// the usual way to enable it later.
MeshBreaker& dormant_breaker(SceneObject& o) {
    auto& breaker = o.add_component<MeshBreaker>();
    breaker.set_enabled(false);  // bursts the moment something enables it
    return breaker;
}

}  // namespace

// --- Layers and hooks --------------------------------------------------------------------------------------

void configure_prop_layers() {
    // Changes the physics engine's shared layer table, not a single object. Repeating the call
    // writes the same values again, which is why each builder that relies on them can simply call
    // it.
    const int particle = engine::layer_by_name("Particle");
    for (std::string_view other : {"Particle", "Trigger", "Fire", "Detector"}) meet(particle, other, false);
    const int detector = engine::layer_by_name("Detector");
    // Detector volumes get an explicit answer for each layer: yes for Player, Vehicle and Traffic,
    // no for the rest, including other detectors and layers without a matching name. A new kind of
    // object that detectors should notice has to be added to this test.
    if (detector >= 0)
        for (int layer = 0; layer < engine::kLayerCount; ++layer) {
            const std::string_view n = engine::layer_name(layer);
            engine::physics().set_layers_collide(detector, layer,
                                                 n == "Player" || n == "Vehicle" || n == "Traffic");
        }
    const int traffic = engine::layer_by_name("Traffic");
    for (std::string_view other : {"Trigger", "Fire"}) meet(traffic, other, false);
}

// Reuses the hook already on the object, so several callers can subscribe to the same switch-on
// event without stacking components.
Enable_Disable_Handler& scene_hook(SceneObject& object) {
    if (auto* hook = object.get_component<Enable_Disable_Handler>()) return *hook;
    return object.add_component<Enable_Disable_Handler>();
}

// --- The truck ---------------------------------------------------------------------------------------------

TruckRescuePieces add_truck_rescue(SceneObject& truck) {
    configure_prop_layers();
    TruckRescuePieces out;
    SceneObject& arrow = empty_object("TruckArrow", {0, 4.2f, 0}, &truck);
    const Color green = Color::from_rgba8(60, 220, 90);
    // The arrow points along the truck's forward z axis: the shaft ends at 0.8 and the head spans
    // 0.65 to 1.15, overlapping it so no gap shows.
    child("Shaft", ShapeKind::Box, {0.35f, 0.2f, 1.6f}, green, {0, 0, 0}, arrow);
    child("Head", ShapeKind::Box, {1.1f, 0.2f, 0.5f}, green, {0, 0, 0.9f}, arrow);
    layer_tree(arrow, truck.layer());
    arrow.set_active(false);

    // Created without a parent at the truck's position at build time, so it does not ride along
    // when the truck moves. It stays off until something switches it on.
    SceneObject& burst = empty_object("CoinsParticles", truck.transform().position());
    burst.add_component<engine::ParticleSystem>();
    burst.set_active(false);

    auto& rescue = truck.add_component<TruckRescue>();
    rescue.Arrow = arrow.transform();
    rescue.CoinsParticles = burst.ref();
    out.rescue = rescue;
    out.arrow = arrow.ref();
    out.burst = burst.ref();
    return out;
}

SceneObject& build_coin(Vector3 position, SceneObject* parent) {
    configure_prop_layers();
    SceneObject& coin = place(engine::create_object("Coin"), position, 0, parent);
    coin.set_tag("Coins");
    put_on_layer(coin, "Trigger");
    // `position` is the point on the ground; trigger and disc are centred 1.2 above it. With a
    // radius of 0.8 the trigger reaches from 0.4 to 2.0 above the ground.
    coin.add_component<engine::SphereCollider>(0.8f, Vector3{0, 1.2f, 0}).set_trigger(true);
    // Turned 90 degrees about x so the flat cylinder stands on its edge like a coin instead of
    // lying down.
    child("Disc", ShapeKind::Cylinder, {1.0f, 0.12f, 1.0f}, kGold, {0, 1.2f, 0}, coin, {90, 0, 0});
    coin.add_component<engine::Shape>().kind = ShapeKind::None;
    layer_tree(coin, "Trigger");  // walk-through: nothing of it reads as solid
    return coin;
}

// Drops coins at even distances measured along the route, carrying the remainder across corners.
// Fewer than two points give an empty list. The spacing is held between 2 and 100, with 12 used
// for a non-finite value; the lower bound also guarantees that the inner loop ends.
std::vector<Ref<SceneObject>> build_coin_trail(const std::vector<Vector3>& route, float spacing,
                                               SceneObject* parent) {
    std::vector<Ref<SceneObject>> out;
    if (route.size() < 2) return out;
    spacing = std::isfinite(spacing) ? std::clamp(spacing, 2.0f, 100.0f) : 12.0f;
    // Half a spacing keeps the first coin off the route's starting point.
    float to_next = spacing * 0.5f;  // distance along the route to the next coin
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const Vector3 from = route[i], to = route[i + 1];
        const float length = Vector3::distance(from, to);
        // With spacing 12 and a first leg of 20, coins land at 6 and 18. The next would be at 30,
        // so the second leg starts with its coin at 10, again 12 along the route from the last
        // one.
        float along = to_next;
        for (; along <= length; along += spacing)
            out.push_back(build_coin(Vector3::lerp(from, to, along / length), parent).ref());
        // Strictly positive, because the loop ends only once `along` exceeds `length`. A repeated
        // route point, with length 0, therefore places no coin and never reaches the division.
        to_next = along - length;
    }
    return out;
}

// --- Traffic -----------------------------------------------------------------------------------------------

TrafficCar build_traffic_car(const TrafficCarOptions& options, SceneObject* parent) {
    const std::vector<Vector3>& loop = options.loop;
    // Checked before anything is created, so a rejected loop leaves no half-built car in the
    // scene.
    if (loop.size() < 2)
        throw std::invalid_argument("build_traffic_car: \"" + options.name +
                                    "\" needs a loop of two or more points");
    configure_prop_layers();
    TrafficCar out;
    const int count = static_cast<int>(loop.size());
    // An out-of-range start is pulled to the nearest valid point, and the target wraps round: on a
    // four-point loop, starting at 3 heads for 0.
    const int start = std::clamp(options.start_at, 0, count - 1);
    const int next = (start + 1) % count;

    // The route sits at the origin of the same parent as the car, so loop points mean the same
    // place for both. Waypoints are not put under the car, since they would then move with it.
    SceneObject& route = empty_object(options.name + "Route", {}, parent);
    engine::Array<Ref<engine::Transform>> waypoints;
    for (int i = 0; i < count; ++i)
        waypoints.push_back(
            empty_object("Waypoint_" + std::to_string(i), loop[static_cast<std::size_t>(i)], &route)
                .transform());

    SceneObject& car = empty_object(options.name, loop[static_cast<std::size_t>(start)], parent);
    put_on_layer(car, "Traffic");
    car.transform().look_at(waypoints[next]->position());
    // Kinematic, because the waypoint follower moves the car, not forces or gravity.
    car.add_component<engine::Rigidbody>().set_kinematic(true);
    car.add_component<engine::BoxCollider>(Vector3{2.2f, 1.6f, 4.4f}, Vector3{0, 0.8f, 0});
    child("Body", ShapeKind::Box, {2.2f, 1.0f, 4.4f}, options.color, {0, 0.75f, 0}, car);
    child("Cabin", ShapeKind::Box, {1.9f, 0.6f, 2.2f}, Color::from_rgba8(160, 200, 230), {0, 1.55f, -0.2f},
          car);
    auto& follower = car.add_component<kits::waypoints::WaypointFollower>();
    follower.waypoints = waypoints;
    follower.speed = options.desire_speed;
    follower.turn_rate = 180;
    // The car already stands on the start point, so it aims for the one after it, the same point
    // it was turned to face.
    follower.set_target_index(next);
    car.add_component<engine::Animator>();

    // The volume is 3.6 deep and centred 4.0 ahead, covering 2.2 to 5.8. It begins exactly where
    // the car's own 4.4-long box ends, so it watches the road just in front.
    SceneObject& detector = empty_object("Detector", {0, 0.9f, 4.0f}, &car);
    put_on_layer(detector, "Detector");
    detector.add_component<engine::BoxCollider>(Vector3{2.4f, 1.4f, 3.6f}).set_trigger(true);

    auto& handler = car.add_component<trafficCarHandler>();
    handler.desireSpeed = options.desire_speed;
    // Wheel centres are 0.4 up and tyres 0.8 across, so they touch the ground. The quarter turn is
    // on the tyre child, leaving the wheel object's x axis free as the axle.
    for (const Vector3 at : {Vector3{-1.0f, 0.4f, 1.4f}, Vector3{1.0f, 0.4f, 1.4f},
                             Vector3{-1.0f, 0.4f, -1.4f}, Vector3{1.0f, 0.4f, -1.4f}}) {
        SceneObject& wheel = empty_object("Wheel", at, &car);  // spun about its own x axis: the axle
        child("Tyre", ShapeKind::Cylinder, {0.8f, 0.3f, 0.8f}, kTyre, {}, wheel, {0, 0, 90});
        handler.Wheels.push_back(wheel.transform());
    }
    layer_tree(car, "Traffic");
    // Needed a second time: the `layer_tree` call above has just moved the detector to Traffic
    // with the rest of the car.
    put_on_layer(detector, "Detector");
    out.car = car.ref();
    out.handler = handler;
    out.detector = detector.ref();
    out.route = route.ref();
    return out;
}

// --- Lights and water --------------------------------------------------------------------------------------

Ref<LightFlicker> build_flickering_light(Vector3 position, FlickerKind kind, SceneObject* parent) {
    // A fire is only a glow 1.5 above the given point, with no body or collider. The other kind
    // builds a solid street light whose lamp carries both the light and its flicker.
    if (kind == FlickerKind::Fire) {
        SceneObject& glow =
            place(engine::create_object("FireLight"), position + Vector3{0, 1.5f, 0}, 0, parent);
        glow.add_component<engine::Shape>().kind = ShapeKind::None;
        auto& light = glow.add_component<engine::Light>();
        light.type = engine::LightType::Point;
        light.intensity = 2.5f;
        light.range = 10;
        light.color = Color::from_rgba8(255, 130, 40);
        auto& f = glow.add_component<LightFlicker>();
        f.flickerIntensity = 1.5f;
        return f;
    }
    SceneObject& post = place(engine::create_object("StreetLight"), position, 0, parent);
    put_on_layer(post, "Prop");
    post.add_component<engine::Shape>().kind = ShapeKind::None;
    // Only the post is solid; its box is 5 high and centred at 2.5, so it starts at the ground.
    // The arm and lamp get no collider here.
    post.add_component<engine::BoxCollider>(Vector3{0.3f, 5, 0.3f}, Vector3{0, 2.5f, 0});
    child("Pole", ShapeKind::Cylinder, {0.2f, 5, 0.2f}, kMetal, {0, 2.5f, 0}, post);
    child("Arm", ShapeKind::Box, {0.12f, 0.12f, 1.0f}, kMetal, {0, 4.95f, 0.45f}, post);
    SceneObject& lamp = child("Lamp", ShapeKind::Sphere, {0.45f, 0.45f, 0.45f},
                              Color::from_rgba8(255, 240, 190), {0, 4.8f, 0.9f}, post);
    auto& light = lamp.add_component<engine::Light>();
    light.type = engine::LightType::Point;
    light.intensity = 1.4f;
    light.range = 16;
    light.color = Color::from_rgba8(255, 220, 160);
    auto& f = lamp.add_component<LightFlicker>();
    f.flickerIntensity = 0.25f;
    layer_tree(post, "Prop");
    return f;
}

Ref<ScrollUV_River> build_river(Vector3 center, Vector2 size, float yaw, SceneObject* parent) {
    // Raised slightly so the water does not flicker against ground lying at the same height.
    SceneObject& river = place(engine::create_object("River"), center + Vector3{0, 0.02f, 0}, yaw, parent);
    put_on_layer(river, "Water");
    river.add_component<engine::Shape>().kind = ShapeKind::None;  // its mesh is what is drawn
    river.add_component<engine::MeshFilter>().mesh = engine::make_plane_mesh(size, "River");
    auto water = std::make_shared<engine::Material>("River", Color::from_rgba8(50, 110, 170, 230));
    water->main_texture = "water";
    // One texture repeat per 4 units, but never less than one: a river 3 wide and 40 long gets a
    // scale of 1 by 10.
    water->set_main_texture_scale({std::max(size.x / 4.0f, 1.0f), std::max(size.y / 4.0f, 1.0f)});
    river.add_component<engine::MeshRenderer>().materials.push_back(water);
    auto& scroll = river.add_component<ScrollUV_River>();
    scroll.horizontalScrollSpeed = 0;  // flows along its length
    scroll.verticalScrollSpeed = 0.15f;
    return scroll;
}

// --- The firefighter's climb and tool ---------------------------------------------------------------------

Ref<ClimbUp> build_climb_button(SceneObject& controls, engine::Transform& climber, Vector2 center,
                                Vector2 anchor) {
    engine::UiRect& rect = element("ClimbButton", controls, center, {200, 200}, anchor);
    rect.object().add_component<engine::Image>("climb").set_color(kButtonFace);
    engine::UiRect& label = engine::ui::create_element("Label", rect.object());
    label.fill_parent();
    // Lets a touch on the word reach the button beneath it.
    label.set_hit_target(false);
    label.object().add_component<engine::Text>("Climb").set_font_size(48);

    // The animator lives on a child of the climber, not on the button, and starts disabled. The
    // button itself is also left off, so a level has to show it when climbing becomes possible.
    SceneObject& anim_holder = engine::create_object("ClimbAnim");
    anim_holder.transform().set_parent(&climber, false);
    anim_holder.add_component<engine::Shape>().kind = ShapeKind::None;
    auto& anim = anim_holder.add_component<engine::Animator>();
    anim.set_enabled(false);

    auto& climb = rect.object().add_component<ClimbUp>();
    climb.Anim = anim;
    climb.ClimberObj = climber;
    rect.object().set_active(false);
    return climb;
}

CarriedTool build_carried_tool(const std::string& name, engine::Transform& ground, engine::Transform& hand,
                               engine::Transform& back) {
    SceneObject& tool = empty_object(name, ground.position());
    child("Handle", ShapeKind::Cylinder, {0.06f, 0.9f, 0.06f}, kWood, {0, 0.45f, 0}, tool);
    child("Head", ShapeKind::Box, {0.3f, 0.14f, 0.05f}, kMetal, {0.08f, 0.85f, 0}, tool);
    auto& constraint = tool.add_component<engine::MultiParentConstraint>();
    // The sources are added in the order ground, hand, back, and only the ground has weight, so
    // the tool starts lying there. It is carried by shifting weight between sources rather than by
    // changing its parent, so keep the order when editing.
    constraint.add_source(ground, 1);
    constraint.add_source(hand, 0);
    constraint.add_source(back, 0);
    auto& switcher = tool.add_component<mParent>();
    switcher.mParentCon = tool.ref();
    layer_tree(tool, "Player");  // carried, never in anyone's way
    return {tool.ref(), switcher, constraint};
}

// --- The helicopter's seat ---------------------------------------------------------------------------------

Ref<HeicopterRescue> add_rescue_seat(SceneObject& helicopter, SceneObject* canvas, SceneObject* camera) {
    configure_prop_layers();
    SceneObject& volume = empty_object("RescueSeat", {0, 1.2f, 0.5f}, &helicopter);
    put_on_layer(volume, "Detector");
    volume.add_component<engine::BoxCollider>(Vector3{1.4f, 1.2f, 2.0f}).set_trigger(true);
    // The offset is relative to the volume, which puts the seat at (0.4, 1.0, 0.5) in the
    // helicopter's space. The object only marks a pose and is kept off.
    SceneObject& seat = empty_object("SeatPosition", {0.4f, -0.2f, 0}, &volume);
    seat.set_active(false);
    auto& rescue = volume.add_component<HeicopterRescue>();
    rescue.Position = seat.transform();
    // Canvas and camera are optional; without them the fields keep their defaults.
    if (canvas) rescue.HelicopterCanvas = canvas->ref();
    if (camera) rescue.HelicopterCamera = camera->ref();
    return rescue;
}

// --- Breakables --------------------------------------------------------------------------------------------

AxeDoor build_axe_door(Vector3 position, float yaw, const AxeDoorOptions& options, SceneObject* parent) {
    configure_prop_layers();
    AxeDoor out;
    // Size and stage count are limited before use, which also keeps the divisor for spreading the
    // cracks at one or more.
    const Vector3 size = {std::clamp(options.size.x, 0.5f, 8.0f), std::clamp(options.size.y, 1.0f, 6.0f),
                          std::clamp(options.size.z, 0.03f, 0.5f)};
    const int stages = std::clamp(options.crack_stages, 1, 8);

    SceneObject& door = place(engine::create_object(options.name), position, yaw, parent);
    door.add_component<engine::Shape>().kind = ShapeKind::None;

    auto panel = std::make_shared<engine::Material>("door_panel", kWood);
    panel->main_texture = "wood";
    auto edge = std::make_shared<engine::Material>("door_edge", Color::from_rgba8(110, 70, 40));
    SceneObject& slab =
        mesh_prop(options.name + "Slab", engine::make_door_slab_mesh(size, options.columns, options.rows),
                  {panel, edge});
    slab.transform().set_parent(&door.transform(), false);
    // The door object's origin is at floor level, so the slab is lifted by half its height to
    // stand on it.
    slab.transform().set_local_position({0, size.y * 0.5f, 0});
    slab.add_component<engine::AudioSource>(engine::make_clip("axe_hit", kAxeSound));
    auto& cracks = slab.add_component<AxeHittingFunction>();
    auto& breaker = dormant_breaker(slab);

    // The crack stages lie on the front face, each adding a few splits further across the door.
    SceneObject& marks = empty_object("Cracks", {0, size.y * 0.5f, -size.z * 0.5f - 0.01f}, &door);
    for (int i = 0; i < stages; ++i) {
        SceneObject& stage = empty_object("Crack_" + std::to_string(i + 1), {}, &marks);
        // Centres each stage in its own strip of the width. A door 2 wide with four stages gets
        // cracks at -0.75, -0.25, 0.25 and 0.75.
        const float x = size.x * (static_cast<float>(i) + 0.5f) / static_cast<float>(stages) - size.x * 0.5f;
        for (int k = 0; k < 3; ++k) {
            // Fans the three splits 35 degrees apart and turns each stage 10 further, so stages
            // look different: -35, 0, 35, then -25, 10, 45.
            const float tilt = 35.0f * static_cast<float>(k - 1) + 10.0f * static_cast<float>(i);
            child("Split", ShapeKind::Box, {0.05f, size.y * 0.3f, 0.01f}, kCrack,
                  {x + 0.1f * static_cast<float>(k - 1), 0.15f * static_cast<float>(k - 1), 0}, stage,
                  {0, 0, tilt});
        }
        stage.set_active(false);
        cracks.crackers.push_back(stage.ref());
    }
    layer_tree(marks, "Prop");
    // The stage after the last crack: the marks go and the door bursts.
    SceneObject& burst = empty_object("Burst", {}, &door);
    // Switched off before the hooks are attached, so they first run when a hit switches it on and
    // not during building.
    burst.set_active(false);
    // Must come last in the list, after the cracks, which gives a door with four crack stages five
    // entries.
    cracks.crackers.push_back(burst.ref());
    // The marks are separate objects, not part of the slab, and would hang in the air once it
    // breaks. The reference is captured by value because the callback outlives this function.
    scene_hook(burst).onEnable.subscribe([marks_ref = marks.ref()] { marks_ref->set_active(false); });
    burst_when_switched_on(burst, breaker);

    out.door = door.ref();
    out.slab = slab.ref();
    out.cracks = cracks;
    out.breaker = breaker;
    // Without the scene, `axe_scene` keeps its default and something else has to deliver the hits.
    if (!options.with_axe_scene) return out;

    // The axe scene: a firefighter before the door swinging at it, and a camera watching from the side.
    SceneObject& scene = empty_object("AxeAnim", {}, &door);
    // Stands on the negative z side, the face that carries the cracks. The capsule is 1.8 tall and
    // centred at 0.9, so its foot is on the floor.
    SceneObject& figure = child("AxeFirefighter", ShapeKind::Capsule, {0.6f, 1.8f, 0.6f},
                                Color::from_rgba8(240, 200, 40), {0.4f, 0.9f, -1.3f}, scene);
    SceneObject& axe = empty_object("Swing", {0.3f, 0.5f, 0.2f}, &figure);
    child("Handle", ShapeKind::Cylinder, {0.06f, 0.9f, 0.06f}, kWood, {0, 0.45f, 0}, axe);
    child("Head", ShapeKind::Box, {0.3f, 0.14f, 0.05f}, kMetal, {0.08f, 0.85f, 0}, axe);
    SceneObject& view = empty_object("AxeCamera", {2.8f, 1.9f, -4.2f}, &scene);
    view.set_tag("MainCamera");
    view.add_component<engine::Camera>();
    // The aim point is converted from the door's space to the world, so the view stays on the door
    // whatever its yaw or parent.
    view.transform().look_at(door.transform().transform_point({0, 1.2f, 0}));

    auto& timeline = scene.add_component<engine::Director>(kAxeSceneSeconds);
    timeline.set_end_mode(engine::DirectorEnd::Hold);
    const Ref<engine::Transform> swing = axe.transform();
    const Ref<AxeHittingFunction> hits = cracks;
    // Runs to `stages` inclusive, one hit for each entry in `crackers`, the burst included.
    for (int i = 0; i <= stages; ++i) {
        const double at = kFirstAxeHit + kAxeHitEvery * static_cast<double>(i);
        // Raises the axe 0.4 seconds before each hit; the hit itself swings it down and advances
        // the door in the same action, so picture and damage stay together.
        timeline.add_action(at - 0.4, [swing] { swing->set_local_euler_angles({-70, 0, 0}); });
        timeline.add_action(at, [swing, hits] {
            swing->set_local_euler_angles({40, 0, 0});
            hits->AxeHit();
        });
    }
    // Switched off only after the whole timeline is set up; a level plays it by switching the
    // object on.
    scene.set_active(false);
    out.axe_scene = scene.ref();
    return out;
}

BreakableCrate build_breakable_crate(Vector3 position, float size, float yaw, SceneObject* parent) {
    configure_prop_layers();
    // A non-finite size becomes 1.2; others are held between 0.2 and 4.
    size = std::isfinite(size) ? std::clamp(size, 0.2f, 4.0f) : 1.2f;
    auto wood = std::make_shared<engine::Material>("crate", Color::from_rgba8(170, 120, 60));
    wood->main_texture = "crate";
    SceneObject& crate = mesh_prop("Crate", engine::make_box_mesh(Vector3::one() * size, "Crate"), {wood});
    // `position` is the floor point, so the centre goes up by half the size: 0.6 for a 1.2 crate.
    place(crate, position + Vector3{0, size * 0.5f, 0}, yaw, parent);
    auto& breaker = dormant_breaker(crate);
    return {crate.ref(), breaker};
}

// Several signals may be tied to one breaker, and a signal may have other subscribers, since the
// hook is shared.
void burst_when_switched_on(SceneObject& signal, Ref<MeshBreaker> breaker) {
    scene_hook(signal).onEnable.subscribe([breaker] { breaker->set_enabled(true); });
}

}  // namespace scenes
