/*
 * Fixes the order in which a component's callbacks run, from waking to destruction, and what
 * references to dead objects do. Most tests attach a Recorder, step the engine and compare the
 * shared log with the exact sequence expected. The log is cleared between phases so that a
 * comparison covers just the step in question. Further tests cover failures inside callbacks, the
 * arithmetic of parented transforms, and the unloading of a scene while its objects still refer to
 * each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Shared by the Recorders of a test, because the order between components is what matters.
// LifecycleTest empties it before each test.
std::vector<std::string> g_log;

class Recorder : public Component {
  public:
    explicit Recorder(std::string id = "") : id_(std::move(id)) {}
    void on_wake() override { log("wake"); }
    void on_enable() override { log("enable"); }
    void on_start() override { log("start"); }
    // Counts and logs before it throws, so a failing call still shows in frames.
    void on_frame() override {
        ++frames;
        if (log_frames) log("frame");
        if (throw_in_frame) throw std::runtime_error("boom");
    }
    void on_disable() override { log("disable"); }
    void on_destroy() override { log("destroy"); }
    int frames = 0;
    bool log_frames = true;
    bool throw_in_frame = false;

  private:
    void log(const char* what) { g_log.push_back(id_ + ":" + what); }
    std::string id_;
};

class LifecycleTest : public EngineTest {
  protected:
    LifecycleTest() { g_log.clear(); }
};

TEST_F(LifecycleTest, WakeRunsForTheWholeSceneBeforeAnyStartAndStartRunsOnce) {
    // The builder just registers the scene; it runs inside open_scene, where the objects are
    // created but not yet woken.
    engine_.register_scene("Two", [] {
        auto& a = create_object("A");
        a.add_component<Recorder>("a");
        auto& b = create_object("B");
        b.add_component<Recorder>("b");
        // A child created under A after B: wakes with the scene, not during building.
        auto& c = create_object("C");
        c.transform().set_parent(&a.transform());
        c.add_component<Recorder>("c");
        EXPECT_TRUE(g_log.empty()) << "nothing wakes while the builder runs";
    });
    ASSERT_TRUE(engine_.open_scene("Two"));
    // Waking follows the hierarchy: A, then its child C, then B, although B was created before C.
    // Each object is enabled right after it wakes, before the next one wakes.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"a:wake", "a:enable", "c:wake", "c:enable", "b:wake", "b:enable"}));
    g_log.clear();
    engine_.step(0.016);
    // The starts of all three come before the first frame call. They follow the waking order a, c,
    // b, while the frame calls run in the order the components were added: a, b, c.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"a:start", "c:start", "b:start", "a:frame", "b:frame", "c:frame"}));
    g_log.clear();
    engine_.step(0.016);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:frame", "b:frame", "c:frame"}));
}

TEST_F(LifecycleTest, SwitchingOffAndOnCallsDisableAndEnableButNeverStartsAgain) {
    auto& parent = create_object("P");
    auto& child = create_object("C");
    child.transform().set_parent(&parent.transform());
    auto& rec = child.add_component<Recorder>("c");
    rec.log_frames = false;
    engine_.step(0.016);
    g_log.clear();

    parent.set_active(false);
    EXPECT_FALSE(child.active_in_hierarchy());
    EXPECT_TRUE(child.active_self());
    engine_.step(0.016);
    // The first step counted one frame; the second adds none because the parent is off.
    EXPECT_EQ(rec.frames, 1) << "no frame call while the parent is off";
    parent.set_active(true);
    rec.set_enabled(false);
    rec.set_enabled(true);
    engine_.step(0.016);
    // Two pairs: the first from the parent going off and on, the second from the component's own
    // switch. No start appears, as it already ran in the first step.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:disable", "c:enable", "c:disable", "c:enable"}));
    EXPECT_EQ(rec.frames, 2);
}

TEST_F(LifecycleTest, AnInactiveObjectWakesOnlyWhenFirstSwitchedOn) {
    auto& o = create_object("O");
    // Has to come before the component is added, since a component added to an active object wakes
    // on the spot.
    o.set_active(false);
    o.add_component<Recorder>("o");
    engine_.step(0.016);
    EXPECT_TRUE(g_log.empty());
    o.set_active(true);
    // No step lies between switching on and this check, so waking happens inside set_active.
    EXPECT_EQ(g_log, (std::vector<std::string>{"o:wake", "o:enable"}));
}

TEST_F(LifecycleTest, AThrowingFrameCallEndsOnlyThatCallWithOneErrorLine) {
    // a is added before b, so its frame call fails first and b shows that the loop carries on.
    auto& a = create_object("A").add_component<Recorder>("a");
    auto& b = create_object("B").add_component<Recorder>("b");
    a.throw_in_frame = true;
    engine_.run_frames(3);
    EXPECT_EQ(a.frames, 3);
    EXPECT_EQ(b.frames, 3) << "the component after the failing one still runs";
    auto errs = errors();
    ASSERT_EQ(errs.size(), 3u) << "one line per caught failure";
    // The line names both the exception's text and the callback it came from.
    EXPECT_NE(errs[0].find("boom"), std::string::npos);
    EXPECT_NE(errs[0].find("on_frame"), std::string::npos);
}

TEST_F(LifecycleTest, MissingReferenceInACallbackIsOneErrorLine) {
    // Reaches for something absent in two ways: an index beyond an empty array in on_start, and a
    // reference to a destroyed object in on_frame.
    struct UsesArray : Component {
        Array<Ref<SceneObject>> levels;
        Ref<SceneObject> gone;
        int step = 0;
        void on_start() override {
            step = 1;
            levels[3]->set_active(true);  // past the end
            step = 2;
        }
        void on_frame() override { gone->set_active(false); }
    };
    auto& u = create_object("U").add_component<UsesArray>();
    auto& tmp = create_object("Tmp");
    // The reference is taken while the object is alive, so it is a handle gone stale and not one
    // that was empty from the start.
    u.gone = Ref<SceneObject>(tmp);
    destroy(tmp);
    engine_.step(0.016);
    EXPECT_EQ(u.step, 1) << "the call ends at the failing step; what it did before stays";
    // One step runs both on_start and on_frame. Each fails once, and the failed start does not
    // keep the frame call from running.
    EXPECT_EQ(errors().size(), 2u);
}

TEST_F(LifecycleTest, DestroyedObjectsReadAbsentAtOnceAndAreFreedAtTheEndOfTheFrame) {
    auto& parent = create_object("P");
    auto& child = create_object("C");
    child.transform().set_parent(&parent.transform());
    auto& rec = child.add_component<Recorder>("c");
    rec.log_frames = false;
    // Handles to the parent, the child and the child's component must all go absent when the
    // parent alone is destroyed.
    Ref<SceneObject> parent_ref(parent), child_ref(child);
    Ref<Recorder> rec_ref(rec);
    engine_.step(0.016);
    g_log.clear();
    destroy(parent);
    EXPECT_FALSE(parent_ref);
    EXPECT_FALSE(child_ref) << "children go with their parent";
    EXPECT_FALSE(rec_ref);
    // Testing a dead reference gives false, but going through it throws, which the engine turns
    // into an error line when it happens in a callback.
    EXPECT_THROW(rec_ref->set_enabled(false), MissingReference);
    EXPECT_EQ(engine_.find_object("C"), nullptr);
    engine_.step(0.016);
    // The component still gets its disable and destroy calls by the end of the frame, in that
    // order, though references to it already read absent.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:disable", "c:destroy"}));
    EXPECT_TRUE(engine_.active_scene().objects().empty());
}

TEST_F(LifecycleTest, ASlotReusedAfterDestructionDoesNotResolveForAnOldHandle) {
    auto& a = create_object("A");
    Ref<SceneObject> old(a);
    destroy(a);
    engine_.step(0.016);
    // Several new objects make it likely that the freed slot is taken again. The old handle must
    // then read absent and not resolve to the newcomer.
    for (int i = 0; i < 8; ++i) create_object("New");
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto& o = create_object("O");
    auto& rec = o.add_component<Recorder>("o");
    engine_.step(0.016);
    // Lookups miss the component at once, but it leaves the object's list during the next step, so
    // the size is checked after that.
    destroy(rec);
    EXPECT_EQ(o.get_component<Recorder>(), nullptr) << "absent at once";
    engine_.step(0.016);
    EXPECT_EQ(o.components().size(), 1u) << "only the transform remains";
    destroy(o.transform());
    EXPECT_EQ(errors().size(), 1u) << "a transform cannot be destroyed alone";
}

TEST_F(LifecycleTest, DestroyAfterADelayCountsGameTime) {
    auto& o = create_object("O");
    Ref<SceneObject> ref(o);
    destroy(o, 1.0);
    engine_.set_time_scale(0.5);
    // At half speed 1.9 s of frames make 0.95 s of game time, short of the 1.0 s delay. The next
    // 0.2 s bring it to 1.05 s and the object goes.
    engine_.run_seconds(1.9, 0.1);
    EXPECT_TRUE(ref);
    engine_.run_seconds(0.2, 0.1);
    EXPECT_FALSE(ref);
}

// Outside a scene builder there is nothing to wait for, so waking is immediate. Start waits for
// the step and is followed by the first frame call in that same step.
TEST_F(LifecycleTest, ComponentsAddedAtRunTimeWakeAtOnceAndStartNextFrame) {
    auto& o = create_object("O");
    auto& rec = o.add_component<Recorder>("o");
    EXPECT_EQ(g_log, (std::vector<std::string>{"o:wake", "o:enable"}));
    rec.log_frames = false;
    engine_.step(0.016);
    EXPECT_EQ(g_log.back(), "o:start");
    EXPECT_EQ(rec.frames, 1);
}

TEST(TransformTest, WorldAndLocalPosesFollowTheParent) {
    Engine e;
    auto& p = create_object("P");
    auto& c = create_object("C");
    p.transform().set_position({10, 0, 0});
    p.transform().set_rotation(Quaternion::euler(0, 90, 0));
    c.transform().set_parent(&p.transform(), false);
    // The parent's quarter turn about y carries +z to +x, so the local offset (0, 0, 2) becomes
    // (2, 0, 0) and the child lands at 10 + 2 = 12 on x.
    c.transform().set_local_position({0, 0, 2});
    Vector3 w = c.transform().position();
    EXPECT_NEAR(w.x, 12, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    EXPECT_NEAR(c.transform().forward().x, 1, 1e-4);
    c.transform().set_parent(nullptr);  // keeps the world pose
    EXPECT_NEAR(c.transform().position().x, 12, 1e-4);
    // Going to world space and back must return the starting point, which ties the two conversions
    // to each other.
    Vector3 back = p.transform().inverse_transform_point(p.transform().transform_point({1, 2, 3}));
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 2, 1e-4);
    EXPECT_NEAR(back.z, 3, 1e-4);
}

TEST(TransformTest, LookAtAndRotate) {
    Engine e;
    auto& o = create_object("O");
    o.transform().look_at(Vector3{0, 0, -5});
    EXPECT_NEAR(o.transform().forward().z, -1, 1e-4);
    // Clears the turn left by look_at, so the rotations below start from forward = +z.
    o.transform().set_rotation(Quaternion::identity());
    o.transform().rotate({0, 90, 0}, Space::World);
    EXPECT_NEAR(o.transform().forward().x, 1, 1e-4);
    o.transform().rotate({90, 0, 0}, Space::Self);  // pitch about its own right axis (now -z)
    // After the turn forward is +x, and a positive pitch tips it down, to -y.
    EXPECT_NEAR(o.transform().forward().y, -1, 1e-4);
}

TEST(TransformTest, ReparentingUnderADescendantIsRefused) {
    Engine e;
    console::clear();
    auto& a = create_object("A");
    auto& b = create_object("B");
    b.transform().set_parent(&a.transform());
    // Would close a loop of parents. It is refused with one error, A stays a root and B stays its
    // child.
    a.transform().set_parent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(console::count(console::Level::Error), 1u);
    EXPECT_EQ(a.transform().find("B"), &b.transform());
    // A has the single child B at index 0, so index 1 is past the end.
    EXPECT_THROW(a.transform().child(1), MissingReference);
}

}  // namespace

namespace {

bool g_saw_neighbour = false;

// Reads its neighbour while being disabled. If the neighbour were already gone, the dereference
// would throw, the flag would stay false and an error would be logged.
struct TouchesNeighbour : engine::Component {
    engine::Ref<engine::SceneObject> neighbour;
    void on_disable() override { g_saw_neighbour = neighbour->active_self(); }
};

TEST(SceneUnloadTest, OnDisableDuringAnUnloadStillReachesTheRestOfTheScene) {
    engine::Engine e;
    engine::console::clear();
    g_saw_neighbour = false;
    e.register_scene("A", [] {
        // Created before T, so an unload that destroyed objects one by one in creation order would
        // have removed it before T is disabled.
        auto& other = engine::create_object("Other");
        auto& t = engine::create_object("T").add_component<TouchesNeighbour>();
        t.neighbour = engine::Ref<engine::SceneObject>(other);
    });
    e.register_scene("B", [] {});
    e.open_scene("A");
    e.step(0.016);
    // Opening B unloads A. T's on_disable has run by the time the call returns, so no further step
    // is needed.
    e.open_scene("B");
    EXPECT_TRUE(g_saw_neighbour);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

}  // namespace
