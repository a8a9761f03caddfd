// Building Mode level 1: not built yet, so its slot stays an empty object.
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

void build_building_level_1(LevelContext& /*ctx*/) {}

}  // namespace scenes::levels
