// The cracks an axe leaves in a door, one stage per hit.
//
// On the door, beside the audio source of the hit sound. AxeHit (bound to a button or an animation event)
// plays the sound and switches the next crack stage on; hits while the sound still plays are ignored, and
// after the last stage a hit only plays the sound. Without an audio source nothing happens.
//
// Owns nothing: the stages are scene objects held through checked references. Must not: test them (a
// missing stage ends that hit with one error line after the sound, and the stage is tried again next hit).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/audio.h"

class AxeHittingFunction : public engine::Component {
    ENGINE_METHODS(AxeHittingFunction, engine::Component)
  public:
    engine::Ref<engine::AudioSource> AudioSource;              // taken from this object at start
    engine::Array<engine::Ref<engine::SceneObject>> crackers;  // crack stages, in order
    int counter = 0;                                           // next crack stage

    // AudioSource := the audio source on this object (empty when none).
    void on_start() override;
    // Sound, then the next stage on (see the header note). Bindable as "AxeHit".
    void AxeHit();
};
