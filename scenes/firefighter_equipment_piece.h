// The firefighter's equipment as the gameplay scene authors it, added to a character rig built elsewhere:
// the input component that drives the rig's kit motor, the hose nozzle with its water jet and on-screen
// progress, the loose hose end, the climb button and the axe he carries.
//
// The piece only builds and wires: the nozzle and the progress bar start off (the level puts the hose in
// the firefighter's hands), the jet's ray looks for the "Fire" layer, and the hose end follows an anchor on
// the firefighter's back until a level points it elsewhere. The scene owns everything created; the returned
// record holds checked references for the caller to put into the equipment holder. Must not: build the rig
// itself, its on-screen controls or any game behaviour.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"
#include "game/world/fire_pipe_handler.h"
#include "game/world/v_third_person_input.h"
#include "game/world/water_througer.h"
#include "kits/character/character.h"
#include "scenes/props_piece.h"

namespace scenes {

// What add_firefighter_equipment made or found; every reference is live right after the call.
struct FirefighterEquipment {
    engine::Ref<vThirdPersonInput> input;        // on the character; cc, tpCamera, cameraMain filled
    engine::Ref<engine::SceneObject> nozzle;     // "Nuzzle", child of the character, off at first
    engine::Ref<WaterThrouger> water_jet;        // on the nozzle (the holder's waterThrouger_Values)
    engine::Ref<engine::SceneObject> water;      // "Water", the visible jet under the nozzle, off at first
    engine::Ref<engine::Image> progress_bar;     // "WaterProgress" on the canvas, horizontal fill, off
    engine::Ref<engine::Text> progress_text;     // "WaterProgressText", child of the bar
    engine::Ref<FirePipeHandler> hose_end;       // on "FirePipe", a root object of the scene
    engine::Ref<engine::Transform> hose_anchor;  // "HoseAnchor" on the character's back: the default Target
    // "ClimbButton" on the canvas's "FirefighterControls" (else the canvas), off until a level shows it.
    engine::Ref<ClimbUp> climb_button;
    // The axe, a child of the character so it goes off with the rig: on "ToolGroundSpot" (a root object
    // beside the character as built) until hand() or back().
    CarriedTool tool;
    // The anchors a level's own carried tool can follow: "ToolHand" and "ToolBack" on the character.
    engine::Ref<engine::Transform> tool_hand;
    engine::Ref<engine::Transform> tool_back;
};

// Adds the equipment to `character` (a firefighter rig whose object or a child carries the kit's
// CharacterMotor) and its progress UI to `canvas`. An input component already on the character is reused.
// tpCamera: the rig's orbit camera; empty: the one whose target is the character, else the first in the
// loaded scenes (empty when none). cameraMain: empty: the Camera on tpCamera's object, else the first
// camera tagged "MainCamera" (empty when none; the input then takes the engine's main camera at run time).
// Throws MissingReference when the character carries no CharacterMotor.
FirefighterEquipment add_firefighter_equipment(engine::SceneObject& character, engine::SceneObject& canvas,
                                               engine::Ref<kits::character::OrbitCamera> tpCamera = {},
                                               engine::Ref<engine::Camera> cameraMain = {});

}  // namespace scenes
