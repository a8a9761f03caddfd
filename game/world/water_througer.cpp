/*
 * Puts fires out by ray: a repeating tick looks along the nozzle, builds up progress while it
 * hits, and switches the hit collider off once progress is past 100. Disabling the component
 * clears the progress and hides the display.
 */
#include "game/world/water_througer.h"

#include <optional>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/ui/format.h"

ENGINE_METHOD_TABLE(WaterThrouger) {
    t.method("WaterThrougherHandler", &WaterThrouger::WaterThrougherHandler);
}

void WaterThrouger::on_start() {
    invoke_repeating("WaterThrougherHandler", 0.2, 0.2);
    FireExtinguishArea = 0;
}

void WaterThrouger::on_disable() {
    if (destroyed()) {
        // Going away with its scene: the bar and jet may already be gone, which is no fault.
        if (engine::Image* image = _workingImage.get()) image->object().set_active(false);
        if (engine::SceneObject* water = Water.get()) water->set_active(false);
        FireExtinguishArea = 0;
        return;
    }
    _workingImage->object().set_active(false);
    Water->set_active(false);
    FireExtinguishArea = 0;
}

void WaterThrouger::WaterThrougherHandler() {
    const std::optional<engine::RaycastHit> hit =
        engine::physics().raycast(transform().position(), transform().forward(), _range, mask, true);
    // A miss hides the jet but leaves the progress and the bar, so the next hit carries on from
    // there.
    if (!hit || !object().active_in_hierarchy()) {
        Water->set_active(false);
        return;
    }
    engine::Collider& fire = *hit->collider;
    engine::console::info(fire.object().name());
    Water->set_active(true);
    // Tested before adding, so 100 still gets one more step: with 0.02 s frames each tick adds 1,
    // 100 becomes 101, and the following hit puts the fire out.
    if (FireExtinguishArea <= 100) {
        _workingImage->object().set_active(true);
        // The frame's own time, not the 0.2 s period: long frames fill faster.
        FireExtinguishArea += static_cast<float>(engine::Time::delta() * 50.0);
        _workingImage->set_fill_amount(FireExtinguishArea / 100);
        _workingText->set_text(engine::format("{0:000}%", {FireExtinguishArea}));
        return;
    }
    Water->set_active(false);
    // With its collider off, the ray no longer meets this fire.
    fire.set_enabled(false);
    FireExtinguishArea = 0;
    _workingImage->object().set_active(false);
}
