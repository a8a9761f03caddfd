// Spraying a fire while the firefighter stands with the hose: turn on the spot with the rotate buttons
// until the nearest burning fire is straight ahead, then hold still while the jet's progress shows. When
// no progress shows after a moment, the aim is swept a few degrees to either side, as a player corrects
// his aim by what he sees.
//
// The fire is a drawn flame (a shape on the layer "Fire") of an active object. Main thread only.
#pragma once

#include <optional>

#include "app/autopilot/screen.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace app::autopilot {

class Sprayer {
  public:
    void reset();
    // Which way to turn this frame: +1 right, -1 left, 0 hold still. `percent` is the progress on screen
    // (nothing while the jet is not on a fire); `now` is game time in seconds.
    int step(const RigSeen& rig, std::optional<float> percent, double now);
    // The fire aimed at (absent before the first step, or when none is in sight).
    std::optional<engine::Vector3> fire() const { return fire_pos_; }

  private:
    bool choose_fire(const RigSeen& rig);

    engine::Ref<engine::SceneObject> fire_;
    std::optional<engine::Vector3> fire_pos_;
    int sweep_ = 0;              // index into the sweep offsets
    double aligned_since_ = -1;  // game time when he came onto the aim, < 0 while turning
    double last_choice_ = -1;
    std::optional<float> last_percent_;
    double rising_at_ = -1;  // game time the progress last rose
};

}  // namespace app::autopilot
