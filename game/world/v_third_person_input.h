// The firefighter's input component for the third-person character kit, with the process-wide movement
// switch `canMove`.
//
// Every frame it reads every axis and key through the touch-input kit (never the keyboard or mouse
// directly): while canMove is set the walk axes become the kit motor's input; while it is clear the
// firefighter stands and only turns on the spot, 30 degrees per second right while touch key R (114) is
// held and left while E (101) is held. Then the look axes orbit the kit's camera and the kit's three action
// keys are read. The kit's motor runs its own physics step; this component only writes its input.
//
// canMove is one value for the whole process: true at first use and again whenever any input component
// starts; the level and task frameworks clear and set it. Owns nothing: the motor, the orbit camera and the
// main camera are scene components held through checked references. Must not: read a device itself, or test
// `cc` (a missing motor throws MissingReference, which ends that frame's input with one error line, so
// nothing moves or turns).
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/render.h"
#include "engine/platform/input.h"
#include "kits/character/character.h"

class vThirdPersonInput : public engine::Component {
  public:
    // Touch axis that drives sideways movement (motor input x), -1..1.
    std::string horizontalInput = "Horizontal";
    // Touch axis that drives forward movement (motor input z), -1..1.
    std::string verticallInput = "Vertical";
    // The kit's three action keys (touch key codes). The kit defines no jump, strafe or sprint, so they
    // are only read into the flags below; nothing acts on them.
    int jumpInput = static_cast<int>(engine::Key::Space);
    int strafeInput = static_cast<int>(engine::Key::Tab);
    int sprintInput = static_cast<int>(engine::Key::LeftShift);
    // Touch axes that orbit the kit's camera: x turns it about world up, y tilts it (up looks up).
    std::string rotateCameraXInput = "Mouse X";
    std::string rotateCameraYInput = "Mouse Y";
    // The kit's motor whose input vector (and transform, for the on-the-spot turn) this component drives.
    engine::Ref<kits::character::CharacterMotor> cc;
    // The kit's orbit camera; absent: the look axes turn nothing.
    engine::Ref<kits::character::OrbitCamera> tpCamera;
    // The main camera, whose yaw orients the motor's input; absent: the engine's main camera is taken.
    engine::Ref<engine::Camera> cameraMain;
    // Process-wide movement switch; true at first use and whenever an input component starts.
    static inline bool canMove = true;

    // Last reads of the action keys: jump went down this frame, strafe toggled by each press, sprint held.
    bool jumpRequested = false;
    bool strafing = false;
    bool sprinting = false;

    // Orbit degrees per unit of the look axes (a full-scale drag turns 2 degrees in that frame).
    static constexpr float kOrbitDegreesPerUnit = 2.0f;
    // Degrees per second of the on-the-spot turn while walking is off.
    static constexpr float kTurnDegreesPerSecond = 30.0f;
    // Touch key codes of the two turn keys.
    static constexpr int kTurnRightKey = 114;  // R
    static constexpr int kTurnLeftKey = 101;   // E

    // Sets canMove true: a freshly activated rig can always walk.
    void on_start() override;
    // The input handling: move input, then camera input, then the action keys.
    void on_frame() override;

  private:
    void MoveInput();
    void CameraInput();
    void ActionInput();
};
