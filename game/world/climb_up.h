// The climb button: while it is held, the climber rises at 1 unit per second.
//
// On a UI button. Pointer down enables the climb animator and pointer up disables it; every frame while
// the animator is enabled the climber moves along this component's own up axis by the frame time. Each
// time the button's object first starts, it climbs for half a second of game time by itself. A climber with
// a dynamic rigid body hangs on while it climbs: its gravity is off and it keeps no vertical speed, so it
// really rises at 1 unit per second; its gravity comes back when the climb stops or the button goes off.
//
// Owns nothing: the animator and the climber are scene objects held through checked references. Must not:
// test them (a missing one ends that call with one error line, every frame for the per-frame step).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/media/animation.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"

class ClimbUp : public engine::PointerHandler {
    ENGINE_METHODS(ClimbUp, engine::PointerHandler)
  public:
    engine::Ref<engine::Animator> Anim;         // the climb's animator; enabled while climbing
    engine::Ref<engine::Transform> ClimberObj;  // what climbs

    // The half-second climb.
    void on_start() override;
    // Climber += own up axis x frame time while Anim is enabled.
    void on_frame() override;
    void on_pointer_down(const engine::PointerEvent& event) override;
    void on_pointer_up(const engine::PointerEvent& event) override;
    // Gives a held climber its gravity back.
    void on_disable() override;

  private:
    engine::Sequence climb_for_a_moment();
    void hang_on(bool climbing);
    void let_go();
    engine::Ref<engine::Rigidbody> held_;  // the climber's body while its gravity is off
};
