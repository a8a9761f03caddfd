#include "game/analytics/fpscounterscript.h"

#include "engine/core/engine.h"
#include "engine/ui/format.h"

void fpscounterscript::on_start() {
    timeLeft = updateInterval;
}

void fpscounterscript::on_frame() {
    const double dt = engine::Time::delta();
    if (dt <= 0) return;
    timeLeft -= static_cast<float>(dt);
    accum += static_cast<float>(engine::Time::scale() / dt);
    ++frames;
    if (timeLeft <= 0) {
        const float rate = accum / static_cast<float>(frames);
        // The window restarts first, so a missing text widget costs one error line a window, not a frame.
        timeLeft = updateInterval;
        accum = 0;
        frames = 0;
        engine::format_to(text_, "{0:F2} FPS", {rate});
        fpsText->set_text(text_);
    }
}
