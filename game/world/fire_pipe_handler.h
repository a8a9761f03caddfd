// The loose end of the fire hose: it stands on a target transform that a level sets.
//
// Every frame it takes the target's rotation, and its position too while the target's object is active;
// an inactive target leaves it where it last was. Owns nothing: the target is a scene transform held
// through a checked reference. Must not: test the target (a missing Target throws MissingReference,
// ending that frame's step with one error line).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"

class FirePipeHandler : public engine::Component {
  public:
    // Transform to follow (world pose); written by a level.
    engine::Ref<engine::Transform> Target;

    // Position := Target's while Target's object is active in the hierarchy; rotation := Target's always.
    void on_frame() override;
};
