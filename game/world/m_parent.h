// Where a carried tool hangs: on the ground, in the hand or on the back.
//
// mParentCon carries a multi-parent constraint whose sources are, in order, 0 ground, 1 hand, 2 back. A
// request (start: ground; hand(); back()) is applied once, in the next frame: that source's weight 1, the
// others 0, and the mode goes back to Idle. The last request before the frame wins, so hand() then back()
// in one frame leaves the tool on the back.
//
// Owns nothing: the constraint is on a scene object held through a checked reference. Must not: test it
// (without a constraint, or with fewer than three sources, the request stays pending and each frame ends
// with one error line until one is there).
#pragma once

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/object.h"

class mParent : public engine::Component {
    ENGINE_METHODS(mParent, engine::Component)
  public:
    enum class Mode : int32_t { Idle = 0, Ground = 1, Hand = 2, Back = 3 };

    engine::Ref<engine::SceneObject> mParentCon;  // carries the multi-parent constraint
    Mode m_Mode = Mode::Idle;                     // pending request; Idle once applied

    // m_Mode := Ground; console line "ground".
    void on_start() override;
    // Applies a pending request to the constraint's weights.
    void on_frame() override;

    // m_Mode := Hand; console line "hand". Bindable as "hand".
    void hand();
    // m_Mode := Back; console line "back". Bindable as "back".
    void back();
};
