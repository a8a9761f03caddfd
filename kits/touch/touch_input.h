// The touch-input kit: named virtual axes and virtual keys that game code reads instead of the keyboard
// and mouse, and the on-screen controls (stick, hold buttons, drag pad) that feed them.
//
// Sources: on-screen controls, front ends and the autopilot feed the virtual state (set_axis, press_key,
// release_key, add_axis_delta); the physical keyboard (engine::Input) feeds too, so a window player can use
// it: a key read here is held while either source holds it, and the keys D/RightArrow and A/LeftArrow add
// +1/-1 to "Horizontal", W/UpArrow and S/DownArrow to "Vertical". Game code reads only through this kit.
//
// Axes: "Horizontal", "Vertical", "Mouse X" and "Mouse Y" always exist; register_axis adds others (set_axis
// and add_axis_delta add the axis they name). A read is the sum of the axis's held value, its one-frame
// drag delta and the keyboard, held in -1..1. Held values change at once; a drag delta added before a
// frame shows during that one frame only.
// Keys: integer key codes 1..511 as in engine::Key (R = 114, E = 101, Space = 32). Presses and releases
// become visible together at the first read of the next frame, so every component of a frame sees the
// same keys; a press and release before one frame still shows the key held for that frame (like Input).
//
// Ownership: TouchState is the engine's service (Engine::service<TouchState>()), one per engine, so each
// test's engine starts with every axis at 0 and no key held; it is destroyed with the engine. The controls
// are components owned by their UI objects; each undoes what it holds (axes back to 0, keys released) when
// it is released, disabled, switched off or destroyed.
//
// What this module must not do: include game code, read the mouse or a window itself, or be touched off the
// main thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "engine/platform/input.h"
#include "engine/ui/ui.h"

namespace kits::touch {

// Names of the four axes that always exist.
inline constexpr std::string_view kHorizontal = "Horizontal";
inline constexpr std::string_view kVertical = "Vertical";
inline constexpr std::string_view kMouseX = "Mouse X";
inline constexpr std::string_view kMouseY = "Mouse Y";

// The engine's virtual input.
class TouchState final : public engine::FrameService {
  public:
    // Key codes 1..kKeyCount-1 are valid (0 means "no key" and is ignored silently).
    static constexpr int kKeyCount = engine::Input::kKeyCount;

    // The four standard axes at 0, no key held.
    TouchState();
    // The current engine's state, made on first use. Throws std::logic_error without an engine.
    static TouchState& current();

    // --- Axes ---
    // Makes `name` a known axis (at 0); no effect on one that exists. An empty name is refused (warning).
    void register_axis(std::string_view name);
    // True when the axis exists (standard, registered, or set once).
    bool has_axis(std::string_view name) const;
    // The axis value in -1..1 (held value + this frame's drag delta + keyboard). An unknown axis reads 0
    // and writes one warning per name.
    float get_axis(std::string_view name);
    // The axis's held value alone (no delta, no keyboard); 0 for an unknown axis, without a warning.
    float held_value(std::string_view name) const;
    // Sets the held value of the axis (registering it), held in -1..1; NaN counts as 0. Visible at once.
    void set_axis(std::string_view name, float value);
    // Adds a drag amount (axis units; NaN ignored) that shows during the next frame only, summed with
    // other deltas of that frame. Registers the axis.
    void add_axis_delta(std::string_view name, float delta);

    // --- Keys ---
    // Held this frame by a virtual press or by the keyboard. Invalid codes read false.
    bool get_key(int code);
    bool get_key(engine::Key key) { return get_key(static_cast<int>(key)); }
    // Went down this frame: held now by either source and by neither in the frame before.
    bool get_key_down(int code);
    bool get_key_down(engine::Key key) { return get_key_down(static_cast<int>(key)); }
    // Came up this frame: held by some source in the frame before and by none now.
    bool get_key_up(int code);
    bool get_key_up(engine::Key key) { return get_key_up(static_cast<int>(key)); }
    // Holds the virtual key from the next frame on; pressing a held key does nothing. Code 0 is ignored
    // silently; a code outside 1..kKeyCount-1 is ignored with one warning per code.
    void press_key(int code);
    void press_key(engine::Key key) { press_key(static_cast<int>(key)); }
    // Lets go of the virtual key from the next frame on (the keyboard may still hold it).
    void release_key(int code);
    void release_key(engine::Key key) { release_key(static_cast<int>(key)); }
    // Releases every virtual key (next frame) and sets every axis's held value and delta to 0 (at once).
    void reset();

    // The engine's late step: makes sure the frame's key state was taken even when nothing read it.
    void late_frame() override;

  private:
    enum class KeyboardAxis : uint8_t { None, Horizontal, Vertical };
    struct Axis {
        float value = 0;           // held value, -1..1
        float delta = 0;           // drag delta shown this frame
        float next_delta = 0;      // drag delta for the next frame
        uint64_t delta_frame = 0;  // frame next_delta is meant for
        KeyboardAxis keyboard = KeyboardAxis::None;
    };
    struct KeyEvent {
        int code;
        bool press;
        uint64_t visible_from;  // engine frame from which it shows
    };
    // Takes this frame's key events and deltas once per frame, at the first read or the late step.
    void sync();
    Axis& axis_entry(std::string_view name);
    bool valid_code(int code);
    float keyboard_value(KeyboardAxis k) const;

    std::map<std::string, Axis, std::less<>> axes_;
    std::set<std::string, std::less<>> warned_axes_;
    std::set<int> warned_codes_;
    std::array<bool, kKeyCount> held_{}, down_{}, up_{};
    std::vector<KeyEvent> queue_;
    std::vector<KeyEvent> taken_;  // reused by sync
    uint64_t synced_frame_ = 0;
    bool synced_once_ = false;
};

// --- Reading and feeding the current engine's state (each throws std::logic_error without an engine) ------
// Same contracts as the TouchState members of the same names.

float get_axis(std::string_view name);
void set_axis(std::string_view name, float value);
void add_axis_delta(std::string_view name, float delta);
void register_axis(std::string_view name);
bool get_key(int code);
bool get_key(engine::Key key);
bool get_key_down(int code);
bool get_key_down(engine::Key key);
bool get_key_up(int code);
bool get_key_up(engine::Key key);
void press_key(int code);
void press_key(engine::Key key);
void release_key(int code);
void release_key(engine::Key key);

// Front ends: a pointer that went down on a Joystick or TouchPad moved to `screen_point` (pixels, origin
// bottom-left). Forwards the move to those controls on the object that captured the pointer; false when
// none took it.
bool drag_pointer(engine::Vector2 screen_point, int pointer = 0);

// --- On-screen controls ------------------------------------------------------------------------------------

// A stick on a UI element that writes two axes (default "Horizontal" and "Vertical"). A pointer down sets
// it from the point's offset to the element's centre (the edge of the element is 1); moves come through
// drag_to (front ends, via drag_pointer) or set_drag (the autopilot). Pointer up, release(), disabling or
// switching the object off puts both axes back to 0.
class Joystick : public engine::PointerHandler {
  public:
    // Axis names written; change them before the stick is used.
    std::string horizontal_axis{kHorizontal};
    std::string vertical_axis{kVertical};

    // Holds the stick at the pointer's offset from the element's centre.
    void on_pointer_down(const engine::PointerEvent& event) override;
    // Pointer up, disable, switch-off, destroy: release().
    void on_pointer_up(const engine::PointerEvent& event) override;
    void on_disable() override;
    void on_destroy() override;

    // Sets the stick as if a finger held it at `drag` (each component held in -1..1, NaN counts as 0).
    // Refused (false) while the stick is not active and enabled.
    bool set_drag(engine::Vector2 drag);
    // While held: moves the stick to the screen point (pixels). False when not held.
    bool drag_to(engine::Vector2 screen_point);
    // Lets go: both axes back to 0.
    void release();
    // The stick's value, each component -1..1; zero while released.
    engine::Vector2 value() const { return value_; }
    bool held() const { return held_; }

  private:
    engine::Vector2 offset_of(engine::Vector2 screen_point) const;
    void write(engine::Vector2 v);
    engine::Vector2 value_;
    bool held_ = false;
};

// A button that, while pressed, holds a virtual key and/or an axis value. Releasing it (pointer up,
// release(), disabling, switching off, destroying) lets go of the key and sets the axis back to 0, unless
// another control changed that axis meanwhile. A destroyed button lets go when its final callbacks run, at
// the end of the frame it was destroyed in, so its key shows released one frame later than when switched off.
class HoldButton : public engine::PointerHandler {
  public:
    HoldButton() = default;
    explicit HoldButton(int key) : key_code(key) {}
    explicit HoldButton(engine::Key key) : key_code(static_cast<int>(key)) {}
    HoldButton(std::string axis_name, float value) : axis(std::move(axis_name)), axis_value(value) {}

    // Key held while pressed (0: none). Change it only while the button is released.
    int key_code = 0;
    // Axis set to axis_value while pressed ("" : none), and its value (-1..1).
    std::string axis;
    float axis_value = 1;

    // Pointer down: press(). Pointer up, disable, switch-off, destroy: release().
    void on_pointer_down(const engine::PointerEvent& event) override;
    void on_pointer_up(const engine::PointerEvent& event) override;
    void on_disable() override;
    void on_destroy() override;

    // Presses from code (as a pointer would); refused (false) while not active and enabled.
    bool press();
    // Lets go; nothing when not held.
    void release();
    bool held() const { return held_; }

  private:
    bool held_ = false;
};

// A drag area that turns pointer drags into one-frame deltas on two axes (default "Mouse X", "Mouse Y"),
// as a mouse's movement would.
class TouchPad : public engine::PointerHandler {
  public:
    // Axis names fed.
    std::string horizontal_axis{kMouseX};
    std::string vertical_axis{kMouseY};
    // Axis units per pixel of drag; any finite value (negative inverts).
    float sensitivity = 0.1f;

    // Pointer down starts a drag at the pointer; pointer up, disable or switch-off ends it.
    void on_pointer_down(const engine::PointerEvent& event) override;
    void on_pointer_up(const engine::PointerEvent& event) override;
    void on_disable() override { held_ = false; }

    // While held: the pointer moved to `screen_point` (pixels); its movement since the last point, times
    // sensitivity, is added to the next frame's delta. False when not held.
    bool drag_to(engine::Vector2 screen_point);
    // Adds a drag of `pixels` (the autopilot); refused (false) while not active and enabled.
    bool drag_by(engine::Vector2 pixels);
    bool held() const { return held_; }

  private:
    engine::Vector2 last_;
    bool held_ = false;
};

// --- Building the on-screen controls -------------------------------------------------------------------

// The translucent white every control face is tinted by default.
inline const engine::Color kControlFace = engine::Color::from_rgba8(255, 255, 255, 150);
// A group of controls: an element `name` filling `parent`, switched on and off as one.
engine::SceneObject& control_set(engine::SceneObject& parent, const std::string& name);
// One control of a set: an element `size` canvas units, centred `center` units from `anchor` of the set
// (e.g. {0, 0} bottom-left, {1, 0} bottom-right), showing `sprite` tinted `face`. The caller adds the
// control component.
engine::SceneObject& control(engine::SceneObject& set, const std::string& name, engine::Vector2 center,
                             engine::Vector2 size, engine::Vector2 anchor, const std::string& sprite,
                             engine::Color face = kControlFace);

}  // namespace kits::touch
