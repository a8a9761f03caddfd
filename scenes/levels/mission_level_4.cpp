// Mission Mode level 4: not built yet, so its slot stays an empty object.
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

void build_mission_level_4(LevelContext& /*ctx*/) {}

}  // namespace scenes::levels
