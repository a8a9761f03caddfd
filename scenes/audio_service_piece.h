// The audio service as the first scene authors it: the SoundManager object with its music and effects
// sources and every clip the game plays.
//
// The piece only builds; the service's own start keeps the object across loads (or removes a later copy),
// so whichever scene calls this first owns the service for the rest of the run. Clips are shared,
// immutable assets. Must not: play anything (the scenes that follow ask for their music).
#pragma once

#include "engine/core/object.h"

namespace scenes {

// Creates "SoundManager" in the scene being built: the component on the root, "MusicSource" (looping)
// and "EffectsSource" children, the menu music, five gameplay tracks ([0] selection music, [1] default
// gameplay music), the click and the completion sound. Returns the root object.
engine::SceneObject& build_audio_service();

}  // namespace scenes
