// A flickering light: a street lamp or the glow of a fire.
//
// On the light's object. Every frame while `flicker` is on, the intensity follows smooth noise between
// baseIntensity - flickerIntensity and baseIntensity: the engine's Perlin noise at a random x in 0..1000
// (a new one each frame) and the game time as y, held to 0..1. A flickerIntensity of 0 keeps the base.
//
// Owns nothing: the light is on its own object, held through a checked reference. Must not: test it (a
// light-less object ends each frame's step with one error line), or allocate in its per-frame step.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/render.h"

class LightFlicker : public engine::Component {
    ENGINE_METHODS(LightFlicker, engine::Component)
  public:
    bool flicker = true;                   // the flicker runs
    float flickerIntensity = 0.5f;         // how far below the base the intensity may dip
    float baseIntensity = 0;               // the light's intensity at start
    engine::Ref<engine::Light> lightComp;  // the light on this object, taken at start

    // lightComp := the light on this object; baseIntensity := its intensity.
    void on_start() override;
    // The flicker step (see the header note).
    void on_frame() override;
};
