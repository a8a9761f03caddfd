// The authored "MainMenu" and "SelectionScene": what a player (or the window, or the autopilot) finds on
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/media/render.h"
#include "engine/platform/app.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/game_facts.h"
#include "game/frontend/main_menu_controller.h"
#include "game/frontend/player_selection.h"
#include "scenes/main_menu_scene.h"
#include "scenes/selection_scene.h"
#include "support/front_end_fixture.h"

using engine::SceneObject;

namespace {

class MenuScenesTest : public testing_support::FrontEndTest {
  protected:
    // The screen size is shared state that outlives a test, and some tests below change it.
    // Putting 1920x1080 back keeps them from affecting whichever test runs next.
    ~MenuScenesTest() override { engine::ui::set_screen_size(1920, 1080); }

    // Every object of the active scene, inactive ones too, with whether it lies under a canvas.
    void each_object(const std::function<void(SceneObject&, bool under_canvas)>& f) {
        for (SceneObject* root : e.active_scene().roots()) {
            // Decided once at the root: whatever hangs below a root with a Canvas counts as under
            // a canvas, while a Canvas deeper down does not change the answer.
            const bool canvas = root->get_component<engine::Canvas>() != nullptr;
            // An explicit stack replaces recursion. Children are pushed before the callback sees
            // their parent, so the callback must not destroy objects, or the stack would hold dead
            // pointers.
            std::vector<SceneObject*> stack{root};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                for (engine::Transform* child : o->transform().children()) stack.push_back(&child->object());
                f(*o, canvas);
            }
        }
    }

    // The buttons shown now lie on the screen, below the strip the anchored banner takes at the top,
    // nothing covers them and no two overlap. Under a modal the buttons it covers are left out,
    // and only those `on_top` must be reachable.
    void expect_sensible_buttons(const std::string& state, std::vector<std::string> on_top = {}) {
        SCOPED_TRACE(state);
        const engine::Vector2 screen = engine::ui::screen_size();
        // The smaller of the two ratios to 1920x1080. 2400x1080 gives 1, since the height limits
        // it; 1280x960 gives 0.667, so the strip kept free at the top is about 67 pixels there
        // instead of 100.
        const float scale = std::min(screen.x / 1920.0f, screen.y / 1080.0f);
        auto buttons = engine::ui::visible_buttons();
        if (!on_top.empty()) {
            // With a modal open, the buttons behind it are dropped from the list. A button that
            // ought to be on top but is covered would vanish here too, which is why the names in
            // `on_top` are then looked for one by one.
            std::erase_if(buttons, [](const engine::ui::ButtonInfo& b) { return !b.reachable; });
            for (const auto& name : on_top)
                EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [&](const engine::ui::ButtonInfo& b) {
                    return b.name == name;
                })) << name;
        }
        // Without this an empty panel would pass, because the loop below would have nothing to
        // check.
        EXPECT_FALSE(buttons.empty());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& b = buttons[i];
            EXPECT_TRUE(b.reachable) << b.name;
            EXPECT_FALSE(b.label.empty()) << b.name;
            EXPECT_GE(b.rect.x, 0) << b.name;
            EXPECT_GE(b.rect.y, 0) << b.name;
            EXPECT_LE(b.rect.x + b.rect.width, screen.x) << b.name;
            // y grows upwards, so the upper edge of the button is y plus height, and it has to
            // stay under the strip.
            EXPECT_LE(b.rect.y + b.rect.height, screen.y - 100 * scale) << b.name;
            // Starts at i + 1, so each pair is compared once and a button is never held against
            // itself.
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_TRUE(engine::UiBox::intersect(b.rect, buttons[j].rect).empty())
                    << b.name << " overlaps " << buttons[j].name;
        }
    }
};

TEST_F(MenuScenesTest, EveryUiObjectHasARectangleAndEveryWorldObjectAShape) {
    for (const char* scene : {"MainMenu", "SelectionScene"}) {
        SCOPED_TRACE(scene);
        // Looks at the scene as it was authored, before scripts have had a chance to add or change
        // objects.
        open_unstarted(scene);
        int ui = 0, world = 0;
        each_object([&](SceneObject& o, bool under_canvas) {
            if (under_canvas) {
                ++ui;
                EXPECT_TRUE(o.get_component<engine::Canvas>() || o.get_component<engine::UiRect>())
                    << o.name();
            } else {
                ++world;
                EXPECT_NE(o.get_component<engine::Shape>(), nullptr) << o.name();
            }
        });
        // The lower bounds make sure the walk really met objects; an empty scene would otherwise
        // pass without a single check.
        EXPECT_GT(ui, 30);
        EXPECT_GT(world, 10);
        EXPECT_NE(engine::Camera::main_camera(), nullptr);
    }
}

TEST_F(MenuScenesTest, EveryButtonHasALabelAndSomethingToDo) {
    for (const char* scene : {"MainMenu", "SelectionScene"}) {
        SCOPED_TRACE(scene);
        open(scene);
        int buttons = 0;
        each_object([&](SceneObject& o, bool) {
            auto* b = o.get_component<engine::Button>();
            // Leaves the callback for this object only; the walk goes on with the next one.
            if (!b) return;
            ++buttons;
            auto* label = o.get_component_in_children<engine::Text>(true);
            // A failed assertion inside the lambda returns from the lambda, not from the test, so
            // the remaining buttons are still checked.
            ASSERT_NE(label, nullptr) << o.name();
            EXPECT_FALSE(label->text().empty()) << o.name();
            // A button may be wired in the scene by target and method name, or in code by a
            // listener; either one is enough.
            EXPECT_TRUE(!b->bound_calls().empty() || b->listener_count() > 0) << o.name();
            for (const auto& call : b->bound_calls()) {
                ASSERT_TRUE(call.target) << o.name();
                // Bound calls name their method as text, so a renamed method would only show up
                // when the button is pressed. Looking it up here finds the mistake without
                // pressing.
                EXPECT_NE(call.target->methods().find(call.method), nullptr)
                    << o.name() << " " << call.method;
            }
        });
        EXPECT_GT(buttons, 8);
    }
}

TEST_F(MenuScenesTest, TheMenusButtonsAreSensibleOnEveryPanelAndScreenShape) {
    struct Screen {
        int width, height;
    };
    // The shapes are 16:9, a wide 20:9 and a narrow 4:3, so both a spare width and a spare height
    // are covered.
    for (const Screen s : {Screen{1920, 1080}, Screen{2400, 1080}, Screen{1280, 960}}) {
        SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
        // Set before the scene opens, so that it is laid out for this size from the start.
        engine::ui::set_screen_size(s.width, s.height);
        // The number of unlocked levels affects the level panel checked at the end of the tour,
        // where button 4 is shown and button 5 is not.
        store().set(GameConstant::UnlockedLevels, 3);
        open("MainMenu");
        expect_sensible_buttons("main panel");
        ASSERT_TRUE(press("Settings"));
        expect_sensible_buttons("settings");
        // Each panel is closed before the next is opened, because press() is asserted and the next
        // button has to be within reach. The order of these lines is therefore part of the test.
        ASSERT_TRUE(press("CloseSettings"));
        ASSERT_TRUE(press("Exit"));
        expect_sensible_buttons("exit");
        ASSERT_TRUE(press("ExitNo"));
        ASSERT_TRUE(press("GetCoins"));
        expect_sensible_buttons("watch ad");
        ASSERT_TRUE(press("CloseWatchAd"));
        ASSERT_TRUE(press("DailyReward"));
        // This panel lies over the menu as a modal, so only its own two buttons have to be
        // reachable.
        expect_sensible_buttons("daily reward", {"Claim", "Close"});
        ASSERT_TRUE(press("Close"));
        ASSERT_TRUE(press("Play"));
        // Gives the change from the main panel to the modes time to finish; the buttons are judged
        // only once the new panel is there. The longer run before the levels does the same.
        run(2.1);
        expect_sensible_buttons("modes");
        ASSERT_TRUE(press("MissionMode"));
        run(6);
        expect_sensible_buttons("levels");
        EXPECT_TRUE(shown("LevelButton_4"));
        EXPECT_FALSE(shown("LevelButton_5"));  // under the unlock offer
        // Goes back step by step to the main panel, which also shows that both back buttons work.
        ASSERT_TRUE(press("LevelBack"));
        ASSERT_TRUE(press("ModeBack"));
        EXPECT_TRUE(shown("Play"));
    }
}

TEST_F(MenuScenesTest, TheSelectionsButtonsAreSensibleOnEveryScreenShape) {
    struct Screen {
        int width, height;
    };
    // The same three shapes as for the menu. The scene is opened anew for each one, so it starts
    // at the owned truck again.
    for (const Screen s : {Screen{1920, 1080}, Screen{2400, 1080}, Screen{1280, 960}}) {
        SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
        engine::ui::set_screen_size(s.width, s.height);
        open("SelectionScene");
        expect_sensible_buttons("owned truck");
        ASSERT_TRUE(press("Next"));
        expect_sensible_buttons("truck for sale");
        // The price of the second truck has to be on the screen while that truck is offered.
        EXPECT_TRUE(engine::ui::is_text_visible("2500"));
        ASSERT_TRUE(press("GetCoins"));
        expect_sensible_buttons("watch ad", {"WatchAd", "CloseWatchAd"});
    }
}

TEST_F(MenuScenesTest, TheLinksOpenTheStudiosPages) {
    open("MainMenu");
    // A reference to the application's own list, so it grows with each press below and need not be
    // fetched again.
    const auto& opened = engine::application().opened_urls();
    // Taken before the first press, so that only the clicks of this test are counted.
    const int before = clicks();
    // Each press is asserted, because the checks after it read opened.back(), which must not be
    // called on an empty list.
    ASSERT_TRUE(press("PrivacyPolicy"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), game::kPrivacyPolicyUrl);
    ASSERT_TRUE(press("MoreGames"));
    EXPECT_EQ(opened.back(), game::kMoreGamesUrl);
    EXPECT_EQ(clicks(), before + 2);

    // The strip shows its first game at once; it opens the page of games too.
    std::string promo;
    // rfind with a start position of 0 can match only at the beginning, so this keeps names that
    // start with "Promo_". The rest of the name depends on the game being shown, so the button has
    // to be found by its prefix.
    for (const auto& b : engine::ui::visible_buttons())
        if (b.name.rfind("Promo_", 0) == 0) promo = b.name;
    ASSERT_FALSE(promo.empty());
    ASSERT_TRUE(press(promo));
    // One page each for the privacy policy, the games button and the strip. The count is needed
    // because the last two open the same address, so back() alone could not show that the strip
    // did anything.
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened.back(), game::kMoreGamesUrl);
}

TEST_F(MenuScenesTest, TheMenuShowsTheChosenTruckOnDisplay) {
    // The stored choice counts from 0 and the object names from 1, so 2 stands for DisplayTruck_3.
    // It is set before the scene opens, since the menu reads it as it starts.
    store().set(GameConstant::SelectedTruckSelection, 2);
    open("MainMenu");
    EXPECT_FALSE(object("DisplayTruck_1").active_self());
    EXPECT_FALSE(object("DisplayTruck_2").active_self());
    EXPECT_TRUE(object("DisplayTruck_3").active_self());
    // The log line uses the stored index, not the number in the object's name, and it has to
    // appear exactly once.
    EXPECT_EQ(count_lines("Current Active Dummy Truck 2"), 1);
}

TEST_F(MenuScenesTest, TheGarageHoldsThreeTrucksEachWithAViewpointLookingAtIt) {
    open_unstarted("SelectionScene");
    auto& selection = *engine::find_first<PlayerSelection>();
    // The four lists run in parallel, one entry per truck, and the loop below reads them with the
    // same index. A list of another length ends the test before that.
    ASSERT_EQ(selection.CarObj.playerobj.size(), 3);
    ASSERT_EQ(selection.PlayerCameraTransForms.size(), 3);
    ASSERT_EQ(selection.PlayerCameraTransFormsRotation.size(), 3);
    ASSERT_EQ(selection.vehicleSpecs.size(), 3);
    // The first truck costs nothing, so a new player has something to drive.
    EXPECT_EQ(selection.vehicleSpecs[0].PlayerPrice, 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The view's position comes from its transform, but its direction comes from the separate
        // list of angles, so both have to fit the same truck.
        const engine::Transform& view = *selection.PlayerCameraTransForms[i];
        const engine::Vector3 to_truck =
            selection.CarObj.playerobj[i]->transform().position() - view.position();
        const engine::Vector3 forward =
            engine::Quaternion::euler(selection.PlayerCameraTransFormsRotation[i]) *
            engine::Vector3::forward();
        // Both vectors have length 1, so 0.95 allows the truck to be about 18 degrees off the
        // centre of the view.
        EXPECT_GT(engine::Vector3::dot(forward, to_truck.normalized()), 0.95f);
        // The first truck has none before it to compare with. From the second on, each has to cost
        // strictly more than the one before.
        if (i > 0) {
            EXPECT_GT(selection.vehicleSpecs[i].PlayerPrice, selection.vehicleSpecs[i - 1].PlayerPrice);
        }
    }
    // A truck costs a few levels' rewards (1000 coins each), not dozens.
    EXPECT_LE(selection.vehicleSpecs[2].PlayerPrice, 8000);
}

}  // namespace
