/*
 * Builds level parts out of plain shapes: walls with doorways, roofs, floors, ramps, furniture,
 * people, an ambulance and a helipad. Solid pieces all go through box(), which parents them to the
 * level and places them at a world point that callers get from site.at(x, z, height). People are
 * instead a holder on the "Player" layer with parts under it that have no collider. add_carried
 * looks up the firefighter's hand by name, so the rig and its grab hands must exist before a level
 * that calls it is built.
 */
#include "scenes/levels/building_kit.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/animation.h"
#include "engine/physics/physics.h"
#include "scenes/build_helpers.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

const Color kWall = Color::from_rgba8(196, 186, 170);
const Color kLintelColor = Color::from_rgba8(170, 160, 146);
const Color kRoof = Color::from_rgba8(90, 84, 80);
const Color kSkin = Color::from_rgba8(226, 180, 140);
const Color kClothes = Color::from_rgba8(70, 110, 170);

// A drawn box under the level at world `center`, solid on `layer` when `layer` is given.
SceneObject& box(Site& site, const std::string& name, Vector3 size, Color color, Vector3 center, float yaw,
                 const char* layer) {
    SceneObject& o = world_object(name, engine::ShapeKind::Box, size, color, {0, 0, 0}, &site.ctx.level);
    // Placed in a second step because `center` is a world point, while a position given along with
    // a parent is local to it.
    o.transform().set_position(center);
    o.transform().set_euler_angles({0, yaw, 0});
    if (layer) {
        o.add_component<engine::BoxCollider>(size, Vector3{0, 0, 0});
        put_on_layer(o, layer);
    }
    return o;
}

// A drawn shape that blocks nothing, seen as part of a person.
SceneObject& person_part(const std::string& name, engine::ShapeKind kind, Vector3 size, Color color,
                         Vector3 local, SceneObject& parent, Vector3 euler = {}) {
    SceneObject& o = world_object(name, kind, size, color, local, &parent);
    o.transform().set_local_euler_angles(euler);
    return o;
}

// A person's body (torso and legs in one capsule, a head) under `holder`, standing up along its local y.
void person_body(SceneObject& holder) {
    // The torso spans about 0 to 1.445 and the head 1.45 to 1.75, so the holder's origin is at the
    // feet. The poses below that shift a body by -0.8 rely on this to bring its middle near their
    // pivot.
    person_part("Body", engine::ShapeKind::Capsule, {0.5f, 1.45f, 0.4f}, kClothes, {0, 0.72f, 0}, holder);
    person_part("Head", engine::ShapeKind::Sphere, {0.3f, 0.3f, 0.3f}, kSkin, {0, 1.6f, 0}, holder);
}

SceneObject& person_holder(Site& site, const std::string& name) {
    SceneObject& o = empty_object(name, {0, 0, 0}, &site.ctx.level);
    put_on_layer(o, "Player");
    return o;
}

}  // namespace

// Each doorway's `at` is the distance of its centre from `from`, measured towards `to`. With
// length 10 and one doorway at 3, 2 wide (if kMinDoorway allows that), solid pieces cover 0 to 2
// and 4 to 10, and a lintel covers 2 to 4. `doorways` is a copy, so sorting it leaves the caller's
// list alone.
void add_wall(Site& site, const std::string& name, Vector2 from, Vector2 to, std::vector<Doorway> doorways,
              float height, float base) {
    // An exact comparison: the two ends must share precisely the same x or z, or nothing is built.
    const bool along_x = from.y == to.y;
    if (!along_x && from.x != to.x) {
        engine::console::warning("add_wall \"" + name + "\": a wall runs along x or z");
        return;
    }
    const Vector2 dir =
        along_x ? Vector2{to.x >= from.x ? 1.0f : -1.0f, 0} : Vector2{0, to.y >= from.y ? 1.0f : -1.0f};
    const float length = along_x ? std::fabs(to.x - from.x) : std::fabs(to.y - from.y);
    std::sort(doorways.begin(), doorways.end(),
              [](const Doorway& a, const Doorway& b) { return a.at < b.at; });

    // Solid pieces between the doorways, then a lintel over each doorway.
    const auto piece = [&](const std::string& piece_name, float s0, float s1, float y0, float y1,
                           Color color) {
        // Drops slivers, and also the zero or negative spans that come from a doorway at the
        // wall's end or from overlapping doorways.
        if (s1 - s0 < 0.05f || y1 - y0 < 0.05f) return;
        const Vector2 mid = from + dir * (0.5f * (s0 + s1));
        const Vector3 size =
            along_x ? Vector3{s1 - s0, y1 - y0, kWallThickness} : Vector3{kWallThickness, y1 - y0, s1 - s0};
        box(site, piece_name, size, color, site.at(mid.x, mid.y, base + 0.5f * (y0 + y1)), 0, "Building");
    };
    float start = 0;
    int n = 0;
    for (const Doorway& d : doorways) {
        const float w = std::max(d.width, kMinDoorway);
        const float d0 = std::clamp(d.at - 0.5f * w, 0.0f, length);
        const float d1 = std::clamp(d.at + 0.5f * w, 0.0f, length);
        // The number advances even when the piece is dropped. The first doorway gives "_0" and
        // "_Lintel1", and the closing piece after it is "_1".
        piece(name + "_" + std::to_string(n++), start, d0, 0, height, kWall);
        // A wall no higher than kLintel leaves its doorways open to the top.
        if (height > kLintel)
            piece(name + "_Lintel" + std::to_string(n), d0, d1, kLintel, height, kLintelColor);
        // Never moves back, so a narrow doorway inside a wider one already passed does not wall up
        // the rest of the wide one.
        start = std::max(start, d1);
    }
    piece(name + "_" + std::to_string(n), start, length, 0, height, kWall);
}

// `lo` and `hi` are the corners of the walls' centre lines, with `lo` the smaller on both axes.
// Callers measure doorways from `lo`, and the shifts below make up for walls that start elsewhere.
// The south wall starts half a thickness before lo.x, so a doorway at 5 is passed on as 5 plus
// that half and still ends up centred on lo.x + 5.
void add_outer_walls(Site& site, const std::string& name, Vector2 lo, Vector2 hi, const OuterDoorways& d,
                     float height, float base) {
    // The south and north walls run the full width; the west and east ones fit between them.
    add_wall(
        site, name + "South", {lo.x - 0.5f * kWallThickness, lo.y}, {hi.x + 0.5f * kWallThickness, lo.y},
        [&] {
            auto v = d.south;
            for (auto& w : v) w.at += 0.5f * kWallThickness;
            return v;
        }(),
        height, base);
    add_wall(
        site, name + "North", {lo.x - 0.5f * kWallThickness, hi.y}, {hi.x + 0.5f * kWallThickness, hi.y},
        [&] {
            auto v = d.north;
            for (auto& w : v) w.at += 0.5f * kWallThickness;
            return v;
        }(),
        height, base);
    // The side walls start half a thickness after lo.y, so here the doorways shift the other way.
    // The corners meet without overlapping.
    const float inset = 0.5f * kWallThickness;
    const auto side = [&](std::vector<Doorway> v) {
        for (auto& w : v) w.at -= inset;
        return v;
    };
    add_wall(site, name + "West", {lo.x, lo.y + inset}, {lo.x, hi.y - inset}, side(d.west), height, base);
    add_wall(site, name + "East", {hi.x, lo.y + inset}, {hi.x, hi.y - inset}, side(d.east), height, base);
}

// `height` is the roof's top face: at 3 the slab fills 2.7 to 3. The added thickness carries it
// out to the outer faces of walls centred on `lo` and `hi`.
SceneObject& add_roof(Site& site, const std::string& name, Vector2 lo, Vector2 hi, float height) {
    constexpr float kThick = 0.3f;
    const Vector2 c = (lo + hi) * 0.5f;
    return box(site, name, {hi.x - lo.x + kWallThickness, kThick, hi.y - lo.y + kWallThickness}, kRoof,
               site.at(c.x, c.y, height - 0.5f * kThick), 0, "Building");
}

// Drawn without a collider, so people stand on whatever is solid beneath it. A large `top` would
// show their feet sunk into the floor.
void add_floor(Site& site, const std::string& name, Vector2 lo, Vector2 hi, Color color, float top) {
    const Vector2 c = (lo + hi) * 0.5f;
    box(site, name, {hi.x - lo.x, top, hi.y - lo.y}, color, site.at(c.x, c.y, 0.5f * top), 0, nullptr);
}

// `top` is a height above the site, not a thickness, and must be greater than `base`: base 3 and
// top 3.5 give a block 0.5 high centred at 3.25.
SceneObject& add_block(Site& site, const std::string& name, Vector2 lo, Vector2 hi, float top, Color color,
                       float base) {
    const Vector2 c = (lo + hi) * 0.5f;
    return box(site, name, {hi.x - lo.x, top - base, hi.y - lo.y}, color,
               site.at(c.x, c.y, 0.5f * (base + top)), 0, "Building");
}

// The heights describe the walking surface at `from` and `to`. A run of 4 that rises 3 gives a
// slab 5 long at about 36.9 degrees. Too steep a ramp is still built, with a warning. The rails
// are siblings of the ramp under the level, so moving the returned object later leaves them
// behind.
SceneObject& add_ramp(Site& site, const std::string& name, Vector2 from, Vector2 to, float from_height,
                      float to_height, float width, bool rail_left, bool rail_right) {
    constexpr float kThick = 0.3f;
    width = std::max(width, kMinDoorway);
    const Vector2 run = to - from;
    const float horizontal = run.magnitude(), rise = to_height - from_height;
    const float slope = std::atan2(std::fabs(rise), horizontal) * engine::mathf::kRad2Deg;
    // The small margin keeps rounding from raising a warning for a ramp built exactly at the
    // limit.
    if (slope > kMaxRampSlope + 0.05f)
        engine::console::warning("add_ramp \"" + name + "\": " + std::to_string(slope) +
                                 " degrees is steeper than " + std::to_string(kMaxRampSlope));
    const float length = std::sqrt(horizontal * horizontal + rise * rise);
    const float yaw = std::atan2(run.x, run.y) * engine::mathf::kRad2Deg;
    // Positive pitch tips the forward axis down, so a climb needs a negative one.
    const float pitch = -std::atan2(rise, horizontal) * engine::mathf::kRad2Deg;
    const Vector2 mid = (from + to) * 0.5f;
    const Vector3 top_middle = site.at(mid.x, mid.y, 0.5f * (from_height + to_height));

    SceneObject& ramp =
        box(site, name, {width, kThick, length}, Color::from_rgba8(150, 146, 140), top_middle, 0, "Building");
    ramp.transform().set_euler_angles({pitch, yaw, 0});
    // Sinks the slab by half its thickness along its own up axis, so that its top face, not its
    // centre, passes through both end heights. The rotation has to be set first, since up()
    // depends on it.
    ramp.transform().set_position(top_middle - ramp.transform().up() * (0.5f * kThick));
    const Vector3 right = ramp.transform().right(), up = ramp.transform().up();
    for (const auto& [on, side, label] :
         {std::tuple{rail_left, -1.0f, "RailLeft"}, {rail_right, 1.0f, "RailRight"}}) {
        if (!on) continue;
        // The offset puts the rail's inner face flush with the ramp's edge, keeping the full width
        // walkable: for width 2 the rail's centre is 1.075 out. Left and right are as seen going
        // from `from` to `to`.
        SceneObject& rail =
            box(site, name + label, {0.15f, 1.0f, length}, kLintelColor,
                top_middle + right * (side * (0.5f * width + 0.075f)) + up * 0.5f, 0, "Building");
        rail.transform().set_euler_angles({pitch, yaw, 0});
    }
    return ramp;
}

// `base` is the height of the surface it stands on; the box is raised by half its own height.
SceneObject& add_furniture(Site& site, const std::string& name, Vector2 center, Vector3 size, Color color,
                           float yaw, float base) {
    return box(site, name, size, color, site.at(center.x, center.y, base + 0.5f * size.y), yaw, "Prop");
}

void place_axe_camera(const AxeDoor& door, float side, float distance) {
    SceneObject* scene = door.axe_scene.get();
    engine::Transform* camera = scene ? scene->transform().find("AxeCamera") : nullptr;
    if (!camera) {
        engine::console::warning("place_axe_camera: the door has no axe scene camera");
        return;
    }
    // The door's front is its local -z.
    camera->set_local_position({side, 2.0f, -distance});
    // Aims from the camera's current position, so it must follow the move above.
    camera->look_at(door.door->transform().transform_point({0, 1.2f, 0}));
}

SceneObject& add_casualty(Site& site, const std::string& name, Vector2 at, float yaw, float base) {
    SceneObject& o = person_holder(site, name);
    // Half the torso's 0.4 depth plus 0.02, which keeps the lying body just clear of the floor.
    o.transform().set_position(site.at(at.x, at.y, base + 0.22f));
    o.transform().set_euler_angles({90, yaw, 0});  // lying on his back, feet along yaw
    // Slides the body along its length so that `at` marks about its middle instead of its feet.
    SceneObject& body = empty_object("Lying", {0, -0.8f, 0}, &o);
    person_body(body);
    return o;
}

// Starts switched off. The constraint drives the holder itself, so the pose in the arms is kept on
// the children, where it is not overwritten.
SceneObject& add_carried(Site& site, const std::string& name) {
    SceneObject& o = person_holder(site, name);
    // Held across both arms in front of his chest: the body lies sideways, centred below the grab hands.
    SceneObject& arms = empty_object("InArms", {0, -0.75f, 0.3f}, &o);
    arms.transform().set_local_euler_angles({0, 0, 90});
    SceneObject& body = empty_object("Body", {0, -0.8f, 0}, &arms);
    person_body(body);
    SceneObject* firefighter = engine::Engine::current().find_object("Firefighter");
    // The path must match the names given where the rig and its grab hands are built. If it is not
    // found, the person is still returned but follows nothing.
    engine::Transform* hand =
        firefighter ? firefighter->transform().find("FirefighterModel/GrabHandLeft") : nullptr;
    if (hand) {
        o.add_component<engine::MultiParentConstraint>().add_source(engine::Ref<engine::Transform>(*hand), 1);
    } else {
        engine::console::warning("add_carried \"" + name + "\": no firefighter's grab hand to follow");
    }
    o.set_active(false);
    return o;
}

// Stands with the feet at `at` on the site's ground height, switched off until something activates
// it.
SceneObject& add_rescued(Site& site, const std::string& name, Vector2 at, float yaw) {
    SceneObject& o = person_holder(site, name);
    o.transform().set_position(site.at(at.x, at.y));
    o.transform().set_euler_angles({0, yaw, 0});
    person_body(o);
    o.set_active(false);
    return o;
}

SceneObject& add_ambulance(Site& site, const std::string& name, Vector2 at, float yaw) {
    SceneObject& o = box(site, name, {2.4f, 2.8f, 6.5f}, Color::from_rgba8(240, 240, 236),
                         site.at(at.x, at.y, 1.4f), yaw, "Prop");
    // Slightly larger than the body, so it stands 0.02 proud of each side instead of being hidden
    // inside.
    world_object("Stripe", engine::ShapeKind::Box, {2.44f, 0.4f, 6.54f}, Color::from_rgba8(220, 40, 40),
                 {0, 0.1f, 0}, &o);
    // The body's roof is 1.4 above its centre, so a beacon 0.2 high centred at 1.5 rests on it.
    world_object("Beacon", engine::ShapeKind::Box, {1.2f, 0.2f, 0.4f}, Color::from_rgba8(60, 120, 255),
                 {0, 1.5f, 2.2f}, &o);
    return o;
}

// Returns the spawn point, not the pad. `yaw` turns the spawn alone; the pad stays square to the
// axes. The spawn sits at 0.4, level with the pad's solid top.
engine::Ref<engine::Transform> add_helipad(Site& site, const std::string& name, Vector2 at, float yaw) {
    constexpr float kSide = 16, kTop = 0.4f;
    SceneObject& pad = box(site, name, {kSide, kTop, kSide}, Color::from_rgba8(70, 74, 80),
                           site.at(at.x, at.y, 0.5f * kTop), 0, "Ground");
    // Centred on the top face, so half of its 0.02 thickness shows above the pad.
    world_object("Marking", engine::ShapeKind::Box, {6, 0.02f, 6}, Color::from_rgba8(240, 240, 240),
                 {0, 0.5f * kTop, 0}, &pad);
    return add_spawn(site.ctx, name + "Spawn", site.at(at.x, at.y, kTop), yaw);
}

}  // namespace scenes::levels
