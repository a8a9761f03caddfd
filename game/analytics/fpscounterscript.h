// The frame-rate counter: averages the frame rate over windows of game time and shows it in a text widget
// as "<rate> FPS" with two decimals ("60.00 FPS").
//
// Each frame adds time scale / frame duration (the frame's rate in real time) to the window; a window
// ends when `updateInterval` seconds of game time have passed, so while the game is paused (time scale
// 0.001) the shown value changes only every 500 s of real time. Frames of zero game time (time frozen, or
// no time passed) are left out: they have no rate.
//
// Ownership: `fpsText` is scene data, only written here. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class fpscounterscript : public engine::Component {
  public:
    float updateInterval = 0.5f;        // length of one window, game-time seconds (scene data)
    engine::Ref<engine::Text> fpsText;  // where the rate is shown (scene data)
    std::string text_;                  // the rate as shown, formatted in place

    // The first window begins.
    void on_start() override;
    // Adds the frame to the window; at its end shows the average and begins the next window.
    void on_frame() override;

  private:
    float accum = 0;     // sum of the per-frame rates in the window
    int32_t frames = 0;  // frames in the window
    float timeLeft = 0;  // game time left in the window, seconds
};
