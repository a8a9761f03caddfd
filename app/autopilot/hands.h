// The autopilot's fingers on the screen: every act goes through the UI's pointer input at an on-screen
// position, as a finger on a phone would, so a control that is covered or gone cannot be worked.
//
// Each finger is one pointer id. A finger holds one control at a time: putting it on another lifts it
// first; holding a stick drags it from its centre to the wanted offset. Taps (down and up at once) press
// buttons. Owns no scene object; what it last touched is held by Ref. Main thread only.
#pragma once

#include <array>

#include "app/autopilot/screen.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace app::autopilot {

enum Finger : int {
    kStickFinger = 1,  // the walking stick, the steering wheel, the tilt slider
    kSteerFinger,      // steering buttons, helicopter left / right
    kPedalFinger,      // throttle and brake, helicopter forward / back
    kTurnFinger,       // the rotate buttons
    kLiftFinger,       // helicopter lift up / down
    kTapFinger,        // button presses
    kFingerCount
};

class Hands {
  public:
    // Holds `control` with the finger, pressed at its centre, or for a stick or wheel dragged to `offset`
    // (each component -1..1 of its half size). Repeating the same hold costs nothing.
    void hold(Finger finger, const Control& control, engine::Vector2 offset = {});
    // Presses a slider at the fraction `t` (0 left .. 1 right) of its width.
    void slide(Finger finger, const Control& control, float t);
    // Lifts the finger (a pointer up where it is); nothing when it is not down.
    void lift(Finger finger);
    void lift_all();
    // Forgets every finger without lifting (the scene they were on has gone).
    void forget();
    // Presses the button at its centre: false when the press did not reach it.
    bool tap(const ButtonSeen& button);
    bool down(Finger finger) const;

  private:
    struct Touch {
        engine::Ref<engine::SceneObject> on;
        engine::Vector2 at;
        bool down = false;
    };
    std::array<Touch, kFingerCount> touches_{};
};

}  // namespace app::autopilot
