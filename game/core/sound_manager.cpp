/*
 * Plays music and effects through two separate sources, so a click or completion sound does not
 * stop the music. Music requests share one source, and each replaces the track the previous one
 * started. The radio alone moves the playlist counter; the fixed selection and gameplay tracks
 * leave it untouched.
 */
#include "game/core/sound_manager.h"

#include "engine/core/engine.h"

ENGINE_METHOD_TABLE(SoundManager) {
    t.method("Main_MenuMusic", &SoundManager::Main_MenuMusic);
    t.method("SelectionSceneSound", &SoundManager::SelectionSceneSound);
    t.method("ByDefaultGameplaySound", &SoundManager::ByDefaultGameplaySound);
    t.method("ChangeGameplaySound", &SoundManager::ChangeGameplaySound);
    t.method("CompletedSound_Play", &SoundManager::CompletedSound_Play);
    t.method("Button_ClickSound", &SoundManager::Button_ClickSound);
}

void SoundManager::on_start() {
    if (instance) {
        // A later scene brought its own copy; the surviving service keeps playing.
        engine::destroy(object());
        // Without this return the copy would take the slot although its object is already being
        // destroyed.
        return;
    }
    instance = this;
    engine::keep_across_loads(object());
}

void SoundManager::Main_MenuMusic() {
    musicsaudio->stop();
    musicsaudio->set_clip(mainmenuSound);
    musicsaudio->play();
}

void SoundManager::SelectionSceneSound() {
    musicsaudio->stop();
    musicsaudio->set_clip(gameplaySound[0]);
    musicsaudio->play();
}

void SoundManager::ByDefaultGameplaySound() {
    musicsaudio->stop();
    musicsaudio->set_clip(gameplaySound[1]);
    musicsaudio->play();
}

void SoundManager::ChangeGameplaySound() {
    const int tracks = gameplaySound.size();
    // With three tracks, presses play 0, 1 and 2 and leave counter at 3, which sends the fourth
    // press to the wrap branch. An empty playlist goes there at once, stopping the music before
    // the lookup of track 0 throws.
    if (counter < tracks) {
        musicsaudio->stop();
        musicsaudio->set_clip(gameplaySound[counter]);
        musicsaudio->play();
        ++counter;
    } else if (counter == tracks) {
        // The wrap plays track 0 but leaves the counter on it, so the next press plays track 0 again.
        counter = 0;
        musicsaudio->stop();
        musicsaudio->set_clip(gameplaySound[0]);
        musicsaudio->play();
    }
}

void SoundManager::CompletedSound_Play() {
    soundaudio->stop();
    soundaudio->set_clip(completedSound);
    soundaudio->play();
}

void SoundManager::Button_ClickSound() {
    soundaudio->stop();
    soundaudio->play_one_shot(buttonSound, 1.0f);
}
