// Where the window's mouse presses go: the phone's touches, as the game would get them.
//
// A full-screen advertisement takes every press (its close button once the countdown is over, a tap on it
// elsewhere as a click on the ad), so nothing under it is reached; a banner strip takes the presses on it;
// everything else goes to the canvas (buttons, hold buttons, the stick and the look pad, which also get the
// pointer's moves while it is down). Calls are made between frames, as ui.h asks. Screen pixels, origin
// bottom-left. Must not: reach into game code.
#pragma once

#include "engine/math/math.h"

namespace app::view {

class PointerRouter {
  public:
    // What a press or release reached.
    enum class Target { Nothing, Canvas, AdOverlay, AdClose, Banner };

    // The pointer went down at `point`; `now` is the engine's real time (for the ad's countdown).
    Target down(engine::Vector2 point, double now, int pointer = 0);
    // The pointer moved to `point` while down (drags the stick or the look pad it went down on).
    void move(engine::Vector2 point, int pointer = 0);
    // The pointer came up at `point`.
    Target up(engine::Vector2 point, double now, int pointer = 0);
    // True while a full-screen advertisement covers the game (keys are withheld too).
    static bool blocked_by_ad();

  private:
    Target down_target_ = Target::Nothing;
};

}  // namespace app::view
