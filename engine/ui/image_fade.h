// A fade the player sees: an Image's alpha follows a bool parameter of the Animator on the same object.
//
// Game code only sets the animator's flag; this component turns it into an alpha animation, so a screen
// fade shows in the window and reads as a value headless (the Image's colour alpha). Nothing here knows
// any game's parameter names: the scene names the parameter. Owned by its object; it holds no pointers
// across frames. Main thread only.
#pragma once

#include <string>

#include "engine/core/object.h"

namespace engine {

class ImageFade : public Component {
  public:
    // Name of the Animator bool that asks for the shown state ("" reads as always off).
    std::string parameter;
    // Real seconds for a full fade from hidden to shown or back; values at or below 0 (or NaN) jump at once.
    float duration = 0.5f;
    // Alpha of the shown state, held in 0..1 when used.
    float shown_alpha = 1;

    // The alpha the Image has now (0 hidden .. shown_alpha); also what the Image's colour carries.
    float alpha() const { return alpha_; }
    // True while the alpha is still moving towards the state the parameter asks for.
    bool fading() const;

    // Lifecycle: takes the Image's alpha as the starting point, then moves it every frame by real time,
    // so a paused game still fades.
    void on_start() override;
    void on_frame() override;

  private:
    float target() const;
    void apply();
    float alpha_ = 0;
};

}  // namespace engine
