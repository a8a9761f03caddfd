/*
 * Subscribes to the handler's four events, takes one object through activation, deactivation and
 * destruction, and compares the order in which the callbacks were heard.
 */
#include "game/world/enable_disable_handler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "support/engine_fixture.h"

namespace {

using Hook = testing_support::EngineTest;

TEST_F(Hook, RaisesEachListOnItsOwnLifecycleCallInOrderAndAFailingCallbackStopsOnlyItself) {
    std::vector<std::string> heard;
    engine::SceneObject& o = engine::create_object("Hooked");
    o.set_active(false);
    auto& h = o.add_component<Enable_Disable_Handler>();
    h.start.subscribe([&] { heard.push_back("start"); });
    // Subscribed ahead of the recording callback, so hearing "enable" proves that a throw does not
    // stop the ones after it.
    h.onEnable.subscribe([&] { throw std::runtime_error("broken hook"); });
    h.onEnable.subscribe([&] { heard.push_back("enable"); });
    h.onDisable.subscribe([&] { heard.push_back("disable"); });
    h.onDestroy.subscribe([&] { heard.push_back("destroy"); });

    o.set_active(true);
    engine_.step(1.0 / 60);
    o.set_active(false);
    o.set_active(true);
    // The object is active here, so destroying it raises disable before destroy.
    engine::destroy(o);
    engine_.step(1.0 / 60);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"enable", "start", "disable", "enable", "disable", "destroy"}));
    EXPECT_EQ(errors().size(), 2u);  // the broken callback, once per enable
}

}  // namespace
