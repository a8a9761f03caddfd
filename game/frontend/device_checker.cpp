/*
 * When its object starts, the device's memory size is read, logged and compared with the scene's
 * threshold to pick one of two render pipeline assets, which is then installed in the application.
 * Checker is also bound by name, so it can be run with another figure.
 */
#include "game/frontend/device_checker.h"

#include <string>

#include "engine/core/console.h"
#include "engine/core/engine.h"

ENGINE_METHOD_TABLE(DeviceChecker) {
    t.method("Checker", &DeviceChecker::Checker);
}

void DeviceChecker::on_start() {
    deviceMemory = engine::application().system_memory_mb();
    engine::console::info("---------------------- Device Memory-------------- " +
                          std::to_string(deviceMemory));
    Checker(deviceMemory);
}

void DeviceChecker::Checker(int memory) {
    // With DesireMemory at 3000, 2999 takes assets[0] and 3000 takes assets[1].
    const std::shared_ptr<engine::RenderPipelineAsset>& chosen =
        memory < DesireMemory ? assets[0] : assets[1];
    // An unset element is as missing as an absent one: nothing may be set from it.
    if (!chosen)
        throw engine::MissingReference("render pipeline element " +
                                       std::string(memory < DesireMemory ? "0" : "1") +
                                       " of DeviceChecker.assets is not set");
    engine::Application& app = engine::application();
    app.set_default_render_pipeline(chosen);
    engine::console::info("Default render pipeline asset is: " + app.default_render_pipeline()->name);
    app.set_quality_render_pipeline(app.quality_level(), chosen);
}
