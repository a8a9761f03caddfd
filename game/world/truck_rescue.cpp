/*
 * Pays the truck for each coin it touches with score and a short burst effect, and keeps an arrow
 * aimed at a target; both timed steps run by name.
 */
#include "game/world/truck_rescue.h"

#include "game/core/gameplay_controller.h"

// The strings passed to invoke and invoke_repeating must match these names.
ENGINE_METHOD_TABLE(TruckRescue) {
    t.method("UpdateArrow", &TruckRescue::UpdateArrow);
    t.method("ResetParticle", &TruckRescue::ResetParticle);
}

namespace {
constexpr int kCoinsPerPickup = 100;
}

void TruckRescue::on_start() {
    invoke_repeating("UpdateArrow", 1.0, 0.5);
}

void TruckRescue::UpdateArrow() {
    engine::Transform& arrow = *Arrow;
    if (engine::Transform* target = Target.get()) {
        arrow.object().set_active(true);
        arrow.look_at(*target);
    } else {
        arrow.object().set_active(false);
    }
}

void TruckRescue::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag("Coins")) return;
    // Paying comes first, so if this throws, the coin stays on and can be collected later.
    GameplayController::instance->UpdateWinTexts(kCoinsPerPickup);
    engine::SceneObject& burst = *CoinsParticles;
    burst.transform().set_position(other.transform().position());
    burst.set_active(true);
    invoke("ResetParticle", 1.0);
    other.object().set_active(false);
}

void TruckRescue::ResetParticle() {
    CoinsParticles->set_active(false);
}
