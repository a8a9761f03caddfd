// Chooses the render pipeline by the device's memory size when its object starts.
//
// Below DesireMemory megabytes the device gets assets[0], at or above it assets[1]; the chosen asset
// becomes both the default render pipeline and the pipeline of the current quality level. The threshold
// and the two assets are scene data.
//
// Owns only shared references to the two pipeline assets (the application keeps the chosen one alive
// after the scene is gone). Must not: pick a pipeline when the chosen element is missing (the check ends
// with one error line before anything is set), or touch the quality level itself.
#pragma once

#include <memory>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/platform/app.h"

class DeviceChecker : public engine::Component {
    ENGINE_METHODS(DeviceChecker, engine::Component)
  public:
    // The device's system memory in megabytes (>= 1), read on start.
    int deviceMemory = 0;
    // Threshold in megabytes (scene data); a device with exactly this much takes assets[1].
    int DesireMemory = 0;
    // [0] for devices below the threshold, [1] for the others (scene data); an empty pointer counts as
    // missing.
    engine::Array<std::shared_ptr<engine::RenderPipelineAsset>> assets;

    // Reads the memory size, writes it to the console and runs Checker with it.
    void on_start() override;
    // Picks the pipeline for `memory` megabytes and puts it in force (default and current quality level).
    void Checker(int memory);
};
