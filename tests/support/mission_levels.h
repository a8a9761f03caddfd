// What the ten Mission Mode levels write to the console as their step lists run: the level framework's own
// lines and the levels' console lines, in step order. Both the script tests and the end-to-end plays compare
// what a level wrote with these.
#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/media/render.h"

class LevelBase;

namespace testing_support {

using HoseMeshes = engine::Array<engine::Ref<engine::MeshRenderer>>;

// The hose meshes of a Mission Mode level script (level 1 has none, nor has any other script).
HoseMeshes* hoses_of(LevelBase* level);

// The lines of level `index` (0-based) in the order of its steps; `opening_skipped` leaves out the opening
// cut-scene's "Cutscene Play" (a closing cut-scene still writes one).
std::vector<std::string> mission_level_lines(int index, bool opening_skipped = false);

// The console's lines that are framework or level lines (exact texts), in the order they were written.
std::vector<std::string> framework_lines_written();

// Coins standing in the active scene's levels that a truck has picked up (each goes off when taken and
// pays 100).
int coins_taken();

}  // namespace testing_support
