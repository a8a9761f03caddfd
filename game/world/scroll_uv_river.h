// A scrolling water texture (a river, a canal).
//
// On an object with a renderer. Every physics step while `scroll` is on, the main texture offset of the
// renderer's first material is set to the game time times the two speeds: an absolute offset, so the
// water never drifts by frame rate. At start the renderer gets its own copy of that material, so rivers
// that share a material scroll on their own. Without a renderer the component disables itself at start.
//
// Owns nothing but that material copy, held by the renderer. Must not: allocate in its per-step call (a
// renderer without a material ends each step with one error line).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/render.h"

class ScrollUV_River : public engine::Component {
    ENGINE_METHODS(ScrollUV_River, engine::Component)
  public:
    float horizontalScrollSpeed = 0.25f;        // texture units per second along u
    float verticalScrollSpeed = 0.25f;          // texture units per second along v
    engine::Ref<engine::Renderer> _myRenderer;  // the renderer on this object, taken at start
    bool scroll = true;                         // the texture scrolls

    // _myRenderer := the renderer on this object (its own material copy); none: this component off.
    void on_start() override;
    // Offset := game time x (horizontal, vertical) speed while scroll.
    void on_physics_step() override;
    // Toggles scroll. Bindable as "DoActivateTrigger".
    void DoActivateTrigger();
};
