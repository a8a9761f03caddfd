// Mission Mode level 9: not built yet, so its slot stays an empty object.
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

void build_mission_level_9(LevelContext& /*ctx*/) {}

}  // namespace scenes::levels
