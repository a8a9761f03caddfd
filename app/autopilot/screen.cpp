/*
 * Collects what a player could see and press at one moment, and the pose of the body being
 * steered. A look sorts the reachable UI items into pressable buttons and hold controls, takes
 * over the texts, and then seeks the goal marker on the minimap or, failing that, on the floor.
 * The minimap reference and the time of the last search are the state kept between looks; the
 * resulting Screen is built afresh. The rig is handled apart from this: see_rig searches the scene
 * for it, and refresh_rig re-reads the pose of the one found.
 */
#include "app/autopilot/screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/autopilot/world_view.h"
#include "engine/core/layers.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "kits/character/character.h"
#include "kits/minimap/minimap.h"
#include "kits/touch/touch_input.h"
#include "kits/vehicle/vehicle.h"

namespace app::autopilot {

namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr int kTurnRightKey = 114;  // R
constexpr int kTurnLeftKey = 101;   // E

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII text.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The sign of the value picks one of the pair, and 0 counts as positive. The two main axes must
// match exactly, while "lift" may stand anywhere in the name in any case.
ControlKind from_axis(std::string_view axis, float value) {
    if (axis == kits::touch::kHorizontal) return value < 0 ? ControlKind::SteerLeft : ControlKind::SteerRight;
    if (axis == kits::touch::kVertical) return value < 0 ? ControlKind::Brake : ControlKind::Throttle;
    if (lower(std::string(axis)).find("lift") != std::string::npos)
        return value < 0 ? ControlKind::LiftDown : ControlKind::LiftUp;
    return ControlKind::Other;
}

// A hold button that is not one of the kit's: what its picture (or, without one, its name) shows.
ControlKind from_picture(const SceneObject& o) {
    const auto* image = o.get_component<engine::Image>();
    const std::string what = lower(image && !image->sprite().empty() ? image->sprite() : o.name());
    const auto has = [&](const char* word) { return what.find(word) != std::string::npos; };
    // The first word found decides, so a picture called "Arrow_Down_Left" gives LiftDown, and
    // reordering these tests changes the result.
    if (has("down")) return ControlKind::LiftDown;
    if (has("up")) return ControlKind::LiftUp;
    if (has("forward") || has("farword")) return ControlKind::FlyForward;
    if (has("back")) return ControlKind::FlyBack;
    if (has("left")) return ControlKind::FlyLeft;
    if (has("right")) return ControlKind::FlyRight;
    return ControlKind::Other;
}

// An empty result means the item is no hold control at all; Other means it is one of unknown use.
std::optional<ControlKind> classify(const SceneObject& o) {
    if (o.get_component<engine::Button>() || o.get_component<engine::Toggle>()) return std::nullopt;
    if (const auto* stick = o.get_component<kits::touch::Joystick>()) {
        // Tested before the horizontal axis, so a joystick working both axes is a Stick and one
        // with only the horizontal axis a Wheel.
        if (stick->vertical_axis == kits::touch::kVertical) return ControlKind::Stick;
        if (stick->horizontal_axis == kits::touch::kHorizontal) return ControlKind::Wheel;
        return ControlKind::Other;
    }
    if (o.get_component<kits::touch::TouchPad>()) return ControlKind::LookPad;
    if (const auto* hold = o.get_component<kits::touch::HoldButton>()) {
        // The key is checked before the axis, so a button with either turn key is a turn button
        // whatever its axis says.
        if (hold->key_code == kTurnRightKey) return ControlKind::TurnRight;
        if (hold->key_code == kTurnLeftKey) return ControlKind::TurnLeft;
        return from_axis(hold->axis, hold->axis_value);
    }
    if (o.get_component<engine::Slider>())
        return o.get_component<kits::vehicle::TiltSteering>() ? ControlKind::TiltSlider : ControlKind::Other;
    return from_picture(o);
}

// The marker is drawn: its object, or a part of it one level down, shows a shape.
bool drawn(const engine::Transform& t) {
    const SceneObject& o = t.object();
    if (!o.active_in_hierarchy()) return false;
    // A shape component alone isn't enough: the object must be active, the shape enabled and its
    // kind other than None.
    const auto shows = [](const SceneObject& s) {
        const auto* shape = s.get_component<engine::Shape>();
        return s.active_in_hierarchy() && shape && shape->enabled() && shape->kind != engine::ShapeKind::None;
    };
    if (shows(o)) return true;
    for (const engine::Transform* child : t.children())
        if (shows(child->object())) return true;
    return false;
}

// Without a minimap a player looks for the marker itself: the glowing ring lying flat on the floor (a drawn
// shape on "Trigger" at most 0.2 m thick and at least 1 m across), the nearest to the view when several
// show. Upright rings (a flight course's) and coins are not lying flat, so they are not taken for it.
std::optional<Vector3> ring_marker() {
    const int trigger = engine::layer_by_name("Trigger");
    const engine::Camera* cam = engine::Camera::main_camera();
    if (trigger < 0 || !cam) return std::nullopt;
    const Vector3 eye = cam->transform().position();
    std::optional<Vector3> out;
    float best = 0;
    for (const DrawnShape& d : drawn_shapes()) {
        if (d.layer != trigger || d.top - d.bottom > 0.2f) continue;
        const Vector2 size = d.footprint_size();
        if (std::max(size.x, size.y) < 1.0f) continue;
        // Takes the underside as height, so the marker lies at the ring's foot and not at its
        // middle.
        const Vector3 at{d.center.x, d.bottom, d.center.z};
        const float distance = Vector3::distance(eye, at);
        if (!out || distance < best) {
            out = at;
            best = distance;
        }
    }
    return out;
}

// Gives a unit direction on the ground. Looking straight up or down leaves almost no horizontal
// part to scale, so the fallback is used instead.
Vector2 flat(Vector3 v, Vector2 fallback) {
    const Vector2 f{v.x, v.z};
    const float m = f.magnitude();
    return m > 1e-4f ? f * (1 / m) : fallback;
}

}  // namespace

// The pointer leads into this Screen's own list and is good only as long as that list lives
// unchanged.
const Control* Screen::find(ControlKind kind) const {
    for (const Control& c : controls)
        if (c.kind == kind) return &c;
    return nullptr;
}

// The order of the buttons decides, not that of the labels: asked for "A" or "B", it returns "B"
// if that button is listed first. The pointer has the same lifetime as the one from find.
const ButtonSeen* Screen::button_labelled(std::initializer_list<std::string_view> labels) const {
    for (const ButtonSeen& b : buttons)
        for (std::string_view l : labels)
            if (b.label == l) return &b;
    return nullptr;
}

bool Screen::shows_text(std::string_view text) const {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Needs at least three digits and nothing else before the sign: "045%" reads as 45 and "100%" as
// 100, while "45%" and "4.5%" give nothing.
std::optional<float> read_percent(std::string_view text) {
    if (text.size() < 4 || text.back() != '%') return std::nullopt;
    float v = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        v = v * 10 + static_cast<float>(text[i] - '0');
    }
    return v;
}

bool is_close_label(std::string_view label) {
    return label == "X" || label == "x" || label == "\xC3\x97" || label == "Close" || label == "OK" ||
           label == "Ok";
}

void Eyes::forget() {
    minimap_ = {};
    // A negative time lets the next look search at once instead of waiting out the second.
    searched_at_ = -1;
}

std::optional<Vector3> Eyes::minimap_marker(double now) {
    // The minimap is part of the scene's HUD: found once, looked for again at most once a second.
    if (!minimap_ && (searched_at_ < 0 || now - searched_at_ >= 1.0)) {
        // Noted before the search, so a scene without a minimap is also scanned only once a second
        // and not on each look.
        searched_at_ = now;
        engine::Engine::current().for_each_object([&](SceneObject& o) {
            if (!minimap_)
                if (auto* m = o.get_component<kits::minimap::MinimapRenderer>())
                    minimap_ = engine::Ref<engine::Component>(m);
        });
    }
    // The cast gives null for a null pointer, so a minimap not found needs no check of its own.
    const auto* map = dynamic_cast<const kits::minimap::MinimapRenderer*>(minimap_.get());
    if (!map || !map->visible()) return std::nullopt;
    const kits::minimap::Route* route = map->route().get();
    const engine::Transform* dest = route ? route->destination.get() : nullptr;
    if (dest && drawn(*dest)) return dest->position();
    return std::nullopt;
}

bool Eyes::minimap_shows() const {
    // Doesn't search by itself but relies on the reference that minimap_marker has stored.
    const auto* map = dynamic_cast<const kits::minimap::MinimapRenderer*>(minimap_.get());
    return map && map->visible();
}

Screen Eyes::look(double now, bool look_for_ring) {
    Screen s;
    engine::ui::ScreenItems items = engine::ui::screen_items();
    for (const engine::ui::ControlInfo& c : items.controls) {
        SceneObject* o = c.object.get();
        if (!o || !c.reachable) continue;
        if (auto* b = o->get_component<engine::Button>()) {
            // A button that can't be pressed now is dropped altogether; the continue below keeps
            // it from being taken for a hold control.
            if (b->can_press())
                s.buttons.push_back(
                    {engine::Ref<engine::Button>(b), o->name(), engine::ui::label_of(*b), c.rect});
            continue;
        }
        if (auto kind = classify(*o)) s.controls.push_back({*kind, c.object, c.rect});
    }
    // The text is moved out in the last step, after the tests have read it. If several texts hold
    // a percentage, the last one wins.
    for (engine::ui::TextInfo& t : items.texts) {
        if (t.text == "Level Completed") s.level_completed = true;
        if (t.text == "Level Failed") s.level_failed = true;
        if (auto p = read_percent(t.text)) s.spray_percent = p;
        s.texts.push_back(std::move(t.text));
    }
    s.marker = minimap_marker(now);
    // The order matters, since minimap_marker is what finds the minimap. When one is visible but
    // shows no drawn destination, the marker stays empty and the floor isn't searched.
    if (!s.marker && look_for_ring && !minimap_shows()) s.marker = ring_marker();
    return s;
}

RigSeen see_rig() {
    RigSeen r;
    engine::Camera* cam = engine::Camera::main_camera();
    if (!cam) return r;
    // The player's rig is the one body of the player's layers that is switched on (the rig switcher puts
    // exactly one there); should there be more, the one nearest the view.
    const uint32_t rigs = engine::layer_mask({"Player", "Vehicle", "Helicopter"});
    const Vector3 eye = cam->transform().position();
    SceneObject* best = nullptr;
    float best_d = 0;
    engine::Engine::current().for_each_object([&](SceneObject& o) {
        // The layer range is checked before the shift, because shifting by a negative count is
        // undefined.
        if (!o.active_in_hierarchy() || o.layer() < 0 || o.layer() >= engine::kLayerCount ||
            !((rigs >> o.layer()) & 1u) || !o.get_component<engine::Rigidbody>())
            return;
        const float d = Vector3::distance(o.transform().position(), eye);
        if (!best || d < best_d) {
            best = &o;
            best_d = d;
        }
    });
    if (!best) return r;
    // The motor may sit on a child of the body, so the children are searched too. Helicopter is
    // what remains: a body with neither a motor nor a car controller counts as one.
    if (best->get_component_in_children<kits::character::CharacterMotor>()) {
        r.role = Role::Walker;
    } else if (best->get_component<kits::vehicle::CarController>()) {
        r.role = Role::Truck;
    } else {
        r.role = Role::Helicopter;
    }
    r.object = best->ref();
    r.camera = engine::Ref<engine::Camera>(cam);
    // Reads the pose through the two references, so both must be set by now.
    refresh_rig(r);
    return r;
}

// Cheap enough to repeat, as it doesn't search the scene. When the camera or the body is gone or
// switched off, it sets the role to None and leaves the old pose in place, so the result has to be
// checked before the pose is used.
bool refresh_rig(RigSeen& r) {
    const engine::Camera* cam = r.camera.get();
    const SceneObject* o = r.object.get();
    if (!cam || !o || !cam->is_active_and_enabled() || !o->active_in_hierarchy()) {
        r.role = Role::None;
        return false;
    }
    r.position = o->transform().position();
    r.forward = o->transform().forward();
    r.view_forward = flat(cam->transform().forward(), {0, 1});
    // A quarter turn on the ground: a view along +z, (0, 1), gives a right of (1, 0), along +x.
    r.view_right = {r.view_forward.y, -r.view_forward.x};
    return true;
}

}  // namespace app::autopilot
