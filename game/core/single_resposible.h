// The scene holders through which the level scripts and the objective markers reach the minimap set and
// the firefighter's equipment.
//
// SingleResposible is one component per gameplay scene with two plain records: Map (the minimap kit's
// route, its on-screen renderer and the three minimap cameras, one per player role) and tpsExtingusher
// (the firefighter's equipment component CharacterFireExtinguisher and his character controller).
//
// Owns nothing: every field is a checked reference to scene objects that the scene builder fills. Must
// not: test its references or act on its own; the control switch and the hose and grab poses
// (controller_switch.h) write the fields listed there, and a missing one throws MissingReference in the
// operation that reaches for it. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/animation.h"
#include "game/world/water_througer.h"
#include "kits/character/character.h"
#include "kits/minimap/minimap.h"

// The firefighter's equipment: no behaviour, only the scene's references.
class CharacterFireExtinguisher : public engine::Component {
  public:
    ~CharacterFireExtinguisher() override;

    // The hose nozzle in his hands; on while the hose is held.
    engine::Ref<engine::SceneObject> Nuzzle;
    // His water jet; its FireExtinguishArea (percent) is what the level's water wait reads.
    engine::Ref<WaterThrouger> waterThrouger_Values;
    // Hands on the hose: weight 1 while the hose is held, 0 otherwise.
    engine::Array<engine::Ref<engine::TwoBoneIKConstraint>> Pipe_IK;
    // Hands on a carried object: weight 1 while carrying, 0 otherwise.
    engine::Array<engine::Ref<engine::TwoBoneIKConstraint>> Grab_IK;
    // The on-screen move stick; shown while walking is on.
    engine::Ref<engine::SceneObject> Joystick;
    // The two rotate buttons (elements 0 and 1, both required); shown while walking is off.
    engine::Array<engine::Ref<engine::SceneObject>> Btn_cc_rotate;
};

// The minimap set. Indices of minimapCameras are the player roles: 0 firefighter, 1 truck, 2 helicopter.
struct MiniMap {
    // Route whose start follows the player's rig and whose destination is the current objective.
    engine::Ref<kits::minimap::Route> routes;
    // The on-screen minimap; its object is switched off and on by cut-scenes and level scripts.
    engine::Ref<kits::minimap::MinimapRenderer> MapRender;
    // At least three entries, one per role.
    engine::Array<engine::Ref<kits::minimap::MinimapCamera>> minimapCameras;
};

// The firefighter's side of the holder.
struct TPSExtingusher {
    engine::Ref<CharacterFireExtinguisher> extinguisher;
    // The character kit's motor of the firefighter; scene data, never read.
    engine::Ref<kits::character::CharacterMotor> TPS_controller;
};

// The scene's holder; the level framework and the task framework both point at it.
class SingleResposible : public engine::Component {
  public:
    ~SingleResposible() override;

    MiniMap Map;
    TPSExtingusher tpsExtingusher;
};

// A value pair kept for scene data; no code reads it.
struct AttrubuteHandler {
    int32_t values = 0;
    std::string valuesString;
};
