// The process-wide audio service: menu, selection and gameplay music, the gameplay radio, the completion
// sound and the button click.
//
// The first SoundManager that starts takes the static `instance` slot and moves its object out of the
// scene so it survives every load, which keeps music going through the loading scene; a copy that a later
// scene brings destroys its whole object on start. Callers skip a call when `instance` reads absent.
//
// Owns nothing itself: the two sources are components of the scene (normally on its own object) and the
// clips are shared assets. Must not: apply the two stored volumes (nothing reads them), test its sources or
// clips (a missing source or a playlist too short throws MissingReference, which the engine's boundary
// turns into one error line; steps already done stay done), or reset the radio's position.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/audio.h"
#include "engine/ui/ui.h"

class SoundManager : public engine::Component {
    ENGINE_METHODS(SoundManager, engine::Component)
  public:
    // The live service; reads absent before the first start and once its object is destroyed.
    static inline engine::Ref<SoundManager> instance;

    // Scene data, set by the builder.
    engine::Ref<engine::Toggle> m_toggle;          // never read
    int counter = 0;                               // index of the next radio track, 0..gameplaySound.size()
    engine::Ref<engine::AudioSource> soundaudio;   // effects: click and completion sound
    engine::Ref<engine::AudioSource> musicsaudio;  // music: menu, selection, gameplay and radio
    float soundaudio_vol = 1.0f;       // effects volume last set by a settings control, 0..1; stored only
    float musicaudio_vol = 1.0f;       // music volume last set by a settings control, 0..1; stored only
    engine::AudioClipPtr buttonSound;  // the click
    engine::Array<engine::AudioClipPtr> gameplaySound;  // radio playlist; [0] selection music, [1] gameplay
    engine::AudioClipPtr mainmenuSound;                 // main-menu music
    engine::AudioClipPtr completedSound;                // level-completed sound

    // Takes the slot and keeps its object across loads, or, when a live service exists, destroys its own
    // whole object and does nothing more.
    void on_start() override;

    // Music: stop, clip := mainmenuSound, play.
    void Main_MenuMusic();
    // Music: stop, clip := gameplaySound[0], play. Needs at least one track.
    void SelectionSceneSound();
    // Music: stop, clip := gameplaySound[1], play (restarts it even when already playing). Needs two tracks.
    void ByDefaultGameplaySound();
    // The radio: plays gameplaySound[counter] and advances; past the last track plays track 0 and leaves
    // counter at 0, so from a new service the order is 0, 1, .., L-1, 0, 0, 1, ..
    void ChangeGameplaySound();
    // Effects: stop, clip := completedSound, play.
    void CompletedSound_Play();
    // Effects: stop (cutting a completion sound), then buttonSound as a one-shot at scale 1; the source's
    // own clip stays.
    void Button_ClickSound();
};
