/*
 * Builds one root with two child audio sources, then hands the sources and the clips to the
 * manager component on that root.
 */
#include "scenes/audio_service_piece.h"

#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "game/core/sound_manager.h"

namespace scenes {

engine::SceneObject& build_audio_service() {
    engine::SceneObject& root = engine::create_object("SoundManager");

    engine::SceneObject& music_object = engine::create_object("MusicSource");
    // Both sources are children of the root, so they stay with the manager when its object is kept
    // across scene loads.
    music_object.transform().set_parent(&root.transform());
    auto& music = music_object.add_component<engine::AudioSource>();
    music.set_loop(true);
    music.set_volume(0.8f);

    engine::SceneObject& effects_object = engine::create_object("EffectsSource");
    effects_object.transform().set_parent(&root.transform());
    // Looping is switched on for the music source only, and this one keeps the component's default
    // volume as well.
    auto& effects = effects_object.add_component<engine::AudioSource>();

    auto& manager = root.add_component<SoundManager>();
    manager.musicsaudio = music;
    manager.soundaudio = effects;
    manager.buttonSound = engine::make_clip("ButtonClick", 0.15);
    manager.mainmenuSound = engine::make_clip("MainMenuTheme", 96);
    manager.completedSound = engine::make_clip("LevelCompleted", 3.5);
    // The radio steps through all of them; the first two double as selection and default gameplay music.
    manager.gameplaySound.push_back(engine::make_clip("SelectionTheme", 84));
    // The order of these calls sets each track's index, and the first two indexes have fixed
    // roles, so a new track belongs at the end.
    manager.gameplaySound.push_back(engine::make_clip("GameplayTheme", 132));
    manager.gameplaySound.push_back(engine::make_clip("RadioSirens", 118));
    manager.gameplaySound.push_back(engine::make_clip("RadioCityBeat", 105));
    manager.gameplaySound.push_back(engine::make_clip("RadioNightShift", 141));
    return root;
}

}  // namespace scenes
