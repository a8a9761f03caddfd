// The town's own props, shared by every Mission Mode level: traffic on the ring road, street lights along
// its outer edge and a canal north of the town (the builders are in scenes/props_piece.h).
//
// Traffic drives the ring road (the outer avenues and streets, x and z = -120 and 120), keeping to the
// right: two cars counterclockwise in the outer lane (3 m outside the centre line) half a loop apart, and
// one clockwise in the inner lane (3 m inside). Lanes never cross, so cars only ever wait for people and
// vehicles; a truck keeping to the road's centre passes between them. Street lights stand 1.5 m beyond the
// ring's outer edge, where no site, marker or walkway is; the canal runs east-west 90 m north of North
// Street, where no road goes.
//
// Ownership: everything is built under `town` and belongs to the scene. Must not: build anything a level
// owns, or stand on a road (only the moving traffic does).
#pragma once

#include "engine/core/object.h"

namespace scenes::town {

// Builds the traffic, the street lights and the canal under `town` (build_town calls it).
void build_town_props(engine::SceneObject& town);

}  // namespace scenes::town
