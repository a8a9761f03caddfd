/*
 * Checks which of four interface objects are on after each call to the info panel's controller,
 * and which controller holds the static runtime slot. The fixture wires the controller while its
 * object is off, then switches it on and steps once so that it starts with every field set. One
 * test calls methods by name through the method table and compares all four states, the other
 * creates further controllers that share the same views.
 */
#include "game/world/ui_game_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"

using engine::SceneObject;

namespace {

class InfoPanelTest : public testing_support::EngineTest {
  protected:
    InfoPanelTest() {
        // The slot is static and would carry over from one test to the next, so it is emptied both
        // before the controller exists and after the test.
        UIGameController::runtime.reset();
        canvas_ = &engine::ui::create_canvas("Canvas").object();
        holder_ = &engine::create_object("UIGameController");
        holder_->set_active(false);
        ui_ = &holder_->add_component<UIGameController>();
        ui_->EngineForceView =
            engine::ui::create_element("EngineForce", *canvas_).object().add_component<engine::Text>();
        ui_->RestartButton = engine::ui::create_element("Restart", *canvas_).object().ref();
        ui_->InfoButton = engine::ui::create_element("Info", *canvas_).object().ref();
        ui_->InfoPanel = engine::ui::create_element("InfoPanel", *canvas_).object().ref();
        // The panel is off before the start, so finding it on in the first test shows that the
        // start opened it.
        ui_->InfoPanel->set_active(false);
        holder_->set_active(true);
        engine_.step(0.01);
    }
    ~InfoPanelTest() override { UIGameController::runtime.reset(); }

    // EngineForceView, RestartButton, InfoButton, InfoPanel.
    std::vector<bool> on() const {
        return {ui_->EngineForceView->object().active_self(), ui_->RestartButton->active_self(),
                ui_->InfoButton->active_self(), ui_->InfoPanel->active_self()};
    }

    SceneObject* canvas_ = nullptr;
    SceneObject* holder_ = nullptr;
    UIGameController* ui_ = nullptr;
};

TEST_F(InfoPanelTest, OpenAtStartAndToggledByTheButtonsMethods) {
    EXPECT_EQ(on(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(UIGameController::runtime.get(), ui_);
    struct Case {
        const char* method;
        engine::MethodArg arg;
        std::vector<bool> on;
    };
    // The rows run in order on one controller, each beginning with what the row before left.
    // RestartGame, for instance, is called with the panel already closed and must leave it closed.
    const std::vector<Case> cases = {
        {"HideInfo", {}, {true, true, true, false}},          {"ShowInfo", {}, {false, false, false, true}},
        {"ShowInfoPanel", false, {true, true, true, false}},  {"RestartGame", {}, {true, true, true, false}},
        {"ShowInfoPanel", true, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const engine::MethodEntry* m = ui_->methods().find(c.method);
        // This must stop the test on a missing name, since the entry is dereferenced next.
        ASSERT_NE(m, nullptr);
        m->call(*ui_, c.arg);
        EXPECT_EQ(on(), c.on);
    }
}

TEST_F(InfoPanelTest, ASecondControllerLeavesRuntimeToTheFirst) {
    // The second controller borrows the first one's views so that its start finds every field it
    // uses.
    auto& second = engine::create_object("Second").add_component<UIGameController>();
    second.EngineForceView = ui_->EngineForceView;
    second.RestartButton = ui_->RestartButton;
    second.InfoButton = ui_->InfoButton;
    second.InfoPanel = ui_->InfoPanel;
    engine_.step(0.01);
    EXPECT_EQ(UIGameController::runtime.get(), ui_);
    engine::destroy(*holder_);
    // This step completes the removal before the third controller is created. The second is still
    // alive here but does not take over the slot, which is why the third can claim it.
    engine_.step(0.01);
    auto& third = engine::create_object("Third").add_component<UIGameController>();
    third.EngineForceView = second.EngineForceView;
    third.RestartButton = second.RestartButton;
    third.InfoButton = second.InfoButton;
    third.InfoPanel = second.InfoPanel;
    engine_.step(0.01);
    EXPECT_EQ(UIGameController::runtime.get(), &third) << "a destroyed one leaves the slot empty";
}

}  // namespace
