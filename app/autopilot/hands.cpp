/*
 * Keeps one record per finger of the control it is on, where it is and whether the press took, and
 * turns requests into pointer calls only when something changes. Holds and slides stay down across
 * calls until lifted or moved to another control, while a tap is complete within its call.
 */
#include "app/autopilot/hands.h"

#include "engine/ui/ui.h"
#include "kits/touch/touch_input.h"

namespace app::autopilot {

namespace {
// A stick is pushed to at most this share of its half size, so the finger stays on it.
constexpr float kStickReach = 0.98f;
}  // namespace

void Hands::hold(Finger finger, const Control& control, engine::Vector2 offset) {
    Touch& t = touches_[finger];
    const engine::Vector2 centre = control.rect.center();
    const bool stick = control.kind == ControlKind::Stick || control.kind == ControlKind::Wheel;
    const engine::Vector2 half{control.rect.width * 0.5f * kStickReach,
                               control.rect.height * 0.5f * kStickReach};
    const engine::Vector2 point =
        stick ? engine::Vector2{centre.x + engine::mathf::clamp(offset.x, -1.0f, 1.0f) * half.x,
                                centre.y + engine::mathf::clamp(offset.y, -1.0f, 1.0f) * half.y}
              : centre;
    // The last test keeps an emptied Ref from matching a null control.
    if (t.down && t.on.get() == control.object.get() && t.on) {
        if (stick && (point.x != t.at.x || point.y != t.at.y)) {
            kits::touch::drag_pointer(point, finger);
            t.at = point;
        }
        return;
    }
    lift(finger);
    // A stick is taken at its centre and then dragged, as a thumb would.
    t.down = engine::ui::pointer_down(centre, finger);
    // Recorded even when the press failed; down is then false, so the next hold presses again.
    t.on = control.object;
    t.at = centre;
    if (t.down && stick) {
        kits::touch::drag_pointer(point, finger);
        t.at = point;
    }
}

void Hands::slide(Finger finger, const Control& control, float t) {
    const engine::Vector2 point{control.rect.x + engine::mathf::clamp01(t) * control.rect.width,
                                control.rect.center().y};
    Touch& touch = touches_[finger];
    // A changed position is a new press, not a drag: on a slider 200 wide starting at x = 100, t =
    // 0.25 presses at 150.
    if (touch.down && touch.on.get() == control.object.get() && touch.on && touch.at.x == point.x) return;
    lift(finger);
    touch.down = engine::ui::pointer_down(point, finger);
    touch.on = control.object;
    touch.at = point;
}

void Hands::lift(Finger finger) {
    Touch& t = touches_[finger];
    // The release goes to the last dragged position, not the control's centre.
    if (t.down) engine::ui::pointer_up(t.at, finger);
    t = Touch{};
}

void Hands::lift_all() {
    for (int f = kStickFinger; f < kFingerCount; ++f) lift(static_cast<Finger>(f));
}

void Hands::forget() {
    // No pointer up is sent; the next hold starts a fresh press.
    touches_.fill(Touch{});
}

bool Hands::tap(const ButtonSeen& button) {
    // The tap leaves nothing in touches_, so down(kTapFinger) is false afterwards.
    lift(kTapFinger);
    const engine::Vector2 c = button.rect.center();
    if (!engine::ui::pointer_down(c, kTapFinger)) return false;
    return engine::ui::pointer_up(c, kTapFinger);
}

bool Hands::down(Finger finger) const {
    return touches_[finger].down;
}

}  // namespace app::autopilot
