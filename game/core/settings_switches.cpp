/*
 * Turns a panel's choice into process-wide audio or truck-control state, with the calling panel
 * passing in its own switch faces.
 */
#include "game/core/settings_switches.h"

#include <array>

#include "engine/media/audio.h"
#include "game/core/sound_manager.h"
#include "kits/vehicle/vehicle.h"

void apply_audio_switch(const std::string& name, bool on, const AudioSwitchFaces& faces) {
    const float volume = on ? 1.0f : 0.0f;
    if (name == "MUSIC") {
        // Without a live service only the volume write is skipped; the faces below still change,
        // so the panel shows the new choice.
        if (SoundManager::instance) SoundManager::instance->musicaudio_vol = volume;
        (on ? faces.music_on : faces.music_off)->set_active(true);
        (on ? faces.music_off : faces.music_on)->set_active(false);
    } else if (name == "Sound") {
        if (SoundManager::instance) SoundManager::instance->soundaudio_vol = volume;
        // The listener's pause is process-wide, so sound stays off in every later scene too.
        engine::AudioListener::set_paused(!on);
        (on ? faces.sound_on : faces.sound_off)->set_active(true);
        (on ? faces.sound_off : faces.sound_on)->set_active(false);
    }
}

bool set_truck_control_scheme(int index) {
    // The vehicle kit numbers its schemes touch buttons 0, tilt 1, steering wheel 2.
    static constexpr std::array<kits::vehicle::ControlScheme, 3> kKitScheme = {
        kits::vehicle::ControlScheme::SteeringWheel, kits::vehicle::ControlScheme::TouchButtons,
        kits::vehicle::ControlScheme::Tilt};
    // Tested while still signed: -1 cast to size_t would become a huge array position. Index 0
    // passes and picks SteeringWheel, the kit's number 2; the result is then the kit's own answer.
    if (index < 0 || index >= static_cast<int>(kKitScheme.size())) return false;
    return kits::vehicle::set_control_scheme(kKitScheme[static_cast<std::size_t>(index)]);
}
