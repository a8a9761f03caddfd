// The touch-input kit's state and controls. Key events wait in a queue stamped with the frame they are
// meant for and are taken once per frame (at the first read, or in the late step when nothing read), which
// gives keys the same one-frame edges as engine::Input without a hook at the engine's input step.
#include "kits/touch/touch_input.h"

#include <cmath>
#include <string>

#include "engine/core/console.h"

namespace kits::touch {

namespace {

// Finds the state without creating it and without throwing when no engine is left, which the
// release paths need during shutdown.
TouchState* state_if_any() {
    engine::Engine* e = engine::Engine::try_current();
    return e ? e->find_service<TouchState>() : nullptr;
}

// NaN is handled first because it compares false with everything, so a clamp alone need not stop
// it. An infinity ends up as -1 or 1.
float unit_or_zero(float v) {
    if (std::isnan(v)) return 0;
    return engine::mathf::clamp(v, -1.0f, 1.0f);
}

bool kb_held(int code) {
    return engine::Engine::current().input().key_held(static_cast<engine::Key>(code));
}

// Whether a key counts as held this frame and the frame before, from the touch buttons and the keyboard
// together, so a press on one while the other holds it is no new edge.
struct KeyEdge {
    bool now;
    bool before;
};
// A source held the key in the frame before if it holds it now without having just gone down, or
// if it has just come up. Example: the keyboard has held a key for some frames and a button now
// presses it too; `before` is true through the keyboard, so get_key_down stays false. A virtual
// release and new press taken in one frame set both touch_up and touch_down, which gives held
// before and now, and so no edge.
KeyEdge key_edge(int code, bool touch_held, bool touch_down, bool touch_up) {
    const engine::Input& in = engine::Engine::current().input();
    const auto k = static_cast<engine::Key>(code);
    return {touch_held || in.key_held(k),
            (touch_held && !touch_down) || touch_up || (in.key_held(k) && !in.key_down(k)) || in.key_up(k)};
}

}  // namespace

// --- TouchState --------------------------------------------------------------------------------------------

TouchState::TouchState() {
    axes_[std::string(kHorizontal)].keyboard = KeyboardAxis::Horizontal;
    axes_[std::string(kVertical)].keyboard = KeyboardAxis::Vertical;
    // Indexing alone inserts the axis with its defaults; the mouse axes have no keyboard keys.
    axes_[std::string(kMouseX)];
    axes_[std::string(kMouseY)];
}

TouchState& TouchState::current() {
    return engine::Engine::current().service<TouchState>();
}

void TouchState::sync() {
    const uint64_t frame = engine::Engine::current().frame_count();
    // synced_frame_ starts at 0, so without synced_once_ a first call in frame 0 would look
    // already done.
    if (synced_once_ && synced_frame_ == frame) return;
    synced_once_ = true;
    synced_frame_ = frame;

    down_.fill(false);
    up_.fill(false);
    taken_.clear();
    // Due events move to taken_ before any is applied, because the loop below may push to queue_
    // and that would invalidate an iteration over it. Events meant for a later frame stay queued
    // in their order.
    std::erase_if(queue_, [&](const KeyEvent& e) {
        if (e.visible_from > frame) return false;
        taken_.push_back(e);
        return true;
    });
    // A key pressed and released before one frame is held for that frame; its release waits one more.
    std::array<bool, kKeyCount> pressed_now{};
    for (const KeyEvent& e : taken_) {
        const auto i = static_cast<std::size_t>(e.code);
        if (e.press) {
            if (!held_[i]) {
                held_[i] = true;
                down_[i] = true;
                pressed_now[i] = true;
            }
        } else if (pressed_now[i]) {
            // Example: press and release both due in frame 8. The press sets held_ and down_, the
            // release goes back in the queue for frame 9, and frame 9 then clears held_ and sets
            // up_. Applied at once, the tap would end frame 8 with held_ false and get_key would
            // miss it.
            queue_.push_back({e.code, false, frame + 1});
        } else if (held_[i]) {
            held_[i] = false;
            up_[i] = true;
        }
    }
    // Deltas of 0.3 and 0.2 added during frame 7 show as 0.5 in frame 8; frame 9 finds next_delta
    // at 0 and clears the shown delta. An axis with nothing new must be cleared here, or its last
    // drag would go on for ever.
    for (auto& [name, a] : axes_) {
        if (a.next_delta != 0 && a.delta_frame <= frame) {
            a.delta = a.next_delta;
            a.next_delta = 0;
        } else {
            a.delta = 0;
        }
    }
}

void TouchState::late_frame() {
    // Without this, a frame nobody read would leave its key events to be taken together with those
    // of the next frame, merging their edges, and its drag delta would show late.
    sync();
}

// The map compares string views directly, so a std::string is built only for a new axis. Map
// entries don't move when others are added, so the returned reference stays good while axes_
// grows.
TouchState::Axis& TouchState::axis_entry(std::string_view name) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
    return it->second;
}

void TouchState::register_axis(std::string_view name) {
    if (name.empty()) {
        engine::console::warning("touch input: an axis needs a name");
        return;
    }
    axis_entry(name);
}

bool TouchState::has_axis(std::string_view name) const {
    return axes_.find(name) != axes_.end();
}

float TouchState::keyboard_value(KeyboardAxis k) const {
    const engine::Input& in = engine::Engine::current().input();
    auto held = [&](engine::Key a, engine::Key b) { return in.key_held(a) || in.key_held(b); };
    switch (k) {
        case KeyboardAxis::None:
            return 0;
        case KeyboardAxis::Horizontal:
            // The two keys of one side count once, so D with RightArrow gives 1, not 2; opposite
            // sides held together cancel to 0.
            return (held(engine::Key::D, engine::Key::RightArrow) ? 1.0f : 0.0f) -
                   (held(engine::Key::A, engine::Key::LeftArrow) ? 1.0f : 0.0f);
        case KeyboardAxis::Vertical:
            return (held(engine::Key::W, engine::Key::UpArrow) ? 1.0f : 0.0f) -
                   (held(engine::Key::S, engine::Key::DownArrow) ? 1.0f : 0.0f);
    }
    return 0;
}

float TouchState::get_axis(std::string_view name) {
    sync();
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        if (warned_axes_.find(name) == warned_axes_.end()) {
            warned_axes_.emplace(name);
            engine::console::warning("touch input: no axis named \"" + std::string(name) + "\"; it reads 0");
        }
        return 0;
    }
    const Axis& a = it->second;
    // Only the sum is clamped, so sources can offset each other: a stick at 0.5 with the A key
    // held reads -0.5, while 0.8 plus a delta of 0.5 reads 1.
    return engine::mathf::clamp(a.value + a.delta + keyboard_value(a.keyboard), -1.0f, 1.0f);
}

// HoldButton::release compares this with what it wrote; get_axis would mix in the keyboard and the
// drag delta and spoil the comparison.
float TouchState::held_value(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second.value;
}

void TouchState::set_axis(std::string_view name, float value) {
    if (name.empty()) {
        engine::console::warning("touch input: an axis needs a name");
        return;
    }
    axis_entry(name).value = unit_or_zero(value);
}

void TouchState::add_axis_delta(std::string_view name, float delta) {
    if (name.empty()) {
        engine::console::warning("touch input: an axis needs a name");
        return;
    }
    Axis& a = axis_entry(name);
    // Checked after axis_entry, so even a NaN delta registers the axis, but it must not reach
    // next_delta, where it would turn the whole sum into NaN.
    if (std::isnan(delta)) return;
    sync();  // so a delta fed before this frame's first read is not taken for this frame
    a.next_delta += delta;
    a.delta_frame = engine::Engine::current().frame_count() + 1;
}

// Has to pass before a code is used as an index: held_, down_ and up_ have kKeyCount entries, and
// a negative code cast to size_t would become a huge index. insert().second is true only the first
// time a code is seen, which limits the warning to one per code.
bool TouchState::valid_code(int code) {
    if (code == 0) return false;
    if (code > 0 && code < kKeyCount) return true;
    if (warned_codes_.insert(code).second)
        engine::console::warning("touch input: key code " + std::to_string(code) + " is outside 1.." +
                                 std::to_string(kKeyCount - 1) + "; ignored");
    return false;
}

bool TouchState::get_key(int code) {
    sync();
    if (!valid_code(code)) return false;
    return held_[static_cast<std::size_t>(code)] || kb_held(code);
}

bool TouchState::get_key_down(int code) {
    sync();
    if (!valid_code(code)) return false;
    const auto i = static_cast<std::size_t>(code);
    const KeyEdge edge = key_edge(code, held_[i], down_[i], up_[i]);
    return edge.now && !edge.before;
}

bool TouchState::get_key_up(int code) {
    sync();
    if (!valid_code(code)) return false;
    const auto i = static_cast<std::size_t>(code);
    const KeyEdge edge = key_edge(code, held_[i], down_[i], up_[i]);
    return edge.before && !edge.now;
}

void TouchState::press_key(int code) {
    if (!valid_code(code)) return;
    // Syncing first keeps the queue in order. Suppose a tap is due in frame 10 and the key is
    // pressed again during frame 10 before any read: sync queues the tap's release for frame 11,
    // and this press follows it, so the key ends up held. Without the sync the press would come
    // first and the old release would end it.
    sync();
    queue_.push_back({code, true, engine::Engine::current().frame_count() + 1});
}

void TouchState::release_key(int code) {
    if (!valid_code(code)) return;
    sync();
    queue_.push_back({code, false, engine::Engine::current().frame_count() + 1});
}

void TouchState::reset() {
    // Takes the presses due this frame into held_ first, so the loop below sees them and queues
    // their releases.
    sync();
    const uint64_t next = engine::Engine::current().frame_count() + 1;
    // A key may now have two releases waiting; the second finds held_ false and does nothing.
    for (int code = 1; code < kKeyCount; ++code)
        if (held_[static_cast<std::size_t>(code)]) queue_.push_back({code, false, next});
    // Presses still waiting would hold a key after the reset.
    std::erase_if(queue_, [](const KeyEvent& e) { return e.press; });
    // The keyboard link is carried over, or "Horizontal" and "Vertical" would stop following the
    // keys after a reset.
    for (auto& [name, a] : axes_) a = Axis{0, 0, 0, 0, a.keyboard};
}

// --- Free functions ----------------------------------------------------------------------------------------

float get_axis(std::string_view name) {
    return TouchState::current().get_axis(name);
}
void set_axis(std::string_view name, float value) {
    TouchState::current().set_axis(name, value);
}
void add_axis_delta(std::string_view name, float delta) {
    TouchState::current().add_axis_delta(name, delta);
}
void register_axis(std::string_view name) {
    TouchState::current().register_axis(name);
}
bool get_key(int code) {
    return TouchState::current().get_key(code);
}
bool get_key(engine::Key key) {
    return TouchState::current().get_key(key);
}
bool get_key_down(int code) {
    return TouchState::current().get_key_down(code);
}
bool get_key_down(engine::Key key) {
    return TouchState::current().get_key_down(key);
}
bool get_key_up(int code) {
    return TouchState::current().get_key_up(code);
}
bool get_key_up(engine::Key key) {
    return TouchState::current().get_key_up(key);
}
void press_key(int code) {
    TouchState::current().press_key(code);
}
void press_key(engine::Key key) {
    TouchState::current().press_key(key);
}
void release_key(int code) {
    TouchState::current().release_key(code);
}
void release_key(engine::Key key) {
    TouchState::current().release_key(key);
}

bool drag_pointer(engine::Vector2 screen_point, int pointer) {
    engine::Engine* e = engine::Engine::try_current();
    auto* ui = e ? e->find_service<engine::UiService>() : nullptr;
    if (!ui) return false;
    auto it = ui->captures.find(pointer);
    if (it == ui->captures.end()) return false;
    engine::SceneObject* object = it->second.get();
    // The object that captured the pointer may be gone while its entry is still in the map.
    if (!object) return false;
    bool any = false;
    // The call stands before `|| any` so that every control on the object gets the move; the other
    // way round, the first one to accept would short-circuit the rest.
    for (Joystick* j : object->get_components<Joystick>()) any = j->drag_to(screen_point) || any;
    for (TouchPad* p : object->get_components<TouchPad>()) any = p->drag_to(screen_point) || any;
    return any;
}

// --- Joystick ----------------------------------------------------------------------------------------------

engine::Vector2 Joystick::offset_of(engine::Vector2 screen_point) const {
    const auto* rect = get_component<engine::UiRect>();
    if (!rect) return {};
    const engine::UiBox box = rect->screen_rect();
    // An empty box has no usable half size to divide by, so the stick reads as centred.
    if (box.empty()) return {};
    const engine::Vector2 off = screen_point - box.center();
    // Example: a 200 by 100 box centred at (300, 200) and a point at (350, 175) give an offset of
    // (50, -25), divided by (100, 50), so (0.5, -0.5). A point beyond the edge is held at 1 or -1.
    return {unit_or_zero(off.x / (box.width * 0.5f)), unit_or_zero(off.y / (box.height * 0.5f))};
}

void Joystick::write(engine::Vector2 v) {
    // Pointer up, disable and destroy all end in release(), so the same zero can come several
    // times. Only a change is written, which keeps a stick already at rest from wiping an axis
    // that another control has set since.
    if (v == value_) return;
    value_ = v;
    // Released at engine shutdown: the state may already be gone, and then there is nothing to undo.
    TouchState* s = (v == engine::Vector2{}) ? state_if_any() : &TouchState::current();
    if (!s) return;
    s->set_axis(horizontal_axis, v.x);
    s->set_axis(vertical_axis, v.y);
}

void Joystick::on_pointer_down(const engine::PointerEvent& event) {
    held_ = true;
    write(offset_of(event.position));
}

void Joystick::on_pointer_up(const engine::PointerEvent&) {
    release();
}

void Joystick::on_disable() {
    release();
}

void Joystick::on_destroy() {
    release();
}

bool Joystick::set_drag(engine::Vector2 drag) {
    if (!is_active_and_enabled() || destroyed()) return false;
    // Marks the stick held without a pointer, so drag_to also works from here on, until release().
    held_ = true;
    write({unit_or_zero(drag.x), unit_or_zero(drag.y)});
    return true;
}

bool Joystick::drag_to(engine::Vector2 screen_point) {
    if (!held_ || !is_active_and_enabled()) return false;
    write(offset_of(screen_point));
    return true;
}

void Joystick::release() {
    held_ = false;
    write({});
}

// --- HoldButton --------------------------------------------------------------------------------------------

bool HoldButton::press() {
    if (!is_active_and_enabled() || destroyed()) return false;
    // A repeated press succeeds but queues no second key event and doesn't write the axis again.
    if (held_) return true;
    held_ = true;
    TouchState& s = TouchState::current();
    if (key_code != 0) s.press_key(key_code);
    if (!axis.empty()) s.set_axis(axis, axis_value);
    return true;
}

void HoldButton::release() {
    // Makes the later calls from on_disable and on_destroy harmless after a pointer up, so they
    // can't let go of a key that another control has pressed since.
    if (!held_) return;
    held_ = false;
    TouchState* s = state_if_any();
    if (!s) return;
    if (key_code != 0) s->release_key(key_code);
    // Another control may have taken the axis over since the press; leave its value alone.
    if (!axis.empty() && s->held_value(axis) == unit_or_zero(axis_value)) s->set_axis(axis, 0);
}

void HoldButton::on_pointer_down(const engine::PointerEvent&) {
    press();
}

void HoldButton::on_pointer_up(const engine::PointerEvent&) {
    release();
}

void HoldButton::on_disable() {
    release();
}

void HoldButton::on_destroy() {
    release();
}

// --- TouchPad ----------------------------------------------------------------------------------------------

void TouchPad::on_pointer_down(const engine::PointerEvent& event) {
    held_ = true;
    last_ = event.position;
}

void TouchPad::on_pointer_up(const engine::PointerEvent&) {
    held_ = false;
}

bool TouchPad::drag_to(engine::Vector2 screen_point) {
    if (!held_) return false;
    const engine::Vector2 delta = screen_point - last_;
    // Moved on before drag_by can refuse, so a refused movement is dropped and not added to the
    // next one. Each call reports only its own step: from x = 100 to 112 and then 115 gives 12 and
    // then 3 pixels, which at a sensitivity of 0.1 adds 1.2 and 0.3.
    last_ = screen_point;
    return drag_by(delta);
}

bool TouchPad::drag_by(engine::Vector2 pixels) {
    if (!is_active_and_enabled() || destroyed()) return false;
    // Checked before either axis is fed, so a bad component in one direction doesn't leave half a
    // drag in the other.
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y) || !std::isfinite(sensitivity)) return false;
    TouchState& s = TouchState::current();
    s.add_axis_delta(horizontal_axis, pixels.x * sensitivity);
    s.add_axis_delta(vertical_axis, pixels.y * sensitivity);
    return true;
}

// --- Building the on-screen controls -------------------------------------------------------------------

engine::SceneObject& control_set(engine::SceneObject& parent, const std::string& name) {
    engine::UiRect& r = engine::ui::create_element(name, parent);
    r.fill_parent();
    return r.object();
}

engine::SceneObject& control(engine::SceneObject& set, const std::string& name, engine::Vector2 center,
                             engine::Vector2 size, engine::Vector2 anchor, const std::string& sprite,
                             engine::Color face) {
    engine::UiRect& r = engine::ui::create_element(name, set);
    // With y counted upwards, an anchor of {1, 0} and a centre of {-120, 90} put the control 120
    // units in from the right edge and 90 above the bottom.
    r.set_centered(center, size, anchor);
    r.object().add_component<engine::Image>(sprite).set_color(face);
    return r.object();
}

}  // namespace kits::touch
