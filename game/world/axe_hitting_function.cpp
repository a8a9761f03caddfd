/*
 * Turns each accepted hit into one sound and at most one new crack stage, with counter carrying
 * the door's progress from hit to hit.
 */
#include "game/world/axe_hitting_function.h"

ENGINE_METHOD_TABLE(AxeHittingFunction) {
    t.method("AxeHit", &AxeHittingFunction::AxeHit);
}

void AxeHittingFunction::on_start() {
    AudioSource = get_component<engine::AudioSource>();
}

void AxeHittingFunction::AxeHit() {
    engine::AudioSource* sound = AudioSource.get();
    if (!sound || sound->is_playing()) return;
    sound->play();
    if (counter < crackers.size()) {
        crackers[counter]->set_active(true);
        ++counter;
    }
}
