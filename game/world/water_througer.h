// The firefighter's water jet, on the hose nozzle.
//
// Five times a second (a repeating call by name, game time, running even while the nozzle is off) it casts
// a ray along the nozzle against the fire layers. While the ray rests on a fire it shows the jet, raises the
// extinguish progress FireExtinguishArea by the frame time x 50 per tick with an on-screen fill and
// percentage; on the first hitting tick after the progress has passed 100 it disables the collider hit and
// starts again from 0. The level's water wait reads FireExtinguishArea and goes on once it exceeds 100.
//
// Owns nothing: the jet object, bar and text are scene objects held through checked references. Must not:
// test them (a missing Water, _workingImage or _workingText throws MissingReference, ending that tick with
// one error line; the next tick runs again), switch the fires' own visuals, or write the progress anywhere
// but in the tick and when it is disabled.
#pragma once

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class WaterThrouger : public engine::Component {
    ENGINE_METHODS(WaterThrouger, engine::Component)
  public:
    // The visible water jet, on while the ray rests on a fire.
    engine::Ref<engine::SceneObject> Water;
    // Length of the ray, world units (>= 0).
    float _range = 0;
    // Layers the ray can hit (the fires); trigger colliders on them count.
    uint32_t mask = 0;
    // Extinguish progress, percent: 0 up to at most 100 + one increment.
    float FireExtinguishArea = 0;
    // Progress bar, filled FireExtinguishArea / 100; its object shows while a fire is being put out.
    engine::Ref<engine::Image> _workingImage;
    // Progress percentage, "000%".
    engine::Ref<engine::Text> _workingText;

    // Starts "WaterThrougherHandler" after 0.2 s, every 0.2 s of game time; FireExtinguishArea := 0.
    void on_start() override;
    // Nozzle put away: bar object off, Water off, FireExtinguishArea := 0. The repeating call keeps going.
    void on_disable() override;

    // The tick, called by name: ray, jet, progress, and putting a fire out once past 100.
    void WaterThrougherHandler();
};
