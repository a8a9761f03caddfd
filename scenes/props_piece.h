// Scene piece: the world's props that the player meets, ready to place in a level or the town.
//
//   configure_prop_layers   which layers the props' volumes and the mesh breaker's pieces meet
//   scene_hook              callbacks on an object's start, switch-on, switch-off and destruction
//   add_truck_rescue        a truck's coin pickup, its direction arrow and coin burst
//   build_coin, build_coin_trail   coins (100 each) a truck drives through
//   build_traffic_car       a car driving a waypoint loop that stops for whatever is ahead of it
//   build_flickering_light  a street lamp or the glow of a fire
//   build_river             a river or canal with flowing water
//   build_climb_button      the button that lifts a climber while held
//   build_carried_tool      a tool that lies on the ground, is held in the hand or hangs on the back
//   add_rescue_seat         the seat in a helicopter's cabin that holds what gets in
//   build_axe_door          a door that cracks under the axe in stages and then bursts; with its axe scene
//   build_breakable_crate   a crate that bursts when told to
//   burst_when_switched_on  makes a breakable prop burst when another object comes on
//
// Placing them. Positions are world positions (local to `parent` when one is given), metres, y up; yaw is
// in degrees about y, 0 facing +z. Everything stands on the ground at y = 0 unless said otherwise. Solid
// props are drawn and have a collider of the same footprint, on the layer "Prop"; volumes that only
// detect are triggers. The gameplay scene already has: the truck pickup and arrow on every rig truck, the
// climb button (off) and the axe as the carried tool on the firefighter rig, and the rescue seat on the
// helicopter. Levels place coins, traffic, lights, water, doors and crates, and point the truck's arrow.
//
// Ownership: everything belongs to the scene being built (or the active scene); the returned records hold
// checked references for wiring. Must not: hold game logic (the components do), switch levels or rigs, or
// read the store.
#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/ui/ui.h"
#include "game/world/axe_hitting_function.h"
#include "game/world/climb_up.h"
#include "game/world/enable_disable_handler.h"
#include "game/world/heicopter_rescue.h"
#include "game/world/light_flicker.h"
#include "game/world/m_parent.h"
#include "game/world/mesh_breaker.h"
#include "game/world/scroll_uv_river.h"
#include "game/world/traffic_car_handler.h"
#include "game/world/truck_rescue.h"

namespace scenes {

// --- Layers and hooks --------------------------------------------------------------------------------------

// Sets, in the current physics world, the pairs of layers the props rely on (every builder below calls it;
// calling it again changes nothing):
// - "Particle" (the breaker's pieces) meets neither itself, "Trigger", "Fire" nor "Detector": debris never
//   reaches a marker, coins or a fire, never stops traffic, and a burst's pieces do not pile on each other.
// - "Detector" (a traffic car's volume ahead, the helicopter's seat) meets only "Player", "Vehicle" and
//   "Traffic": cars stop for people and vehicles, not for the road, the ground or markers.
// - "Traffic" meets neither "Trigger" nor "Fire": a traffic car never reaches a marker or picks up a coin.
void configure_prop_layers();

// The hook on `object` (an Enable_Disable_Handler, added the first time): subscribe to its start, onEnable,
// onDisable and onDestroy lists to run scene wiring when the object starts, comes on, goes off or goes.
//   scene_hook(marker_follow_up).onEnable.subscribe([tool = tool.switcher] { tool->hand(); });
Enable_Disable_Handler& scene_hook(engine::SceneObject& object);

// --- The truck: coins and the arrow
// -------------------------------------------------------------------------

struct TruckRescuePieces {
    engine::Ref<TruckRescue> rescue;  // on the truck; Target empty (arrow hidden) until a level sets it
    engine::Ref<engine::SceneObject> arrow;  // "TruckArrow", above the cab
    engine::Ref<engine::SceneObject> burst;  // "CoinsParticles", a root object, off
};

// Adds the coin pickup to `truck` (an object whose solid collider meets the coins): TruckRescue, the arrow
// (a green pointer 4.2 m above the truck's origin, hidden while there is no Target) and the coin burst
// (a particle effect, off). Point the arrow from a level with `truck.get_component<TruckRescue>()->Target`.
TruckRescuePieces add_truck_rescue(engine::SceneObject& truck);

// A coin "Coin" tagged "Coins" standing at `position` (its foot on the ground): a gold disc at truck height
// (1.2 m) with a trigger volume of 0.8 m radius, all of it on the layer "Trigger". A truck carrying
// TruckRescue that drives through it pays 100 coins and switches it off.
engine::SceneObject& build_coin(engine::Vector3 position, engine::SceneObject* parent = nullptr);

// Coins along a truck route: `route` is a polyline on the road (at least two points; fewer make none),
// coins every `spacing` metres (held in 2..100) starting half a spacing from the first point, none past the
// last. Lay them down the middle of the road the truck takes to its target. Returns them in route order.
std::vector<engine::Ref<engine::SceneObject>> build_coin_trail(const std::vector<engine::Vector3>& route,
                                                               float spacing = 12,
                                                               engine::SceneObject* parent = nullptr);

// --- Traffic -----------------------------------------------------------------------------------------------

struct TrafficCarOptions {
    std::string name = "TrafficCar";
    // The closed loop the car drives, world points on the road (at least two); it goes back from the last
    // to the first. Keep loops of different cars apart: two cars stopped by each other wait for good.
    std::vector<engine::Vector3> loop;
    int start_at = 0;        // loop index the car stands on at start (held inside the loop)
    float desire_speed = 6;  // m/s after a stop; the car cruises at 3 m/s in between
    engine::Color color = engine::Color::from_rgba8(40, 90, 170);
};

struct TrafficCar {
    engine::Ref<engine::SceneObject> car;       // layer "Traffic" with its drawn parts; kinematic, solid box
    engine::Ref<trafficCarHandler> handler;     // on the car, with its four wheels
    engine::Ref<engine::SceneObject> detector;  // "Detector", the trigger volume ahead, layer "Detector"
    engine::Ref<engine::SceneObject> route;     // the loop's waypoints, children of this holder
};

// A traffic car of 2.2 x 1.6 x 4.4 m on `options.loop`, facing its next waypoint, with the volume ahead
// that stops it for a person or vehicle (see configure_prop_layers). Throws std::invalid_argument for a loop
// of fewer than two points.
TrafficCar build_traffic_car(const TrafficCarOptions& options, engine::SceneObject* parent = nullptr);

// --- Lights and water --------------------------------------------------------------------------------------

enum class FlickerKind {
    Street,  // "StreetLight": a 5 m pole (solid, layer "Prop") with a warm lamp that wavers a little
    Fire,    // "FireLight": an orange glow 1.5 m up that flickers hard; put it beside a fire, nothing drawn
};

// A flickering light of `kind` standing at `position`. Returns its flicker component (on the light).
engine::Ref<LightFlicker> build_flickering_light(engine::Vector3 position, FlickerKind kind,
                                                 engine::SceneObject* parent = nullptr);

// "River": flowing water `size` metres across (x) by long (z), centred at `center`, turned by `yaw`, drawn
// 2 cm above the ground on the layer "Water", flowing along its length. Nothing blocks on it: draw roads
// over it as bridges, or keep it off the roads.
engine::Ref<ScrollUV_River> build_river(engine::Vector3 center, engine::Vector2 size, float yaw = 0,
                                        engine::SceneObject* parent = nullptr);

// --- The firefighter's climb and tool ---------------------------------------------------------------------

// "ClimbButton" on `controls` (a UI element, e.g. the firefighter's control set), `center` canvas units
// from `anchor`: while held, `climber` rises at 1 m/s along the button's up axis; each time it is first
// switched on it lifts the climber for half a second. Starts off: a level shows it where there is
// something to climb. Its animator "ClimbAnim" is a new child of `climber`, disabled.
engine::Ref<ClimbUp> build_climb_button(engine::SceneObject& controls, engine::Transform& climber,
                                        engine::Vector2 center = {-170, 420},
                                        engine::Vector2 anchor = {1, 0});

struct CarriedTool {
    engine::Ref<engine::SceneObject> tool;                  // the drawn tool, on "Player", constrained
    engine::Ref<mParent> switcher;                          // bind "hand" and "back" to it
    engine::Ref<engine::MultiParentConstraint> constraint;  // sources: 0 ground, 1 hand, 2 back
};

// An axe `name` (a handle and a head) that follows `ground`, `hand` or `back`: on the ground from its
// start, then wherever mParent's hand() and back() put it, one frame after the call.
CarriedTool build_carried_tool(const std::string& name, engine::Transform& ground, engine::Transform& hand,
                               engine::Transform& back);

// --- The helicopter's rescue seat
// ----------------------------------------------------------------------------

// "RescueSeat" inside `helicopter`'s cabin (local 0, 1.2, 0.5: the cabin of the rig's 2.4 x 2.4 x 6 box):
// a 1.4 x 1.2 x 2 m trigger on the layer "Detector" with HeicopterRescue, and the seat "SeatPosition"
// (off until used) where what gets in is held. Inside the cabin's solid box nothing static can reach it,
// and its layer keeps markers, coins and debris out; a body on "Player", "Vehicle" or "Traffic" that is put
// into the cabin is seated. `canvas` and `camera` fill the component's two scene fields.
engine::Ref<HeicopterRescue> add_rescue_seat(engine::SceneObject& helicopter,
                                             engine::SceneObject* canvas = nullptr,
                                             engine::SceneObject* camera = nullptr);

// --- Breakables --------------------------------------------------------------------------------------------

struct AxeDoorOptions {
    std::string name = "Door";
    // Width (fills a doorway that wide), height and thickness, metres.
    engine::Vector3 size = {3.0f, 2.4f, 0.12f};
    // Crack stages shown one per hit before the burst, 1..8.
    int crack_stages = 3;
    // Panel quads across and up each face (the burst makes 4 x columns x rows + 8 pieces).
    int columns = 3;
    int rows = 5;
    // Build the axe scene (see AxeDoor::axe_scene).
    bool with_axe_scene = true;
};

struct AxeDoor {
    // The door as the level holds it ("Door" field): a holder standing in the doorway; switching it off
    // after the axe scene is always safe, whatever has burst.
    engine::Ref<engine::SceneObject> door;
    // The slab: drawn mesh, solid collider (layer "Prop"), hit sound, cracks and breaker (disabled).
    engine::Ref<engine::SceneObject> slab;
    engine::Ref<AxeHittingFunction> cracks;  // bind "AxeHit" to it (the axe scene's timeline does)
    engine::Ref<MeshBreaker> breaker;        // enabled by the last stage: the burst
    // "AxeAnim", off: the axe scene (the level's AxeAnim field). Switched on, a firefighter in front of the
    // door swings the axe for 6 s, seen by its own camera tagged "MainCamera": hits at 1.0 s and then every
    // 1.2 s open the crack stages, and the hit after the last stage bursts the door. Empty without one.
    engine::Ref<engine::SceneObject> axe_scene;
};

// A door standing at `position` (the middle of its doorway's floor) facing `yaw` (its front, where the axe
// scene's firefighter stands, toward -z turned by yaw). Until it bursts it blocks the doorway; its pieces
// are debris that blocks nothing for long (5 to 10 s).
AxeDoor build_axe_door(engine::Vector3 position, float yaw, const AxeDoorOptions& options = {},
                       engine::SceneObject* parent = nullptr);

struct BreakableCrate {
    engine::Ref<engine::SceneObject> crate;  // drawn box mesh, solid collider, layer "Prop"
    engine::Ref<MeshBreaker> breaker;        // disabled: enable it (or use burst_when_switched_on) to burst
};

// A wooden crate of edge `size` metres (held in 0.2..4) standing at `position`, turned by `yaw`.
BreakableCrate build_breakable_crate(engine::Vector3 position, float size = 1.2f, float yaw = 0,
                                     engine::SceneObject* parent = nullptr);

// When `signal` comes on (it starts off: a marker's follow-up, a cut-scene object, a crack stage), the
// breaker's object bursts.
void burst_when_switched_on(engine::SceneObject& signal, engine::Ref<MeshBreaker> breaker);

}  // namespace scenes
