// The builders of the twenty level slots, one file each: scenes/levels/mission_level_N.cpp and
// scenes/levels/building_level_N.cpp. level_builder() (level_kit.h) finds them by mode and index. A builder
// that adds nothing leaves its slot an empty object.
#pragma once

namespace scenes::levels {

struct LevelContext;

// Mission Mode levels 1..10 (slots "Level_1".."Level_10").
void build_mission_level_1(LevelContext& ctx);
void build_mission_level_2(LevelContext& ctx);
void build_mission_level_3(LevelContext& ctx);
void build_mission_level_4(LevelContext& ctx);
void build_mission_level_5(LevelContext& ctx);
void build_mission_level_6(LevelContext& ctx);
void build_mission_level_7(LevelContext& ctx);
void build_mission_level_8(LevelContext& ctx);
void build_mission_level_9(LevelContext& ctx);
void build_mission_level_10(LevelContext& ctx);

// Building Mode levels 1..10 (slots "BLevel_1".."BLevel_10").
void build_building_level_1(LevelContext& ctx);
void build_building_level_2(LevelContext& ctx);
void build_building_level_3(LevelContext& ctx);
void build_building_level_4(LevelContext& ctx);
void build_building_level_5(LevelContext& ctx);
void build_building_level_6(LevelContext& ctx);
void build_building_level_7(LevelContext& ctx);
void build_building_level_8(LevelContext& ctx);
void build_building_level_9(LevelContext& ctx);
void build_building_level_10(LevelContext& ctx);

}  // namespace scenes::levels
