// Scene piece: the helicopter's helipad and its checkpoint course, a chain of rings flown around the town.
//
// The helipad ("Helipad", a solid slab with its top 0.4 m above the ground) holds "HelipadSpawn", where a
// level can put the helicopter facing the first ring. The rings ("Checkpoint_1".."Checkpoint_7") are
// octagons of 16 m across on the layer "Trigger", each a trigger box filling its opening with a Checkpoint,
// turned to face the way the course comes in; the first lies straight ahead of the pad. "CheckpointCourse"
// holds the CheckpointController with the given arrow. The course reports to nothing.
//
// Data only: objects, components and field values. Must not: hold game logic, or switch a ring on or off
// (the course controller shows the first one when the scene starts).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "game/world/checkpoint.h"
#include "game/world/checkpoint_controller.h"
#include "game/world/look_at_target_controller.h"

namespace scenes {

// Rings in the course.
inline constexpr int kCheckpointCount = 7;
// Half the ring's opening, m: a centre within this of the ring's middle, across it, passes.
inline constexpr float kCheckpointHalfSize = 8;

struct CheckpointCourse {
    engine::Ref<engine::SceneObject> helipad;
    // On the pad's top, facing the first ring.
    engine::Ref<engine::Transform> helipad_spawn;
    engine::Ref<CheckpointController> controller;
    // In flying order.
    engine::Array<engine::Ref<Checkpoint>> checkpoints;
};

// Builds the pad and the course in the scene being built (or the active scene); `arrow` points at the
// current ring (may be empty: the course then ends its start with one error line).
CheckpointCourse build_checkpoint_course(engine::Ref<LookAtTargetController> arrow);

}  // namespace scenes
