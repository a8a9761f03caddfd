#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

constexpr double kStep = 0.02;

::testing::AssertionResult near(Vector3 a, Vector3 b, float tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (tolerance " << tol << ")";
}

// Writes every trigger and contact callback its object receives into a shared log.
class Recorder : public Component {
  public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void on_trigger_enter(Collider& other) override {
        log_->push_back(name() + " enter " + other.object().name());
    }
    void on_trigger_exit(Collider& other) override {
        log_->push_back(name() + " exit " + other.object().name());
    }
    void on_contact_enter(const Contact& c) override {
        log_->push_back(name() + " touch " + (c.other ? c.other->object().name() : "?"));
        last = c;
    }
    void on_contact_exit(const Contact& c) override {
        log_->push_back(name() + " untouch " + (c.other ? c.other->object().name() : "?"));
    }
    Contact last;

  private:
    std::vector<std::string>* log_;
};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override { console::clear(); }

    PhysicsWorld& world() { return physics(); }
    void run(int steps) { engine_.run_frames(steps, kStep); }

    SceneObject& box(const std::string& name, Vector3 pos, Vector3 size, bool body = false) {
        SceneObject& o = create_object(name);
        o.transform().set_position(pos);
        o.add_component<BoxCollider>(size);
        if (body) o.add_component<Rigidbody>();
        return o;
    }
    SceneObject& ball(const std::string& name, Vector3 pos, float radius, bool body = false) {
        SceneObject& o = create_object(name);
        o.transform().set_position(pos);
        o.add_component<SphereCollider>(radius);
        if (body) o.add_component<Rigidbody>();
        return o;
    }
    SceneObject& ground() { return box("ground", {0, -0.5f, 0}, {40, 1, 40}); }
    Rigidbody& body_of(SceneObject& o) { return *o.get_component<Rigidbody>(); }

    std::vector<std::string> log_;  // outlives the engine, whose teardown still runs callbacks
    Engine engine_;
};

// --- Ray casts ---

TEST_F(PhysicsTest, RaycastTakesTheNearestColliderThatPassesTheFilters) {
    box("near", {0, 1, 5}, {1, 1, 1});
    box("far", {0, 1, 10}, {1, 1, 1}).set_layer(9);
    ball("ball", {0, 1, 15}, 0.5f).set_layer(10);
    box("volume", {0, 1, 3}, {1, 1, 1}).get_component<BoxCollider>()->set_trigger(true);
    box("off", {0, 1, 2}, {1, 1, 1}).get_component<BoxCollider>()->set_enabled(false);
    box("hidden", {0, 1, 1.5f}, {0.5f, 0.5f, 0.5f}).set_active(false);

    struct Case {
        const char* what;
        uint32_t mask;
        float max_distance;
        bool triggers;
        const char* want;  // "" for no hit
        float distance;
    };
    const uint32_t all = kAllLayers;
    const std::vector<Case> cases = {
        {"nearest solid", all, PhysicsWorld::kUnlimited, false, "near", 4.5f},
        {"triggers when asked", all, PhysicsWorld::kUnlimited, true, "volume", 2.5f},
        {"mask skips layer 0", all & ~1u, PhysicsWorld::kUnlimited, false, "far", 9.5f},
        {"mask of layer 10 only", 1u << 10, PhysicsWorld::kUnlimited, false, "ball", 14.5f},
        {"stops short of the hit", all, 4.4f, false, "", 0},
        {"reaches exactly to the face", all, 4.5f, false, "near", 4.5f},
        {"empty mask", 0u, PhysicsWorld::kUnlimited, true, "", 0},
        {"negative distance", all, -1.0f, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = world().raycast({0, 1, 0}, {0, 0, 2}, c.max_distance, c.mask, c.triggers);
        if (std::string(c.want).empty()) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        ASSERT_TRUE(hit->collider);
        EXPECT_EQ(hit->collider->object().name(), c.want);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_TRUE(near(hit->point, {0, 1, c.distance}, 1e-4f));
        EXPECT_TRUE(near(hit->normal, {0, 0, -1}, 1e-4f));
    }
    // The same answers after a step, when the colliders have settled into the world's tree.
    run(20);
    auto hit = world().raycast({0, 1, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->object().name(), "near");
}

TEST_F(PhysicsTest, RaycastSeesCollidersSwitchedOnAndMissesThoseSwitchedOff) {
    SceneObject& target = box("target", {0, 0, 5}, {1, 1, 1});
    run(20);
    auto& collider = *target.get_component<BoxCollider>();
    collider.set_enabled(false);
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 1}).has_value());
    collider.set_enabled(true);
    EXPECT_TRUE(world().raycast({0, 0, 0}, {0, 0, 1}).has_value());
    target.set_active(false);
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 1}).has_value());
    target.set_active(true);
    destroy(target);
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 1}).has_value());
}

TEST_F(PhysicsTest, RaycastMeetsEachShapeAtItsSurface) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> build;
        Vector3 origin, direction;
        float distance;
        Vector3 normal;
    };
    const float diag = std::sqrt(2.0f);
    const std::vector<Case> cases = {
        {"sphere from above",
         [](SceneObject& o) { o.add_component<SphereCollider>(1.0f); },
         {0, 5, 0},
         {0, -1, 0},
         4.0f,
         {0, 1, 0}},
        {"scaled sphere",
         [](SceneObject& o) {
             o.transform().set_local_scale({1, 3, 1});
             o.add_component<SphereCollider>(1.0f);
         },
         {0, 5, 0},
         {0, -1, 0},
         2.0f,
         {0, 1, 0}},
        {"capsule cap",
         [](SceneObject& o) { o.add_component<CapsuleCollider>(0.5f, 3.0f); },
         {0, 5, 0},
         {0, -1, 0},
         3.5f,
         {0, 1, 0}},
        {"capsule side",
         [](SceneObject& o) { o.add_component<CapsuleCollider>(0.5f, 3.0f); },
         {5, 0.5f, 0},
         {-1, 0, 0},
         4.5f,
         {1, 0, 0}},
        {"capsule along x",
         [](SceneObject& o) { o.add_component<CapsuleCollider>(0.5f, 3.0f, 0); },
         {5, 0, 0},
         {-1, 0, 0},
         3.5f,
         {1, 0, 0}},
        {"box turned 45 degrees",
         [](SceneObject& o) {
             o.transform().set_rotation(Quaternion::euler(0, 45, 0));
             o.add_component<BoxCollider>(Vector3{2, 2, 2});
         },
         {5, 0, 0},
         {-1, 0, 0},
         5.0f - diag,
         {}},  // the ray meets an edge: either face normal will do
        {"box with an offset centre",
         [](SceneObject& o) {
             o.add_component<BoxCollider>(Vector3{1, 1, 1}, Vector3{0, 2, 0});
         },
         {0, 5, 0},
         {0, -1, 0},
         2.5f,
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = create_object(c.what);
        c.build(o);
        auto hit = world().raycast(c.origin, c.direction);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->object().name(), c.what);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        if (!(c.normal == Vector3{})) {
            EXPECT_TRUE(near(hit->normal, c.normal, 1e-3f));
        }
        destroy(o);
        run(1);
    }
}

TEST_F(PhysicsTest, RayStartingInsideAColliderIgnoresIt) {
    box("inside", {0, 0, 0}, {2, 2, 2});
    box("beyond", {0, 0, 5}, {1, 1, 1});
    auto hit = world().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->object().name(), "beyond");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
}

TEST_F(PhysicsTest, RaycastAllAndOverlapSphereFilterLikeRaycast) {
    box("a", {0, 0, 3}, {1, 1, 1});
    box("b", {0, 0, 6}, {1, 1, 1}).set_layer(9);
    box("t", {0, 0, 9}, {1, 1, 1}).get_component<BoxCollider>()->set_trigger(true);
    ball("c", {0, 0, 12}, 0.5f);

    auto names = [](const std::vector<RaycastHit>& hits) {
        std::string out;
        for (const auto& h : hits) out += h.collider->object().name();
        return out;
    };
    EXPECT_EQ(names(world().raycast_all({0, 0, 0}, {0, 0, 1})), "abc");
    EXPECT_EQ(names(world().raycast_all({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kUnlimited, kAllLayers, true)),
              "abtc");
    EXPECT_EQ(names(world().raycast_all({0, 0, 0}, {0, 0, 1}, 7.0f)), "ab");
    EXPECT_EQ(names(world().raycast_all({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kUnlimited, 1u << 9)), "b");

    auto overlap = [&](Vector3 c, float r, uint32_t mask, bool triggers) {
        std::string out;
        for (const auto& ref : world().overlap_sphere(c, r, mask, triggers)) out += ref->object().name();
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(overlap({0, 0, 4.5f}, 1.1f, kAllLayers, false), "ab");
    EXPECT_EQ(overlap({0, 0, 4.5f}, 0.9f, kAllLayers, false), "");
    EXPECT_EQ(overlap({0, 0, 4.5f}, 1.1f, 1u << 9, false), "b");
    EXPECT_EQ(overlap({0, 0, 10.5f}, 1.2f, kAllLayers, false), "c");
    EXPECT_EQ(overlap({0, 0, 10.5f}, 1.2f, kAllLayers, true), "ct");
    EXPECT_TRUE(world().overlap_sphere({0, 0, 3}, -1.0f).empty());
}

// --- Triggers ---

class PhysicsTriggerTest : public PhysicsTest {
  protected:
    // A bodiless trigger volume and a body that can enter it; both record what they hear.
    void SetUp() override {
        PhysicsTest::SetUp();
        SceneObject& v = box("volume", {0, 0, 0}, {4, 4, 4});
        v.get_component<BoxCollider>()->set_trigger(true);
        v.add_component<Recorder>(&log_);
        SceneObject& b = ball("ball", {10, 0, 0}, 0.5f, true);
        body_of(b).set_use_gravity(false);
        b.add_component<Recorder>(&log_);
        volume_ = v.ref();
        ball_ = b.ref();
        run(2);
    }
    Ref<SceneObject> volume_, ball_;
};

TEST_F(PhysicsTriggerTest, EnterOnTheStepAfterSwitchingOnInsideAndExitOnLeaving) {
    ball_->set_active(false);
    ball_->transform().set_position({0, 0, 0});
    run(3);
    EXPECT_TRUE(log_.empty());
    ball_->set_active(true);
    EXPECT_TRUE(log_.empty()) << "enter waits for the next step";
    run(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"volume enter ball", "ball enter volume"}));
    run(5);
    EXPECT_EQ(log_.size(), 2u) << "staying inside reports nothing more";
    ball_->transform().set_position({10, 0, 0});
    run(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"volume enter ball", "ball enter volume", "volume exit ball",
                                              "ball exit volume"}));
}

TEST_F(PhysicsTriggerTest, AColliderLeavingWhileInsideGivesExitToTheOtherSide) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> leave;
        bool at_once;  // exit before any further frame
    };
    const std::vector<Case> cases = {
        {"collider disabled", [](SceneObject& o) { o.get_component<SphereCollider>()->set_enabled(false); },
         true},
        {"object switched off", [](SceneObject& o) { o.set_active(false); }, true},
        {"collider destroyed", [](SceneObject& o) { destroy(*o.get_component<SphereCollider>()); }, false},
        {"object destroyed", [](SceneObject& o) { destroy(o); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& b = ball(c.what, {0, 0, 0}, 0.5f, true);
        body_of(b).set_use_gravity(false);
        b.add_component<Recorder>(&log_);
        const Ref<SceneObject> ref = b.ref();
        run(1);
        ASSERT_EQ(log_, (std::vector<std::string>{std::string("volume enter ") + c.what,
                                                  std::string(c.what) + " enter volume"}));
        log_.clear();
        c.leave(b);
        if (!c.at_once) run(1);
        EXPECT_EQ(log_, (std::vector<std::string>{std::string("volume exit ") + c.what}));
        run(2);
        EXPECT_EQ(log_.size(), 1u);
        log_.clear();
        if (ref) destroy(*ref);
        run(1);
        log_.clear();
    }
}

TEST_F(PhysicsTriggerTest, PairsWithoutABodyOrRuledOutByLayersNeverReport) {
    // A second bodiless collider inside the volume: static against static.
    box("crate", {0, 0, 0}, {1, 1, 1}).add_component<Recorder>(&log_);
    run(3);
    EXPECT_TRUE(log_.empty());

    ball_->set_layer(9);
    world().set_layers_collide(0, 9, false);
    ball_->transform().set_position({1.5f, 0, 0});  // inside the volume, clear of the crate
    run(3);
    EXPECT_TRUE(log_.empty());
    world().set_layers_collide(9, 0, true);
    run(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"volume enter ball", "ball enter volume"}));
}

TEST_F(PhysicsTriggerTest, ACollideronAChildReportsToItsObjectAndToTheBodysObject) {
    SceneObject& carrier = create_object("carrier");
    carrier.transform().set_position({10, 10, 0});
    carrier.add_component<Rigidbody>().set_use_gravity(false);
    carrier.add_component<Recorder>(&log_);
    SceneObject& part = create_object("part");
    part.transform().set_parent(&carrier.transform());
    part.transform().set_local_position({0, 0, 0});
    part.add_component<SphereCollider>(0.5f);
    part.add_component<Recorder>(&log_);
    run(1);
    ASSERT_EQ(part.get_component<SphereCollider>()->attached_rigidbody(), carrier.get_component<Rigidbody>());
    carrier.transform().set_position({0, 0, 0});
    run(1);
    EXPECT_EQ(log_,
              (std::vector<std::string>{"volume enter part", "part enter volume", "carrier enter volume"}));
}

// A component that throws from its trigger callback: only that call ends.
class Thrower : public Component {
  public:
    void on_trigger_enter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsTriggerTest, AThrowingCallbackEndsOnlyItself) {
    volume_->add_component<Thrower>();
    volume_->add_component<Recorder>(&log_);
    ball_->transform().set_position({0, 0, 0});
    run(1);
    EXPECT_EQ(log_,
              (std::vector<std::string>{"volume enter ball", "volume enter ball", "ball enter volume"}));
    EXPECT_EQ(console::count(console::Level::Error), 1u);
}

// Runs a callback when its object's trigger hears an enter.
class OnEnter : public Component {
  public:
    explicit OnEnter(std::function<void(Collider&)> f) : f_(std::move(f)) {}
    void on_trigger_enter(Collider& other) override { f_(other); }

  private:
    std::function<void(Collider&)> f_;
};

TEST_F(PhysicsTriggerTest, CallbacksMaySwitchObjectsWhileTheStepReports) {
    // A pickup: the volume switches the entering object off from inside its own enter.
    auto& pickup = volume_->add_component<OnEnter>([](Collider& other) { other.object().set_active(false); });
    ball_->transform().set_position({0, 0, 0});
    run(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"volume enter ball", "volume exit ball"}));
    EXPECT_FALSE(ball_->active_self());
    destroy(pickup);
    run(1);
    log_.clear();

    // A course: the reached gate switches itself off and the next one on, at the same place.
    SceneObject& next = box("next", {0, 0, 0}, {4, 4, 4});
    next.get_component<BoxCollider>()->set_trigger(true);
    next.add_component<Recorder>(&log_);
    next.set_active(false);
    volume_->add_component<OnEnter>([&next, this](Collider&) {
        volume_->set_active(false);
        next.set_active(true);
    });
    ball_->set_active(true);
    run(1);
    // The gate left before the ball heard its enter, so the ball hears neither enter nor exit of it.
    EXPECT_EQ(log_, (std::vector<std::string>{"volume enter ball"}));
    run(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"volume enter ball", "ball enter next", "next enter ball"}));
    EXPECT_EQ(console::count(console::Level::Error), 0u);
}

TEST_F(PhysicsTest, UnloadingASceneTellsOnlyTheObjectsThatStay) {
    engine_.register_scene("level", [this] {
        SceneObject& v = box("volume", {0, 0, 0}, {4, 4, 4});
        v.get_component<BoxCollider>()->set_trigger(true);
        v.add_component<Recorder>(&log_);
        SceneObject& b = ball("local", {0, 0, 0}, 0.5f, true);
        body_of(b).set_use_gravity(false);
        b.add_component<Recorder>(&log_);
    });
    engine_.register_scene("empty", [] {});
    ASSERT_TRUE(engine_.open_scene("level"));
    SceneObject& keeper = ball("keeper", {1.5f, 0, 0}, 0.5f, true);
    body_of(keeper).set_use_gravity(false);
    keeper.add_component<Recorder>(&log_);
    keep_across_loads(keeper);
    run(1);
    ASSERT_EQ(log_.size(), 4u);
    log_.clear();
    ASSERT_TRUE(engine_.open_scene("empty"));
    EXPECT_EQ(log_, (std::vector<std::string>{"keeper exit volume"}));
    EXPECT_EQ(console::count(console::Level::Error), 0u);
    run(2);
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(PhysicsTest, ATriggerSwitchedOnAroundASleepingBodyReportsEnter) {
    ground();
    SceneObject& crate = box("crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    crate.add_component<Recorder>(&log_);
    run(100);
    ASSERT_TRUE(body_of(crate).is_sleeping());
    log_.clear();
    SceneObject& zone = box("zone", {0, 1, 0}, {3, 3, 3});
    zone.get_component<BoxCollider>()->set_trigger(true);
    run(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"crate enter zone"}));
    run(50);
    EXPECT_EQ(log_.size(), 1u);
    zone.set_active(false);
    EXPECT_EQ(log_, (std::vector<std::string>{"crate enter zone", "crate exit zone"}));
}

TEST_F(PhysicsTest, SyncTransformsShowsHandMovedCollidersToQueries) {
    SceneObject& wall = box("wall", {0, 0, 5}, {4, 4, 1});
    run(20);  // settled among the colliders that stay put
    wall.transform().set_position({0, 0, 8});
    world().sync_transforms();
    auto hit = world().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 7.5f, 1e-4f);
    run(1);
    hit = world().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 7.5f, 1e-4f);
}

// --- Forces ---

TEST_F(PhysicsTest, ExplosionFallsOffLinearlyToNothingAtTheRadius) {
    struct Case {
        float distance;  // along +x from the explosion
        float upwards;   // upwards modifier
        Vector3 want;    // velocity after one step, m/s
    };
    // Strength 100 as an impulse on 2 kg: 50 m/s at the centre.
    const std::vector<Case> cases = {
        {0, 0, {0, 50, 0}},
        {2.5f, 0, {37.5f, 0, 0}},
        {5, 0, {25, 0, 0}},
        {9.99f, 0, {0.05f, 0, 0}},
        {10, 0, {0, 0, 0}},
        {15, 0, {0, 0, 0}},
        {5, 5, {25 * 0.70710678f, 25 * 0.70710678f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        SceneObject& o = ball("fragment", {c.distance, 20, 0}, 0.1f, true);
        Rigidbody& rb = body_of(o);
        rb.set_mass(2);
        rb.set_use_gravity(false);
        rb.add_explosion_force(100, {0, 20, 0}, 10, c.upwards, ForceMode::Impulse);
        run(1);
        EXPECT_TRUE(near(rb.velocity(), c.want, 1e-3f));
        destroy(o);
        run(1);
    }
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndStep) {
    struct Case {
        ForceMode mode;
        float want;  // m/s after one step for a push of 10 on 4 kg
    };
    const std::vector<Case> cases = {
        {ForceMode::Force, 10 * 0.02f / 4},
        {ForceMode::Acceleration, 10 * 0.02f},
        {ForceMode::Impulse, 10.0f / 4},
        {ForceMode::VelocityChange, 10},
    };
    for (const Case& c : cases) {
        SceneObject& o = ball("b", {0, 20, 0}, 0.5f, true);
        Rigidbody& rb = body_of(o);
        rb.set_mass(4);
        rb.set_use_gravity(false);
        rb.add_force({10, 0, 0}, c.mode);
        run(1);
        EXPECT_NEAR(rb.velocity().x, c.want, 1e-5f);
        destroy(o);
        run(1);
    }
}

// Pushes its body once, from the call named by `from`, in the body's own axes.
class Pusher : public Component {
  public:
    enum class From { Frame, PhysicsStep };
    Pusher(From from, bool torque) : from_(from), torque_(torque) {}
    void on_frame() override {
        if (from_ == From::Frame) push();
    }
    void on_physics_step() override {
        if (from_ == From::PhysicsStep) push();
    }

  private:
    void push() {
        if (done_) return;
        done_ = true;
        Rigidbody& rb = *get_component<Rigidbody>();
        if (torque_)
            rb.add_relative_torque({0, 0, 3}, ForceMode::VelocityChange);
        else
            rb.add_relative_force({0, 0, 10}, ForceMode::Impulse);
    }
    From from_;
    bool torque_;
    bool done_ = false;
};

TEST_F(PhysicsTest, RelativePushesReachTheNextStepOnceAndAreCleared) {
    struct Case {
        const char* what;
        Pusher::From from;
        bool torque;
        int first_frame;  // frame after which the push shows
    };
    const std::vector<Case> cases = {
        {"force from a physics step", Pusher::From::PhysicsStep, false, 1},
        {"force from a frame", Pusher::From::Frame, false, 2},
        {"torque from a physics step", Pusher::From::PhysicsStep, true, 1},
        {"torque from a frame", Pusher::From::Frame, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = create_object(c.what);
        o.transform().set_position({0, 50, 0});
        o.transform().set_rotation(Quaternion::euler(0, 90, 0));  // own forward is world +x
        Rigidbody& rb = o.add_component<Rigidbody>();
        rb.set_use_gravity(false);
        rb.set_angular_drag(0);
        rb.set_mass(2);
        o.add_component<Pusher>(c.from, c.torque);
        const Vector3 want = c.torque ? Vector3{3, 0, 0} : Vector3{5, 0, 0};
        for (int frame = 1; frame <= 5; ++frame) {
            run(1);
            const Vector3 got = c.torque ? rb.angular_velocity() : rb.velocity();
            EXPECT_TRUE(near(got, frame < c.first_frame ? Vector3{} : want, 1e-4f))
                << "after frame " << frame;
        }
        destroy(o);
        run(1);
    }
}

TEST_F(PhysicsTest, FrozenAxesNeverMove) {
    struct Case {
        uint8_t bits;
    };
    const std::vector<Case> cases = {
        {freeze::kPositionX},
        {freeze::kPositionY},
        {freeze::kPositionZ},
        {freeze::kRotationX},
        {freeze::kRotationY},
        {freeze::kRotationZ},
        {freeze::kPosition | freeze::kRotationY},
        {freeze::kAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bits));
        SceneObject& o = box("b", {1, 30, 2}, {1, 2, 3}, true);
        Rigidbody& rb = body_of(o);
        rb.set_constraints(c.bits);
        const Vector3 start = o.transform().position();
        for (int i = 0; i < 20; ++i) {
            rb.add_force({30, 30, 30});
            rb.add_torque({5, -4, 3});
            rb.add_force_at_position({0, 0, 20}, o.transform().position() + Vector3{0.5f, 1, 0});
            run(1);
        }
        const Vector3 p = o.transform().position();
        const Vector3 w = rb.angular_velocity();
        for (int axis = 0; axis < 3; ++axis) {
            const bool pos_frozen = c.bits & (1u << axis);
            const bool rot_frozen = c.bits & (1u << (axis + 3));
            if (pos_frozen)
                EXPECT_EQ(p[axis], start[axis]) << "position axis " << axis;
            else
                EXPECT_GT(std::fabs(p[axis] - start[axis]), 0.1f) << "position axis " << axis;
            if (rot_frozen)
                EXPECT_EQ(w[axis], 0.0f) << "rotation axis " << axis;
            else
                EXPECT_GT(std::fabs(w[axis]), 0.01f) << "rotation axis " << axis;
        }
        if ((c.bits & freeze::kRotation) == freeze::kRotation) {
            EXPECT_EQ(o.transform().rotation(), Quaternion{});
        }
        destroy(o);
        run(1);
    }
}

TEST_F(PhysicsTest, DragDampsPerSecond) {
    SceneObject& o = ball("b", {0, 20, 0}, 0.5f, true);
    Rigidbody& rb = body_of(o);
    rb.set_use_gravity(false);
    rb.set_drag(2);
    rb.set_angular_drag(5);
    rb.set_velocity({10, 0, 0});
    rb.set_angular_velocity({0, 4, 0});
    run(1);
    EXPECT_NEAR(rb.velocity().x, 10 / (1 + 2 * 0.02f), 1e-4f);
    EXPECT_NEAR(rb.angular_velocity().y, 4 / (1 + 5 * 0.02f), 1e-4f);
    run(49);
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / (1 + 2 * 0.02f), 50.0f), 1e-3f);
}

TEST_F(PhysicsTest, GravityIsSettableAndKinematicBodiesIgnoreIt) {
    SceneObject& d = ball("dynamic", {0, 50, 0}, 0.5f, true);
    SceneObject& k = ball("kinematic", {5, 50, 0}, 0.5f, true);
    body_of(k).set_kinematic(true);
    world().set_gravity({0, -2, 0});
    run(50);
    EXPECT_NEAR(body_of(d).velocity().y, -2.0f, 1e-3f);
    EXPECT_NEAR(d.transform().position().y, 50 - 0.5f * 2 * 1.0f, 0.05f);
    EXPECT_EQ(k.transform().position(), (Vector3{5, 50, 0}));
}

TEST_F(PhysicsTest, InertiaComesFromTheAttachedSolidColliders) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> build;
        float mass;
        Vector3 inertia, center;
    };
    const std::vector<Case> cases = {
        {"sphere", [](SceneObject& o) { o.add_component<SphereCollider>(1.0f); }, 5, {2, 2, 2}, {}},
        {"box",
         [](SceneObject& o) {
             o.add_component<BoxCollider>(Vector3{1, 2, 3});
         },
         12,
         {13, 10, 5},
         {}},
        {"scaled box",
         [](SceneObject& o) {
             o.transform().set_local_scale({2, 2, 2});
             o.add_component<BoxCollider>(Vector3{0.5f, 1, 1.5f});
         },
         12,
         {13, 10, 5},
         {}},
        {"offset box",
         [](SceneObject& o) {
             o.add_component<BoxCollider>(Vector3{1, 1, 1}, Vector3{0, 3, 0});
         },
         6,
         {1, 1, 1},
         {0, 3, 0}},
        {"two boxes on children",
         [](SceneObject& o) {
             for (float x : {-1.0f, 1.0f}) {
                 SceneObject& c = create_object("part");
                 c.transform().set_parent(&o.transform());
                 c.transform().set_local_position({x, 0, 0});
                 c.add_component<BoxCollider>(Vector3{1, 1, 1});
             }
         },
         12,
         {2, 14, 14},
         {}},
        {"a trigger does not count",
         [](SceneObject& o) {
             o.add_component<SphereCollider>(1.0f);
             o.add_component<BoxCollider>(Vector3{9, 9, 9}, Vector3{5, 0, 0}).set_trigger(true);
         },
         5,
         {2, 2, 2},
         {}},
        {"no collider", [](SceneObject&) {}, 3, {0.3f, 0.3f, 0.3f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = create_object(c.what);
        o.transform().set_position({0, 100, 0});
        c.build(o);
        Rigidbody& rb = o.add_component<Rigidbody>();
        rb.set_mass(c.mass);
        EXPECT_TRUE(near(rb.inertia_tensor(), c.inertia, 1e-3f));
        EXPECT_TRUE(near(rb.center_of_mass(), c.center, 1e-4f));
        destroy(o);
        run(1);
    }
}

// --- Contacts and response ---

TEST_F(PhysicsTest, BodiesDroppedOnTheGroundComeToRestOnTopAndStay) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> build;
        float rest_height;
    };
    const std::vector<Case> cases = {
        {"sphere", [](SceneObject& o) { o.add_component<SphereCollider>(0.5f); }, 0.5f},
        {"box",
         [](SceneObject& o) {
             o.add_component<BoxCollider>(Vector3{1, 0.6f, 2});
         },
         0.3f},
        {"upright capsule", [](SceneObject& o) { o.add_component<CapsuleCollider>(0.4f, 1.8f); }, 0.9f},
        {"lying capsule", [](SceneObject& o) { o.add_component<CapsuleCollider>(0.4f, 1.8f, 2); }, 0.4f},
        {"tilted box",
         [](SceneObject& o) {
             o.transform().set_rotation(Quaternion::euler(0, 0, 25));
             o.add_component<BoxCollider>(Vector3{1, 1, 1});
         },
         0.5f},
        {"flat fragment",
         [](SceneObject& o) {
             o.transform().set_rotation(Quaternion::euler(10, 20, 0));
             o.add_component<BoxCollider>(Vector3{0.4f, 0.0f, 0.3f});
         },
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ground();
        SceneObject& o = create_object(c.what);
        o.transform().set_position({0, 3, 0});
        c.build(o);
        Rigidbody& rb = o.add_component<Rigidbody>();
        run(200);
        EXPECT_NEAR(o.transform().position().y, c.rest_height, 0.02f);
        EXPECT_LT(rb.velocity().magnitude(), 0.05f);
        const Vector3 settled = o.transform().position();
        run(100);
        EXPECT_TRUE(near(o.transform().position(), settled, 0.005f));
        engine_.destroy(o);
        engine_.destroy(*engine_.find_object("ground"));
        run(1);
    }
}

TEST_F(PhysicsTest, ThingsMovingAlongTheGroundRollSlideOrStopByFriction) {
    struct Case {
        const char* what;
        bool sphere;
        float friction;
        float min_speed, max_speed;  // after 2 s
    };
    const std::vector<Case> cases = {
        {"sphere rolls on", true, 0.6f, 2.0f, 3.5f},      // 5/7 of its speed once rolling
        {"box slides freely", false, 0.0f, 3.9f, 4.01f},  // nothing slows it
        {"box stops", false, 0.6f, -0.01f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& g = ground();
        g.get_component<BoxCollider>()->set_friction(c.friction);
        SceneObject& o = c.sphere ? ball(c.what, {-10, 0.5f, 0}, 0.5f, true)
                                  : box(c.what, {-10, 0.5f, 0}, {1, 1, 1}, true);
        o.get_component<Collider>()->set_friction(c.friction);
        Rigidbody& rb = body_of(o);
        rb.set_velocity({4, 0, 0});
        run(100);
        const Vector3 p = o.transform().position();
        EXPECT_NEAR(p.y, 0.5f, 0.02f);
        EXPECT_NEAR(p.z, 0.0f, 0.01f);
        EXPECT_GT(p.x, -10 + 0.5f);
        EXPECT_GE(rb.velocity().x, c.min_speed);
        EXPECT_LE(rb.velocity().x, c.max_speed);
        if (c.sphere) {
            EXPECT_NEAR(rb.angular_velocity().z, -rb.velocity().x / 0.5f, 0.1f);
        }
        destroy(o);
        destroy(g);
        run(1);
    }
}

TEST_F(PhysicsTest, ContactsReportOnceWhenTheyBeginAndEnd) {
    SceneObject& g = ground();
    g.add_component<Recorder>(&log_);
    SceneObject& o = box("crate", {0, 1, 0}, {1, 1, 1}, true);
    auto& rec = o.add_component<Recorder>(&log_);
    run(100);
    EXPECT_EQ(log_, (std::vector<std::string>{"ground touch crate", "crate touch ground"}));
    EXPECT_TRUE(rec.last.other == Ref<Collider>(g.get_component<Collider>()));
    EXPECT_TRUE(near(rec.last.normal, {0, 1, 0}, 1e-3f));
    EXPECT_LT(rec.last.relative_velocity.y, -1.0f);  // falling into the ground
    EXPECT_NEAR(rec.last.point.y, 0.0f, 0.05f);
    log_.clear();
    body_of(o).set_velocity({0, 5, 0});
    run(5);
    EXPECT_EQ(log_, (std::vector<std::string>{"ground untouch crate", "crate untouch ground"}));
}

TEST_F(PhysicsTest, OverlappingBodiesArePushedApartByInverseMass) {
    struct Case {
        float mass_a, mass_b;
    };
    const std::vector<Case> cases = {{1, 1}, {1, 3}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mass_a) + " / " + std::to_string(c.mass_b));
        SceneObject& a = ball("a", {0, 20, 0}, 0.5f, true);
        SceneObject& b = ball("b", {0.8f, 20, 0}, 0.5f, true);
        for (SceneObject* o : {&a, &b}) body_of(*o).set_use_gravity(false);
        body_of(a).set_mass(c.mass_a);
        body_of(b).set_mass(c.mass_b);
        run(1);
        const float xa = a.transform().position().x, xb = b.transform().position().x;
        EXPECT_NEAR(xb - xa, 1.0f, 2e-3f);
        const float share_a = c.mass_b / (c.mass_a + c.mass_b);
        EXPECT_NEAR(-xa, 0.2f * share_a, 2e-3f);
        EXPECT_NEAR(xb - 0.8f, 0.2f * (1 - share_a), 2e-3f);
        destroy(a);
        destroy(b);
        run(1);
    }
}

TEST_F(PhysicsTest, HeadOnBodiesShareOrSwapTheirNormalVelocity) {
    struct Case {
        float restitution;
        float want_a, want_b;
    };
    const std::vector<Case> cases = {{0, 2, 2}, {1, 0, 4}, {0.5f, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restitution);
        SceneObject& a = ball("a", {0, 20, 0}, 0.5f, true);
        SceneObject& b = ball("b", {1.05f, 20, 0}, 0.5f, true);
        for (SceneObject* o : {&a, &b}) {
            body_of(*o).set_use_gravity(false);
            o->get_component<Collider>()->set_restitution(c.restitution);
            o->get_component<Collider>()->set_friction(0);
        }
        body_of(a).set_velocity({4, 0, 0});
        run(3);
        EXPECT_NEAR(body_of(a).velocity().x, c.want_a, 1e-3f);
        EXPECT_NEAR(body_of(b).velocity().x, c.want_b, 1e-3f);
        destroy(a);
        destroy(b);
        run(1);
    }
}

TEST_F(PhysicsTest, KinematicBodiesPushDynamicOnesAndFollowTheirPath) {
    ground();
    SceneObject& pusher = box("pusher", {-2, 0.5f, 0}, {1, 1, 1}, true);
    Rigidbody& kin = body_of(pusher);
    kin.set_kinematic(true);
    SceneObject& crate = box("crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    crate.get_component<Collider>()->set_friction(0);
    for (int i = 1; i <= 100; ++i) {
        kin.move_position({-2 + 0.04f * static_cast<float>(i), 0.5f, 0});
        run(1);
    }
    EXPECT_TRUE(near(pusher.transform().position(), {2, 0.5f, 0}, 1e-4f));
    EXPECT_NEAR(kin.velocity().x, 2.0f, 1e-3f);
    EXPECT_GT(crate.transform().position().x, 2.9f) << "pushed ahead of the kinematic box";
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, RestingBodiesSleepKeepTheirPairsAndWakeWhenDisturbed) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& crate)> disturb;
        int steps;          // steps to watch after the disturbance
        float min_move;     // m the crate is away from its resting place by then
        bool keeps_ground;  // the crate never leaves the ground meanwhile
    };
    const std::vector<Case> cases = {
        {"a force",
         [](SceneObject& c) {
             c.get_component<Rigidbody>()->add_force({0, 0, 400});
         },
         10, 0.5f, true},
        {"a new velocity",
         [](SceneObject& c) {
             c.get_component<Rigidbody>()->set_velocity({3, 0, 0});
         },
         10, 0.3f, true},
        {"a teleport",
         [](SceneObject& c) {
             c.transform().set_position({0, 3, 0});
         },
         10, 1.5f, false},
        {"the ground switched off",
         [this](SceneObject&) { engine_.find_object("ground")->set_active(false); }, 10, 0.1f, false},
        {"a ball dropped on it",
         [this](SceneObject&) {
             ball("ball", {0.3f, 2.5f, 0}, 0.3f, true);
         },
         30, 0.005f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& g = ground();
        g.add_component<Recorder>(&log_);
        SceneObject& volume = box("volume", {0, 0.5f, 0}, {3, 3, 3});
        volume.get_component<BoxCollider>()->set_trigger(true);
        volume.add_component<Recorder>(&log_);
        SceneObject& crate = box("crate", {0, 0.6f, 0}, {1, 1, 1}, true);
        Rigidbody& rb = body_of(crate);
        run(150);
        ASSERT_TRUE(rb.is_sleeping());
        EXPECT_EQ(log_, (std::vector<std::string>{"volume enter crate", "ground touch crate"}));
        run(50);
        EXPECT_EQ(log_.size(), 2u) << "sleeping keeps the contact and the trigger pair";
        const Vector3 rest = crate.transform().position();
        c.disturb(crate);
        run(c.steps);
        EXPECT_FALSE(rb.is_sleeping());
        EXPECT_GT(Vector3::distance(crate.transform().position(), rest), c.min_move);
        if (c.keeps_ground) {
            EXPECT_EQ(std::count(log_.begin(), log_.end(), "ground untouch crate"), 0);
            EXPECT_EQ(std::count(log_.begin(), log_.end(), "ground touch crate"), 1);
        }
        destroy(crate);
        destroy(volume);
        destroy(g);
        if (SceneObject* b = engine_.find_object("ball")) destroy(*b);
        run(1);
        log_.clear();
    }
}

TEST_F(PhysicsTest, BodiesThatHaveStoppedSleepSoonerThanOnesStillCreeping) {
    struct Case {
        const char* what;
        Vector3 velocity;  // given once, on a frictionless ground
        int asleep_by;     // steps after which it sleeps (0: not yet at the check)
    };
    const std::vector<Case> cases = {
        {"resting", {0, 0, 0}, 15},                // still for a fifth of a second
        {"creeping at 1 cm/s", {0.01f, 0, 0}, 0},  // calm, not still: the half second rule
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& g = ground();
        g.get_component<BoxCollider>()->set_friction(0);
        SceneObject& crate = box("crate", {0, 0.5f, 0}, {1, 1, 1}, true);
        crate.get_component<BoxCollider>()->set_friction(0);
        Rigidbody& rb = body_of(crate);
        rb.set_velocity(c.velocity);
        run(15);
        EXPECT_EQ(rb.is_sleeping(), c.asleep_by != 0);
        run(15);
        EXPECT_TRUE(rb.is_sleeping()) << "calm for half a second";
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
        destroy(crate);
        destroy(g);
        run(1);
    }
}

TEST_F(PhysicsTest, PiecesOnALayerThatIgnoresItselfPassEachOtherButMeetEverythingElse) {
    world().set_layers_collide(9, 9, false);
    ground();
    // Two pieces dropped into each other: each lands on the ground, and neither keeps the other up.
    SceneObject& low = box("low", {0, 0.6f, 0}, {1, 0.2f, 1}, true);
    SceneObject& high = box("high", {0.2f, 0.8f, 0}, {1, 0.2f, 1}, true);
    low.set_layer(9);
    high.set_layer(9);
    run(60);
    EXPECT_NEAR(low.transform().position().y, 0.1f, 0.02f);
    EXPECT_NEAR(high.transform().position().y, 0.1f, 0.02f);
    ASSERT_TRUE(body_of(low).is_sleeping());
    // Something on another layer dropped onto the sleeping pieces lands on them.
    SceneObject& crate = box("crate", {0, 1.5f, 0}, {0.5f, 0.5f, 0.5f}, true);
    run(60);
    EXPECT_NEAR(crate.transform().position().y, 0.45f, 0.03f);
}

TEST_F(PhysicsTest, LayerMatrixLetsBodiesFallThrough) {
    ground().set_layer(13);
    SceneObject& o = ball("b", {0, 1, 0}, 0.5f, true);
    o.set_layer(9);
    world().set_layers_collide(9, 13, false);
    run(50);
    EXPECT_LT(o.transform().position().y, -1.0f);
    world().set_layers_collide(9, 13, true);
    EXPECT_TRUE(world().layers_collide(13, 9));
}

TEST_F(PhysicsTest, BadSettingsAreRefusedWithAnErrorLine) {
    SceneObject& o = create_object("thing");
    auto& sphere = o.add_component<SphereCollider>(1.0f);
    auto& capsule = o.add_component<CapsuleCollider>();
    auto& box_c = o.add_component<BoxCollider>();
    auto& rb = o.add_component<Rigidbody>();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> unchanged;
    };
    const std::vector<Case> cases = {
        {"mass 0", [&] { rb.set_mass(0); }, [&] { return rb.mass() == 1; }},
        {"negative radius", [&] { sphere.set_radius(-1); }, [&] { return sphere.radius() == 1; }},
        {"capsule axis 3", [&] { capsule.set_direction(3); }, [&] { return capsule.direction() == 1; }},
        {"negative size",
         [&] {
             box_c.set_size({1, -1, 1});
         },
         [&] {
             return box_c.size() == Vector3{1, 1, 1};
         }},
        {"friction NaN", [&] { box_c.set_friction(std::nanf("")); },
         [&] { return box_c.friction() == 0.6f; }},
        {"restitution 2", [&] { box_c.set_restitution(2); }, [&] { return box_c.restitution() == 0; }},
        {"layer 32", [&] { world().set_layers_collide(32, 0, false); },
         [&] { return world().layers_collide(0, 0); }},
        {"force NaN",
         [&] {
             rb.add_force({std::nanf(""), 0, 0});
         },
         [&] { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console::clear();
        c.act();
        EXPECT_EQ(console::count(console::Level::Error), 1u);
        EXPECT_TRUE(c.unchanged());
    }
    run(2);
    EXPECT_TRUE(std::isfinite(o.transform().position().y));
}

}  // namespace
}  // namespace engine
