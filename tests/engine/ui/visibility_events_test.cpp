/*
 * Checks that VisibilityEvents calls its bound methods when its object turns visible or hidden,
 * whether through the object itself, a parent or a scene change. The listener's methods append to
 * the shared g_calls, so a test compares one ordered list that shows both which calls ran and in
 * what order. open_panel_scene builds the usual listener and panel; the last test builds its own,
 * because it needs bindings that fail.
 */
#include "engine/ui/visibility_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

std::vector<std::string> g_calls;

class Listener : public Component {
    ENGINE_METHODS(Listener, Component)
  public:
    void Opened() { g_calls.push_back("opened"); }
    void Closed() { g_calls.push_back("closed"); }
    void Named(std::string_view n) { g_calls.push_back(std::string(n)); }
    void Fail() { throw std::runtime_error("listener failed"); }
};

ENGINE_METHOD_TABLE(Listener) {
    t.method("Opened", &Listener::Opened);
    t.method("Closed", &Listener::Closed);
    t.method("Named", &Listener::Named);
    t.method("Fail", &Listener::Fail);
}

class VisibilityEventsTest : public EngineTest {
  protected:
    // Cleared here as well as in the destructor: the base class tears down after the destructor's
    // body, and a call recorded then would leak into the next test.
    VisibilityEventsTest() { g_calls.clear(); }
    ~VisibilityEventsTest() override { g_calls.clear(); }

    // A scene "Panels" with a listener and a panel bound to it, the panel starting `active`.
    void open_panel_scene(bool active) {
        engine_.register_scene("Panels", [active] {
            auto& listener = create_object("Listener").add_component<Listener>();
            SceneObject& panel = create_object("Panel");
            auto& events = panel.add_component<VisibilityEvents>();
            events.bind_shown(Ref<Component>(listener), "Opened");
            events.bind_hidden(Ref<Component>(listener), "Closed");
            // A second binding on the same event, with an argument; calls follow binding order,
            // hence "closed" before "after".
            events.bind_hidden(Ref<Component>(listener), "Named", std::string("after"));
            panel.set_active(active);
        });
        engine_.register_scene("Other", [] {});
        ASSERT_TRUE(engine_.open_scene("Panels"));
    }
    SceneObject& panel() { return *engine_.find_object("Panel"); }
};

TEST_F(VisibilityEventsTest, ShownAndHiddenFollowTheObjectAndItsParents) {
    open_panel_scene(false);
    EXPECT_TRUE(g_calls.empty());
    panel().set_active(true);
    panel().set_active(true);  // no change, no call
    panel().set_active(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"opened", "closed", "after"}));

    g_calls.clear();
    SceneObject& parent = create_object("Parent");
    // The panel is inactive when it is re-parented, so the move itself records nothing. Afterwards
    // its own flag stays true while the parent switches.
    panel().transform().set_parent(&parent.transform());
    panel().set_active(true);
    parent.set_active(false);
    parent.set_active(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"opened", "closed", "after", "opened"}));
}

TEST_F(VisibilityEventsTest, APanelActiveAtTheStartIsShownAndItsSceneUnloadingHidesIt) {
    open_panel_scene(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"opened"}));
    ASSERT_TRUE(engine_.open_scene("Other"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"opened", "closed", "after"}));
}

TEST_F(VisibilityEventsTest, AFailingCallIsOneErrorLineAndTheNextStillRuns) {
    auto& listener = create_object("Listener").add_component<Listener>();
    SceneObject& panel_object = create_object("Panel");
    // Deactivated before the bindings exist, so the activation below is the first event they see.
    panel_object.set_active(false);
    auto& events = panel_object.add_component<VisibilityEvents>();
    events.bind_shown(Ref<Component>(listener), "Fail");
    events.bind_shown(Ref<Component>(listener), "NoSuchMethod");
    events.bind_shown(Ref<Component>(listener), "Opened");
    panel_object.set_active(true);
    // One line for the exception and one for the unknown name.
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"opened"}));
}

}  // namespace
