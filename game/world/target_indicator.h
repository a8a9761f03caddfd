// The on-screen pointer of an objective marker: keeps a marker image over its own object's position,
// clamped to the screen edges, with a distance label that shows only from 50 units away.
//
// A target behind the camera pins the image to the left margin. The image shows while the component is
// enabled; the objective marker disables it when reached, which hides the image at once.
//
// Owns nothing: the image and label are scene UI held through checked references; the camera is the
// engine's main camera, looked up every frame. Must not: place the image at a non-finite point, use the
// camera before testing that one exists (without one the image and label keep their last state), or test
// the image and label (a missing one throws MissingReference, ending that call with one error line).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class TargetIndicator : public engine::Component {
  public:
    // The marker image, a screen-space UI image; placed by its pivot.
    engine::Ref<engine::Image> image;
    // Tracked transform; overwritten every frame with this component's own transform.
    engine::Ref<engine::Transform> Target;
    // Distance label, "00m"; its object is off below 50 units.
    engine::Ref<engine::Text> Distance;

    // Switches the image's object on.
    void on_enable() override;
    // Switches the image's object off.
    void on_disable() override;
    // Target := own transform; label; placement clamped to the screen (see the header note).
    void on_frame() override;
};
