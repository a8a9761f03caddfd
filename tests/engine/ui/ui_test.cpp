/*
 * Builds small canvases in code and checks the UI through its public calls: presses, pointer
 * events, hit tests, layout in pixels, and the lists that describe what is on screen. Bound
 * methods and code listeners write to one shared log, so a test can compare both which calls ran
 * and in what order. Failures inside those calls are read back as error lines from the fixture.
 * Tests that loop over a table build a fresh canvas or target per case and destroy it before the
 * next one, since leftovers would overlap the new elements or add to the counts.
 */
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// NaN and the infinities are fed to setters below to pin down what is stored when ordinary
// clamping by comparison is not enough, as each comparison with NaN is false.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Shared by Target's methods and by the lambdas in the tests. It outlives a single test, so the
// fixture constructor empties it, and tests that loop over cases empty it again themselves.
std::vector<std::string> g_log;

// A scene component with methods that buttons, sliders and toggles bind to by name.
class Target : public Component {
    ENGINE_METHODS(Target, Component)
  public:
    void Ping() { g_log.push_back("ping"); }
    void OnBtn(std::string_view name) { g_log.push_back("on:" + std::string(name)); }
    void Fail() { throw std::runtime_error("bound failed"); }
    void Volume(float v) { g_log.push_back("volume:" + std::to_string(v)); }
    void Switch(bool on) { g_log.push_back(on ? "switch:on" : "switch:off"); }
    // Reads the value back from the slider instead of taking it as an argument, which shows that
    // the slider already holds the new value when its bindings run. A null slider logs -1.
    void ReadSlider(Slider* s) { g_log.push_back("slider:" + std::to_string(s ? s->value() : -1.0f)); }
};

// The strings here are the names that bind() is given. A name with no entry does not stop the
// press; it ends in a "no method" error line when the button is pressed, as the NoSuch case below
// shows.
ENGINE_METHOD_TABLE(Target) {
    t.method("Ping", &Target::Ping);
    t.method("OnBtn", &Target::OnBtn);
    t.method("Fail", &Target::Fail);
    t.method("Volume", &Target::Volume);
    t.method("Switch", &Target::Switch);
    t.method("ReadSlider", &Target::ReadSlider);
}

// A hold control in the manner of an on-screen stick button.
class Hold : public PointerHandler {
  public:
    bool working = false;
    // Copied from the release event, so it says where the last hold ended and means nothing before
    // the first release.
    bool last_inside = false;
    // Counts the presses that reached the control, which lets a test prove that a refused press
    // did not get through.
    int downs = 0;
    void on_pointer_down(const PointerEvent&) override {
        working = true;
        ++downs;
    }
    void on_pointer_up(const PointerEvent& e) override {
        working = false;
        last_inside = e.inside;
    }
};

// The tolerance of a thousandth absorbs float rounding from canvas scales such as 2/3. The text in
// what names the failing case, as one call makes four separate checks.
void expect_box(const UiBox& actual, const UiBox& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

class UiTest : public EngineTest {
  protected:
    UiTest() { g_log.clear(); }

    // An element with an Image at a reference-layout frame (bottom-left corner and size).
    static UiRect& image(const std::string& name, SceneObject& parent, Vector2 at, Vector2 size) {
        UiRect& r = ui::create_element(name, parent);
        r.set_frame(at, size);
        // The Image is what lets the element take hits. A bare element from create_element does
        // not block the pointer, as the container case of the hit test shows.
        r.object().add_component<Image>();
        return r;
    }
    // A button with an Image background and a child label.
    static Button& button(const std::string& name, SceneObject& parent, Vector2 at, Vector2 size,
                          const std::string& label = "") {
        UiRect& r = image(name, parent, at, size);
        if (!label.empty()) {
            // The label is a child that fills the button and is named after it, so "Locked" gets
            // "LockedLabel". The draw list test looks it up by that name.
            UiRect& l = ui::create_element(name + "Label", r.object());
            l.fill_parent();
            l.object().add_component<Text>(label);
        }
        return r.object().add_component<Button>();
    }
    static std::vector<std::string> names(const std::vector<ui::ButtonInfo>& infos) {
        std::vector<std::string> out;
        // A button that something else covers keeps its place in the list but gets a suffix, so
        // one comparison checks names, order and reachability together.
        for (auto& i : infos) out.push_back(i.name + (i.reachable ? "" : "(covered)"));
        return out;
    }
};

// --- Image fill
// ----------------------------------------------------------------------------------------------

TEST_F(UiTest, FillAmountIsAlwaysHeldInZeroToOne) {
    struct Case {
        float in, out;
    };
    const std::vector<Case> cases{{-0.5f, 0}, {0, 0},    {0.25f, 0.25f}, {1, 1},
                                  {1.5f, 1},  {kNaN, 0}, {kInf, 1},      {-kInf, 0}};
    Image& img = create_object("Fill").add_component<Image>();
    EXPECT_EQ(img.fill_amount(), 1.0f) << "a new image is full";
    for (const Case& c : cases) {
        // Going back to 0.5 first proves that the result comes from this input. Without it, a NaN
        // that was ignored could pass by leaving an earlier 0 in place.
        img.set_fill_amount(0.5f);
        img.set_fill_amount(c.in);
        EXPECT_EQ(img.fill_amount(), c.out) << "input " << c.in;
    }
}

// --- Button presses and listeners
// ----------------------------------------------------------------------------

TEST_F(UiTest, PressIsRefusedUnlessEnabledInteractableAndActiveInTheHierarchy) {
    struct Case {
        const char* name;
        // Applies one change to a working button or its parent before the press, so a refusal can
        // be put down to that change alone.
        std::function<void(Button&, SceneObject& parent)> breakit;
    };
    const std::vector<Case> cases{
        {"all on", [](Button&, SceneObject&) {}},
        {"own object off", [](Button& b, SceneObject&) { b.object().set_active(false); }},
        {"parent off", [](Button&, SceneObject& p) { p.set_active(false); }},
        {"not interactable", [](Button& b, SceneObject&) { b.set_interactable(false); }},
        {"component disabled", [](Button& b, SceneObject&) { b.set_enabled(false); }},
        {"destroyed", [](Button& b, SceneObject&) { destroy(b.object()); }},
    };
    Target& target = create_object("Target").add_component<Target>();
    for (const Case& c : cases) {
        g_log.clear();
        Canvas& canvas = ui::create_canvas("Canvas");
        UiRect& panel = ui::create_element("Panel", canvas.object());
        Button& b = button("Btn", panel.object(), {0, 0}, {100, 100});
        // One scene-bound call and one code listener are attached, so a refused press must silence
        // both kinds.
        b.bind(&target, "Ping");
        b.add_listener([] { g_log.push_back("code"); });
        c.breakit(b, panel.object());
        // The expected result is taken from the case name, so renaming "all on" would turn the one
        // accepted case into an expected refusal.
        const bool expected = std::string(c.name) == "all on";
        EXPECT_EQ(b.press(), expected) << c.name;
        EXPECT_EQ(ui::press_button_at({50, 50}), expected) << c.name;
        // The button is pressed twice, once directly and once through the point 50,50 inside its
        // frame, so an accepted case logs the pair "ping", "code" two times.
        EXPECT_EQ(g_log, expected ? (std::vector<std::string>{"ping", "code", "ping", "code"})
                                  : std::vector<std::string>{})
            << c.name;
        // The canvas goes and a frame runs before the next case puts a new button at the same
        // place.
        destroy(canvas.object());
        engine_.step(0.016);
    }
    // A refused press is a normal outcome and leaves no error line, even for the destroyed button.
    EXPECT_TRUE(errors().empty());
}

TEST_F(UiTest, RemovingCodeListenersKeepsSceneBoundOnes) {
    Target& target = create_object("Target").add_component<Target>();
    Button& b = create_object("Btn").add_component<Button>();
    b.bind(&target, "Ping");
    // The returned id is the handle for removing this one listener. Zero stands for "nothing was
    // added", as the empty function below shows.
    const auto first = b.add_listener([] { g_log.push_back("code1"); });
    b.add_listener([] { g_log.push_back("code2"); });
    EXPECT_EQ(b.add_listener(nullptr), 0u) << "an empty function is ignored";

    b.remove_listener(first);
    // An id that was not handed out is ignored: the press that follows still runs "code2".
    b.remove_listener(9999);
    ASSERT_TRUE(b.press());
    EXPECT_EQ(g_log, (std::vector<std::string>{"ping", "code2"}));

    g_log.clear();
    // Clears just what add_listener put in. The bound call stays, so the next press logs "ping"
    // and the two counts end at 0 and 1.
    b.remove_all_listeners();
    ASSERT_TRUE(b.press());
    EXPECT_EQ(g_log, (std::vector<std::string>{"ping"}));
    EXPECT_EQ(b.listener_count(), 0u);
    EXPECT_EQ(b.bound_calls().size(), 1u);

    // Replacing the handler the way a level does: clear what code added, then add one.
    b.add_listener([] { g_log.push_back("only"); });
    g_log.clear();
    b.press();
    EXPECT_EQ(g_log, (std::vector<std::string>{"ping", "only"}));
}

TEST_F(UiTest, AListenerThatThrowsEndsOnlyItselfWithOneErrorLine) {
    Target& target = create_object("Target").add_component<Target>();
    Button& b = create_object("Btn").add_component<Button>();
    // The failing call is placed ahead of a working one in both groups, so the log proves that a
    // throw does not stop the calls after it.
    b.bind(&target, "Fail");
    b.bind(&target, "Ping");
    b.add_listener([] { throw std::runtime_error("code failed"); });
    b.add_listener([] { g_log.push_back("code"); });

    // The result says that the press was accepted, not that the calls succeeded; two of the four
    // throw here.
    EXPECT_TRUE(b.press());
    EXPECT_EQ(g_log, (std::vector<std::string>{"ping", "code"})) << "scene-bound first, then code, in order";
    auto lines = errors();
    ASSERT_EQ(lines.size(), 2u);
    // Error lines follow the order of the calls. The bound one names the method, the component
    // type and the object, then gives the exception's text; the code listener has no such names,
    // so its line is told by "button listener".
    EXPECT_NE(lines[0].find("bound call \"Fail\" of "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Target on \"Target\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("bound failed"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("button listener"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("code failed"), std::string::npos) << lines[1];
}

TEST_F(UiTest, ABrokenBindingEndsOnlyThatCall) {
    struct Case {
        const char* name;
        std::string method;
        MethodArg arg;
        bool destroy_target;
        const char* error_part;
    };
    const std::vector<Case> cases{
        {"unknown method", "NoSuch", {}, false, "no method \"NoSuch\""},
        {"absent target", "Ping", {}, true, "is absent"},
        {"wrong argument kind", "OnBtn", MethodArg(3), false, "text argument"},
    };
    for (const Case& c : cases) {
        // The console is cleared along with the log, because the check below wants exactly one
        // error line and earlier cases have left theirs.
        console::clear();
        g_log.clear();
        Target& target = create_object("Target").add_component<Target>();
        Button& b = create_object("Btn").add_component<Button>();
        b.bind(&target, c.method, c.arg);
        b.add_listener([] { g_log.push_back("next"); });
        // The target goes after the binding is made, so its absence has to be noticed at press
        // time rather than in bind().
        if (c.destroy_target) destroy(target.object());
        // In the three cases the press is still accepted and the code listener runs, so a bad
        // binding costs its own call and one error line.
        EXPECT_TRUE(b.press()) << c.name;
        EXPECT_EQ(g_log, (std::vector<std::string>{"next"})) << c.name;
        auto lines = errors();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.error_part), std::string::npos) << c.name << ": " << lines[0];
        destroy(b.object());
        engine_.step(0.016);
    }
}

TEST_F(UiTest, SceneBoundCallPassesItsTextArgument) {
    Target& target = create_object("Target").add_component<Target>();
    Canvas& canvas = ui::create_canvas("Canvas");
    Button& on = button("MusicOn", canvas.object(), {100, 100}, {200, 80}, "Music");
    // The argument is stored with the binding, so two buttons can share one method and still be
    // told apart in the log by their text.
    on.bind(&target, "OnBtn", std::string("MUSIC"));
    Button& sound = button("SoundOn", canvas.object(), {400, 100}, {200, 80});
    sound.bind(&target, "OnBtn", std::string("Sound"));

    // A click through the pointer path lands on the label and reaches the button below it.
    EXPECT_TRUE(ui::click({150, 120}));
    EXPECT_TRUE(sound.press());
    EXPECT_EQ(g_log, (std::vector<std::string>{"on:MUSIC", "on:Sound"}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(UiTest, AClickNeedsDownAndUpOnTheSameButton) {
    Canvas& canvas = ui::create_canvas("Canvas");
    Button& a = button("A", canvas.object(), {0, 0}, {100, 100});
    button("B", canvas.object(), {200, 0}, {100, 100});
    int clicks = 0;
    a.add_listener([&] { ++clicks; });

    // A covers x from 0 to 100 and B from 200 to 300, so the release at 250 falls on B. A took the
    // down, so the up is delivered to A but does not count as a click.
    EXPECT_TRUE(ui::pointer_down({50, 50}));
    EXPECT_TRUE(ui::pointer_up({250, 50})) << "the up goes to the button that took the down";
    EXPECT_EQ(clicks, 0) << "released over another button: no click";
    EXPECT_FALSE(ui::pointer_up({50, 50})) << "that pointer is no longer down";

    // The two points differ but both lie on A, so this counts: a click needs the same button, not
    // the same spot.
    ui::pointer_down({50, 50});
    ui::pointer_up({60, 60});
    EXPECT_EQ(clicks, 1);
}

// --- Slider and toggle
// ---------------------------------------------------------------------------------------

TEST_F(UiTest, SliderValueIsHeldInItsRange) {
    struct Case {
        float in;
        bool whole;
        float out;
    };
    // NaN lands on the minimum and the infinity on the maximum. With whole numbers on, 3.4 gives 3
    // and 3.6 gives 4, while 10.4 still ends at the maximum of 10.
    const std::vector<Case> cases{{-5, false, 0},    {3.5f, false, 3.5f}, {20, false, 10}, {kNaN, false, 0},
                                  {kInf, false, 10}, {3.4f, true, 3},     {3.6f, true, 4}, {10.4f, true, 10}};
    Slider& s = create_object("Slider").add_component<Slider>();
    s.set_range(0, 10);
    for (const Case& c : cases) {
        s.set_whole_numbers(c.whole);
        s.set_value(c.in);
        EXPECT_EQ(s.value(), c.out) << "input " << c.in << (c.whole ? " (whole)" : "");
    }
    // The loop leaves the value at 10. Raising the max to the min makes the range 5 to 5, so the
    // value is pulled down to 5 as well.
    s.set_range(5, 1);
    EXPECT_EQ(s.max(), 5) << "a max below min is raised to min";
    EXPECT_EQ(s.value(), 5);
    // The call is refused as a whole: the minimum stays 5, and one error line is written. The
    // reversed range above was corrected without one.
    s.set_range(kNaN, 1);
    EXPECT_EQ(s.min(), 5) << "NaN bounds are refused";
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(UiTest, SliderNotifiesOnlyOnChangeBindingsFirst) {
    Target& target = create_object("Target").add_component<Target>();
    Slider& s = create_object("Slider").add_component<Slider>();
    // Two binding styles are set side by side: bind() passes a fixed argument, here the slider
    // itself, while bind_value() passes the new value. They run in the order they were bound, so
    // "slider" comes before "volume" in the log.
    s.bind(&target, "ReadSlider", Ref<Component>(&s));
    s.bind_value(&target, "Volume");
    std::vector<float> seen;
    s.on_value_changed.subscribe([&](float v) { seen.push_back(v); });

    s.set_value(0.5f);
    s.set_value(0.5f);
    s.set_value(2.0f);  // clamped to 1: a change
    s.set_value(3.0f);  // still 1: none
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(g_log, (std::vector<std::string>{"slider:0.500000", "volume:0.500000", "slider:1.000000",
                                               "volume:1.000000"}));

    // The value is 1 at this point, so the new maximum of 0.25 changes it and a third notification
    // follows, although nobody called set_value.
    s.set_range(0, 0.25f);
    EXPECT_EQ(seen.back(), 0.25f) << "narrowing the range re-clamps and notifies";
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UiTest, SliderFollowsAPointerDownAcrossItsWidth) {
    ui::set_screen_size(960, 540);
    Canvas& canvas = ui::create_canvas("Canvas");
    // At this screen size a canvas unit is half a pixel, so the slider spans pixels 100 to 300. A
    // pointer at x = 150 is (150 - 100) / 200 = 0.25 of the way, which is 25 in the range 0 to
    // 100.
    UiRect& r = image("Slider", canvas.object(), {200, 100}, {400, 40});
    Slider& s = r.object().add_component<Slider>();
    s.set_range(0, 100);
    ui::pointer_down({100 + 50, 60});  // a quarter of the way along, in half-size pixels
    ui::pointer_up({100 + 50, 60});
    EXPECT_NEAR(s.value(), 25, 1e-3);
    s.set_interactable(false);
    // A slider that followed this pointer would read 75, so the old value of 25 shows that it was
    // ignored.
    ui::pointer_down({250, 60});
    EXPECT_NEAR(s.value(), 25, 1e-3) << "a non-interactable slider ignores the pointer";
}

TEST_F(UiTest, ToggleNotifiesOnlyOnChangeAndClickFlipsIt) {
    Target& target = create_object("Target").add_component<Target>();
    Canvas& canvas = ui::create_canvas("Canvas");
    Toggle& t = image("Toggle", canvas.object(), {0, 0}, {100, 100}).object().add_component<Toggle>();
    t.bind_value(&target, "Switch");
    std::vector<bool> seen;
    t.on_value_changed.subscribe([&](bool on) { seen.push_back(on); });

    // A new toggle is already off, so this changes nothing and no entry for it appears in the
    // results.
    t.set_is_on(false);
    t.set_is_on(true);
    t.set_is_on(true);
    // The toggle is on here, so the click turns it off and gives the second and last notification.
    // The press and click after set_interactable(false) add none.
    EXPECT_TRUE(ui::click({50, 50}));
    EXPECT_FALSE(t.is_on());
    t.set_interactable(false);
    EXPECT_FALSE(t.press());
    ui::click({50, 50});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(g_log, (std::vector<std::string>{"switch:on", "switch:off"}));
}

// --- Layout and the screen
// -----------------------------------------------------------------------------------

TEST_F(UiTest, CanvasMapsToScreenPixelsAtOtherScreenSizes) {
    struct Case {
        const char* name;
        int w, h;
        std::function<void(UiRect&)> place;
        UiBox expected;
    };
    // Expected boxes are in pixels. The scale matches the smaller of width / 1920 and height /
    // 1080: 2400 by 1080 gives 1, and 1280 by 1024 gives 2/3 although its height alone would allow
    // about 0.95.
    const std::vector<Case> cases{
        {"reference size",
         1920,
         1080,
         [](UiRect& r) {
             r.set_frame({100, 200}, {300, 100});
         },
         {100, 200, 300, 100}},
        {"half size",
         960,
         540,
         [](UiRect& r) {
             r.set_frame({100, 200}, {300, 100});
         },
         {50, 100, 150, 50}},
        {"wider: top-right anchor stays at the edge",
         2400,
         1080,
         [](UiRect& r) {
             // With anchor and pivot both at the top right, the position is the offset between
             // those corners. The right edge is 2400 - 10 = 2390 and the left 2190; the top is
             // 1070 and the bottom 970.
             r.set_anchor({1, 1});
             r.set_pivot({1, 1});
             r.set_position({-10, -10});
             r.set_size({200, 100});
         },
         {2190, 970, 200, 100}},
        {"narrower and taller: centred stays centred",
         1280,
         1024,
         [](UiRect& r) {
             // At scale 2/3 the 300 by 150 element becomes 200 by 100 pixels, half of it on either
             // side of the screen centre at 640,512.
             r.set_centered({0, 0}, {300, 150});
         },
         {640 - 100, 512 - 50, 200, 100}},
        {"fill with margin", 960, 540, [](UiRect& r) { r.fill_parent(10); }, {5, 5, 950, 530}},
    };
    for (const Case& c : cases) {
        ui::set_screen_size(c.w, c.h);
        Canvas& canvas = ui::create_canvas("Canvas");
        UiRect& r = ui::create_element("E", canvas.object());
        c.place(r);
        expect_box(r.screen_rect(), c.expected, c.name);
        EXPECT_TRUE(r.contains_screen_point(c.expected.center())) << c.name;
        EXPECT_FALSE(r.contains_screen_point(c.expected.max()))
            << c.name << ": the top-right edge is outside";
        destroy(canvas.object());
        engine_.step(0.016);
    }
}

TEST_F(UiTest, ScreenPositionCanBeSetAndReadBackInPixels) {
    ui::set_screen_size(1280, 720);  // scale 2/3
    Canvas& canvas = ui::create_canvas("Canvas");
    UiRect& parent = ui::create_element("Parent", canvas.object());
    parent.set_frame({300, 150}, {900, 600});
    UiRect& marker = image("Marker", parent.object(), {0, 0}, {90, 60});
    marker.set_anchor({0.5f, 0.5f});
    marker.set_pivot({0.5f, 0.5f});

    // The parent covers pixels 200 to 800 across and 100 to 500 up, so this point lies outside it.
    // A child's screen position is not held inside its parent.
    marker.set_screen_position({1000, 40});
    EXPECT_NEAR(marker.screen_position().x, 1000, 1e-3);
    EXPECT_NEAR(marker.screen_position().y, 40, 1e-3);
    EXPECT_NEAR(marker.screen_rect().width, 60, 1e-3) << "90 canvas units at 2/3";
    EXPECT_NEAR(marker.screen_rect().height, 40, 1e-3);
    // The pivot is the centre, so the 60 by 40 box starts at 1000 - 30 and 40 - 20.
    expect_box(marker.screen_rect(), {970, 20, 60, 40}, "marker");

    // The parent moves by 100 canvas units, which is about 66.7 pixels at this scale.
    parent.set_position({400, 150});  // moving the parent carries the child
    EXPECT_NEAR(marker.screen_position().x, 1000 + 100 * 2.0f / 3.0f, 1e-3);

    // The old size stays in force after the refusal. Together with the NaN position below, this
    // accounts for the two error lines.
    ui::set_screen_size(0, 720);
    EXPECT_EQ(ui::screen_size().x, 1280) << "a zero width is refused";
    marker.set_screen_position({kNaN, 0});
    EXPECT_EQ(errors().size(), 2u);
}

// --- Hit testing
// ---------------------------------------------------------------------------------------------

TEST_F(UiTest, HitTestPicksTheTopMostActiveElement) {
    // A at 0..400, its child C at 150..250, then B (a later sibling of A) at 200..600.
    struct Case {
        const char* name;
        std::function<void(SceneObject& a, SceneObject& b, SceneObject& c, SceneObject& canvas)> change;
        // Canvas units and pixels agree here, so the points can be compared directly with the
        // frames given to image().
        Vector2 point;
        const char* expected;  // nullptr: nothing
    };
    // The point 210,210 lies in A, B and C at once. With B out of the way the hit goes to C and
    // not to A, because a child is above its parent.
    const std::vector<Case> cases{
        {"later sibling on top", [](auto&, auto&, auto&, auto&) {}, {210, 210}, "B"},
        {"child above its parent", [](auto&, auto&, auto&, auto&) {}, {160, 160}, "C"},
        {"parent alone", [](auto&, auto&, auto&, auto&) {}, {100, 300}, "A"},
        {"inactive top element skipped",
         [](auto&, SceneObject& b, auto&, auto&) { b.set_active(false); },
         {210, 210},
         "C"},
        {"hit target off passes through",
         [](auto&, SceneObject& b, auto&, auto&) { ui::rect_of(b).set_hit_target(false); },
         {210, 210},
         "C"},
        {"disabled image takes no hits",
         [](auto&, SceneObject& b, auto&, auto&) { b.get_component<Image>()->set_enabled(false); },
         {210, 210},
         "C"},
        {"container without background does not block",
         [](auto&, auto&, auto&, SceneObject& canvas) { ui::create_element("Over", canvas).fill_parent(); },
         {210, 210},
         "B"},
        {"panel with background blocks",
         [](auto&, auto&, auto&, SceneObject& canvas) {
             // Made after A and B, so it is the topmost sibling and covers both. The earlier case
             // shows that such an element alone lets hits through; the background added next is
             // what makes it block.
             ui::create_element("Over", canvas).fill_parent();
             canvas.transform().find("Over")->object().add_component<Panel>().set_background(Color::black());
         },
         {210, 210},
         "Over"},
        {"text does not block",
         [](auto&, auto&, auto&, SceneObject& canvas) {
             ui::create_element("Caption", canvas).fill_parent();
             // Text takes no hits, which is also why a label that fills a button does not keep
             // clicks from it.
             canvas.transform().find("Caption")->object().add_component<Text>("hello");
         },
         {210, 210},
         "B"},
        {"disabled canvas takes nothing",
         [](auto&, auto&, auto&, SceneObject& canvas) { canvas.get_component<Canvas>()->set_enabled(false); },
         {210, 210},
         nullptr},
        {"outside everything", [](auto&, auto&, auto&, auto&) {}, {1000, 1000}, nullptr},
    };
    for (const Case& c : cases) {
        Canvas& canvas = ui::create_canvas("Canvas");
        UiRect& a = image("A", canvas.object(), {0, 0}, {400, 400});
        UiRect& cc = image("C", a.object(), {150, 150}, {100, 100});
        UiRect& b = image("B", canvas.object(), {200, 200}, {400, 400});
        c.change(a.object(), b.object(), cc.object(), canvas.object());
        SceneObject* hit = ui::hit_test(c.point);
        // The second message reads hit->name(), which is fine for a null hit because gtest builds
        // the message just when the check fails, and that means hit was not null.
        if (c.expected)
            EXPECT_TRUE(hit && hit->name() == c.expected)
                << c.name << ": got " << (hit ? hit->name() : "nothing");
        else
            EXPECT_EQ(hit, nullptr) << c.name << ": got " << hit->name();
        destroy(canvas.object());
        engine_.step(0.016);
    }
}

TEST_F(UiTest, HigherSortOrderCanvasIsOnTop) {
    // The popup is made first on purpose: by creation order alone the scene would cover it, so the
    // first hit proves that sort order decides.
    Canvas& popup = ui::create_canvas("Popup", 10);
    image("PopupImage", popup.object(), {0, 0}, {500, 500});
    Canvas& scene = ui::create_canvas("Scene", 0);
    image("SceneImage", scene.object(), {0, 0}, {500, 500});
    ASSERT_NE(ui::hit_test({10, 10}), nullptr);
    EXPECT_EQ(ui::hit_test({10, 10})->name(), "PopupImage") << "created first, but a higher sort order";
    // Below the scene's 0, so the order is swapped. The next hit must see the change on a canvas
    // that already exists.
    popup.set_sort_order(-1);
    EXPECT_EQ(ui::hit_test({10, 10})->name(), "SceneImage");
}

// Hits find the canvases made, switched on or off, or dropped since the last hit.
TEST_F(UiTest, HitTestSeesCanvasesMadeSwitchedOrDroppedSinceTheLastHit) {
    Canvas& scene = ui::create_canvas("Scene", 0);
    image("SceneImage", scene.object(), {0, 0}, {500, 500});
    ASSERT_NE(ui::hit_test({10, 10}), nullptr);
    // A hit has already been made, so a canvas order kept from that hit would miss this popup.
    Canvas& popup = ui::create_canvas("Popup", 5);
    image("PopupImage", popup.object(), {0, 0}, {500, 500});
    EXPECT_EQ(ui::hit_test({10, 10})->name(), "PopupImage") << "made after the first hit";
    popup.object().set_active(false);
    EXPECT_EQ(ui::hit_test({10, 10})->name(), "SceneImage");
    popup.object().set_active(true);
    EXPECT_EQ(ui::hit_test({10, 10})->name(), "PopupImage");
    // No frame is run between this call and the hit, so a destroyed canvas has to stop taking hits
    // at once.
    engine::destroy(popup.object());
    EXPECT_EQ(ui::hit_test({10, 10})->name(), "SceneImage") << "dropped";
}

// --- Pointer handlers
// ----------------------------------------------------------------------------------------

TEST_F(UiTest, HoldControlsTakeDownAndUpWhereverThePointerEnds) {
    Canvas& canvas = ui::create_canvas("Canvas");
    UiRect& lift = image("Lift", canvas.object(), {0, 0}, {100, 100});
    Hold& lift_hold = lift.object().add_component<Hold>();
    UiRect& icon = image("Icon", lift.object(), {25, 25}, {50, 50});  // no handler: the event goes up
    UiRect& fwd = image("Forward", canvas.object(), {300, 0}, {100, 100});
    Hold& fwd_hold = fwd.object().add_component<Hold>();

    // The point is on Icon, which covers 25 to 75 inside Lift, so the press reaches Lift's handler
    // through its child. The second argument is the pointer id; the two holds are kept and
    // released separately.
    EXPECT_TRUE(ui::pointer_down({50, 50}, 0));
    EXPECT_TRUE(ui::pointer_down({350, 50}, 1));
    EXPECT_TRUE(lift_hold.working && fwd_hold.working) << "two pointers hold two controls";
    EXPECT_TRUE(ui::pointer_up({900, 900}, 0));
    EXPECT_FALSE(lift_hold.working) << "released away from the control: it still lets go";
    EXPECT_FALSE(lift_hold.last_inside);
    EXPECT_TRUE(fwd_hold.working);
    ui::pointer_up({350, 50}, 1);
    EXPECT_TRUE(fwd_hold.last_inside);

    // Straight on the object, as the autopilot holds on-screen controls.
    EXPECT_TRUE(ui::pointer_down(icon.object()));
    EXPECT_TRUE(lift_hold.working);
    EXPECT_TRUE(ui::pointer_up(lift.object()));
    EXPECT_FALSE(lift_hold.working);
    lift.object().set_active(false);
    EXPECT_FALSE(ui::pointer_down(lift.object())) << "an inactive control takes nothing";
    // One press came from pointer 0 and one straight on the object; the refused one is not
    // counted.
    EXPECT_EQ(lift_hold.downs, 2);
}

TEST_F(UiTest, AThrowingPointerHandlerEndsOnlyItself) {
    struct Throws : PointerHandler {
        void on_pointer_down(const PointerEvent&) override { throw std::runtime_error("handler failed"); }
    };
    Canvas& canvas = ui::create_canvas("Canvas");
    UiRect& r = image("Stick", canvas.object(), {0, 0}, {100, 100});
    // Throws is added ahead of Hold on the same object, so hold.working shows that the second
    // handler still got the event.
    r.object().add_component<Throws>();
    Hold& hold = r.object().add_component<Hold>();
    EXPECT_TRUE(ui::pointer_down({10, 10}));
    EXPECT_TRUE(hold.working);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("on_pointer_down"), std::string::npos);
}

// --- What the autopilot and front ends read
// ------------------------------------------------------------------

TEST_F(UiTest, VisibleButtonsListsOnlyPressableOnesAndSaysWhichAreCovered) {
    Canvas& canvas = ui::create_canvas("Canvas");
    button("Play", canvas.object(), {0, 0}, {200, 100}, "PLAY");
    button("Locked", canvas.object(), {300, 0}, {200, 100}, "LOCKED").set_interactable(false);
    UiRect& hidden_panel = ui::create_element("HiddenPanel", canvas.object());
    button("Hidden", hidden_panel.object(), {600, 0}, {200, 100});
    hidden_panel.object().set_active(false);
    // Under lies at 0 to 200 by 500 to 600, wholly within Cover's 0 to 400 by 450 to 750, and
    // Cover is made later. That makes it listed but not reachable.
    button("Under", canvas.object(), {0, 500}, {200, 100}, "UNDER");
    image("Cover", canvas.object(), {0, 450}, {400, 300});

    auto list = ui::visible_buttons();
    // Locked is missing because it is not interactable, and Hidden because its panel is inactive.
    EXPECT_EQ(names(list), (std::vector<std::string>{"Play", "Under(covered)"}));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].label, "PLAY");
    expect_box(list[0].rect, {0, 0, 200, 100}, "Play");
    EXPECT_TRUE(list[0].button);
    EXPECT_FALSE(ui::press_button_at(list[1].rect.center())) << "the cover takes the press";

    std::vector<std::string> texts;
    for (auto& t : ui::visible_texts()) texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"PLAY", "LOCKED", "UNDER"}))
        << "covered texts are still shown";
    // Matches part of a text, as the label is "LOCKED". The next check shows that object names are
    // not searched: Hidden is a button with no label.
    EXPECT_TRUE(ui::is_text_visible("LOCK"));
    EXPECT_FALSE(ui::is_text_visible("Hidden"));
}

TEST_F(UiTest, VisibleControlsListsEveryLiveHandlerOnScreenAndSaysWhichAreCovered) {
    Canvas& canvas = ui::create_canvas("Canvas");
    image("Stick", canvas.object(), {0, 0}, {200, 200}).object().add_component<Hold>();
    button("Play", canvas.object(), {300, 0}, {200, 100});
    UiRect& off = image("OffHold", canvas.object(), {600, 0}, {100, 100});
    off.object().add_component<Hold>().set_enabled(false);
    image("Plain", canvas.object(), {800, 0}, {100, 100});
    image("Under", canvas.object(), {0, 500}, {100, 100}).object().add_component<Hold>();
    image("Cover", canvas.object(), {0, 450}, {400, 300});
    image("Gone", canvas.object(), {3000, 0}, {100, 100}).object().add_component<Hold>();

    std::vector<std::string> seen;
    for (const auto& c : ui::visible_controls())
        seen.push_back(c.object->name() + (c.reachable ? "" : "(covered)"));
    // Play is listed although it has no Hold, so a button counts as a control too.
    EXPECT_EQ(seen, (std::vector<std::string>{"Stick", "Play", "Under(covered)"}))
        << "a disabled handler, a plain image and an element off screen are not controls";
    const ui::ScreenItems items = ui::screen_items();
    EXPECT_EQ(items.controls.size(), 3u) << "one walk gives the same controls";
    EXPECT_EQ(items.texts.size(), ui::visible_texts().size());
}

TEST_F(UiTest, ScrollViewClampsItsPositionAndClipsWhatIsOutOfView) {
    Canvas& canvas = ui::create_canvas("Canvas");
    UiRect& view = image("View", canvas.object(), {0, 0}, {300, 200});
    ScrollView& sv = view.object().add_component<ScrollView>();
    UiRect& content = ui::create_element("Content", view.object());
    content.set_size({300, 1000});
    // Y runs upward, so Level0 at 900 is the top row and Level9 at 0 the bottom one. The content
    // is 1000 high in a view of 200, which leaves 800 to scroll.
    for (int i = 0; i < 10; ++i)
        button("Level" + std::to_string(i), content.object(), {0, 900.0f - 100.0f * static_cast<float>(i)},
               {300, 100});
    sv.set_content(&content);

    auto shown = [] {
        std::vector<std::string> out;
        for (auto& b : ui::visible_buttons()) out.push_back(b.name);
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"Level0", "Level1"})) << "top of the list first";

    // A vertical position of 1 is the top of the list and 0 the bottom, so this brings the last
    // two rows into view.
    sv.set_normalized_position({0, 0});
    EXPECT_EQ(shown(), (std::vector<std::string>{"Level8", "Level9"}));

    struct Case {
        Vector2 in, out;
    };
    // The axes are handled apart: in the first case x turns from NaN into 0 while y is cut from 2
    // to 1.
    for (const Case& c :
         std::vector<Case>{{{kNaN, 2}, {0, 1}}, {{-1, -3}, {0, 0}}, {{0.5f, 0.25f}, {0.5f, 0.25f}}}) {
        sv.set_normalized_position(c.in);
        EXPECT_EQ(sv.normalized_position(), c.out);
    }

    sv.set_normalized_position({0, 1});
    // 400 / 800 takes the position from 1 to 0.5. The view then shows content heights 400 to 600,
    // which hold Level5 and Level4.
    EXPECT_TRUE(ui::scroll_at({150, 100}, {0, 400}));  // drag the content up by 400 of the 800 overflow
    EXPECT_NEAR(sv.normalized_position().y, 0.5f, 1e-5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Level4", "Level5"}));
    // Level3 would now cover 200 to 300 on the screen, but the view ends at 200, so the point 250
    // falls on its clipped part.
    EXPECT_FALSE(ui::press_button_at({150, 250})) << "a clipped button above the view cannot be hit";
}

TEST_F(UiTest, DrawListCarriesEverythingAWindowNeeds) {
    ui::set_screen_size(960, 540);
    // Made first but with the higher sort order, so its badge has to come last in the list.
    Canvas& top = ui::create_canvas("Top", 5);
    image("Badge", top.object(), {0, 0}, {10, 10});
    Canvas& canvas = ui::create_canvas("Canvas");
    canvas.object().add_component<Panel>().set_background(Color::blue());
    UiRect& bar = image("Bar", canvas.object(), {100, 100}, {400, 50});
    Image& bar_image = *bar.object().get_component<Image>();
    bar_image.set_sprite("bar_fill");
    bar_image.set_fill(ImageFill::Horizontal);
    bar_image.set_fill_amount(0.4f);
    bar_image.set_color(Color::green());
    Button& locked = button("Locked", canvas.object(), {0, 600}, {200, 100}, "Level 2");
    locked.set_interactable(false);
    locked.object().transform().find("LockedLabel")->object().get_component<Text>()->set_font_size(40);
    // A panel without a background yields no item, so "Empty" is missing from the expected names.
    ui::create_element("Empty", canvas.object()).object().add_component<Panel>();  // draws nothing

    auto items = ui::draw_list();
    std::vector<std::string> order;
    for (auto& i : items) order.push_back(i.object->name());
    // The list runs from back to front: a parent before its children, siblings in the order they
    // were made, and the canvas with the higher sort order at the end.
    EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "Bar", "Locked", "LockedLabel", "Badge"}));
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].kind, ui::DrawItem::Kind::Panel);
    EXPECT_EQ(items[0].color, Color::blue());
    expect_box(items[0].rect, {0, 0, 960, 540}, "canvas");
    EXPECT_EQ(items[1].kind, ui::DrawItem::Kind::Image);
    EXPECT_EQ(items[1].sprite, "bar_fill");
    EXPECT_EQ(items[1].fill, ImageFill::Horizontal);
    EXPECT_EQ(items[1].fill_amount, 0.4f);
    EXPECT_EQ(items[1].color, Color::green());
    // The frame is halved by the screen size but not cut by the fill amount: the width is 200, not
    // 80. Whoever draws the item has to apply the fill.
    expect_box(items[1].rect, {50, 50, 200, 25}, "bar");
    // Comes from the button being non-interactable. It stays in the list, unlike in
    // visible_buttons().
    EXPECT_TRUE(items[2].dimmed);
    EXPECT_EQ(items[3].kind, ui::DrawItem::Kind::Text);
    EXPECT_EQ(items[3].text, "Level 2");
    EXPECT_FLOAT_EQ(items[3].font_size, 20) << "font size scales with the canvas";
    // The bar is not inside a scroll view, so there is no clip box at all rather than one of the
    // screen's size.
    EXPECT_FALSE(items[1].clip.has_value());
}

}  // namespace
