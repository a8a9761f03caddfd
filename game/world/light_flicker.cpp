/*
 * Dips a light below its starting intensity by noise; on_start has to record that intensity first,
 * since on_frame overwrites the light's own value.
 */
#include "game/world/light_flicker.h"

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/math/noise.h"
#include "engine/math/random.h"

ENGINE_METHOD_TABLE(LightFlicker) {}

void LightFlicker::on_start() {
    lightComp = get_component<engine::Light>();
    baseIntensity = lightComp->intensity;
}

void LightFlicker::on_frame() {
    if (!flicker) return;
    engine::Light& light = *lightComp;
    const float n =
        engine::perlin_noise(engine::random().range(0.0f, 1000.0f), static_cast<float>(engine::Time::now()));
    // A base of 2, a flickerIntensity of 0.5 and noise of 0.4 give 1.5 + 0.5 x 0.4 = 1.7.
    light.intensity =
        engine::mathf::lerp(baseIntensity - flickerIntensity, baseIntensity, engine::mathf::clamp01(n));
}
