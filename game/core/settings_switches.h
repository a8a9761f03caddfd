// The settings every settings panel of the game shares (the main menu's and the in-level one): the music
// and sound switches and the truck's touch control scheme, so the two panels cannot drift apart.
//
// Owns nothing: the switch faces are scene objects of the calling panel, the volumes belong to the audio
// service (skipped when absent), the scheme to the vehicle kit. Must not: store anything (the settings
// last as long as the audio service, the listener and the kit keep them) or play the click sound.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"

// The two faces of each switch on one panel; the face shown tells the current state.
struct AudioSwitchFaces {
    engine::Ref<engine::SceneObject> music_on, music_off, sound_on, sound_off;
};

// `name` "MUSIC" (exact): the music volume value := 1 or 0 and the matching face shown, the other hidden.
// "Sound": the same for the effects volume, and the process-wide audio listener resumed (on) or paused
// (off), which silences music too and outlasts scene changes. Any other name: nothing. A missing face
// throws MissingReference after the volume (and listener) steps.
void apply_audio_switch(const std::string& name, bool on, const AudioSwitchFaces& faces);

// The settings panels number the schemes 0 steering wheel, 1 touch buttons, 2 tilt; sets the vehicle kit's
// process-wide scheme accordingly. False, changing nothing, for any other index (negative ones too).
bool set_truck_control_scheme(int index);
