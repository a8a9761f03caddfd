// Checks on a level's world as the gameplay scene builds it: is a point on a road, and is a straight walk
// between two points clear of everything solid.
#pragma once

#include <string>

#include "engine/math/math.h"

namespace testing_support {

// True when `p` (its ground position) lies on a drawn road piece that is on.
bool on_road(engine::Vector3 p);

// The name of the first solid collider a walking man meets going straight from `from` to `to` at chest
// height (rays along both shoulders and the middle); "" when the way is clear.
std::string blocked_walk(engine::Vector3 from, engine::Vector3 to);

}  // namespace testing_support
