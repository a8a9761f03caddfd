// Polls a configurable set of flight keys every physics step and publishes the held ones as an event.
//
// Nothing in the game subscribes to KeyPressed; the panel raises it only when something has. The list of
// held keys is one buffer kept by the panel and refilled each step, so a steady step allocates nothing;
// it is valid only during the event.
//
// Owns nothing. Must not: read MusicSound or MusicOffOn (kept for the scene, never used).
#pragma once

#include <vector>

#include "engine/core/events.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/audio.h"
#include "engine/platform/input.h"

// A held key, by its place in ControlPanel::keyCodes.
enum class PressedKeyCode : int {
    SpeedUpPressed = 0,
    SpeedDownPressed,
    ForwardPressed,
    BackPressed,
    LeftPressed,
    RightPressed,
    TurnLeftPressed,
    TurnRightPressed,
};

class ControlPanel : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> MusicSound;
    engine::Key SpeedUp = engine::Key::Space;
    engine::Key SpeedDown = engine::Key::C;
    engine::Key Forward = engine::Key::W;
    engine::Key Back = engine::Key::S;
    engine::Key Left = engine::Key::A;
    engine::Key Right = engine::Key::D;
    engine::Key TurnLeft = engine::Key::Q;
    engine::Key TurnRight = engine::Key::E;
    engine::Key MusicOffOn = engine::Key::M;
    // The eight flight keys in PressedKeyCode order, taken from the fields above at start.
    std::vector<engine::Key> keyCodes;
    // Raised every physics step while it has a subscriber, with the held keys in keyCodes order (also
    // when none is held).
    engine::Event<const std::vector<PressedKeyCode>&> KeyPressed;

    void on_start() override;
    void on_physics_step() override;

  private:
    std::vector<PressedKeyCode> pressed_;  // refilled every step
};
