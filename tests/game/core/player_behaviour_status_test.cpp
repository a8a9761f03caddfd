/*
 * Checks how PlayerBehaviourStatus switches between the truck, helicopter and firefighter rigs,
 * and which switcher holds the shared Instance slot. The fixture makes the objects switched off,
 * wires them into one switcher and runs a frame. Its tests then store the selected vehicle
 * indexes, call ResetAll or an Active method, and compare the names of the rigs left on, which
 * catches a rig that is wrongly on as well as one that is missing. The slot test builds its own
 * engine and opens the same scene twice.
 */
#include "game/core/player_behaviour_status.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "game/core/game_constant.h"
#include "support/engine_fixture.h"

using engine::Quaternion;
using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

namespace {

using Names = std::set<std::string>;

// A gameplay scene's three rigs: three trucks and two helicopters under a moved and turned parent, and
// a spawn point under another, so only a world-space copy of the pose lands on the spot.
class RigSwitchTest : public testing_support::EngineTest {
  protected:
    RigSwitchTest() {
        SceneObject& vehicles = engine::create_object("Vehicles");
        vehicles.transform().set_position({100, 0, -20});
        vehicles.transform().set_euler_angles({0, 70, 0});
        // Every object made here is recorded in rigs_, which the helpers search and loop over. One
        // created without this lambda would be absent from the checks.
        auto rig = [&](const std::string& name, SceneObject* parent = nullptr) {
            SceneObject& o = engine::create_object(name);
            if (parent) o.transform().set_parent(&parent->transform());
            o.set_active(false);
            rigs_.push_back(&o);
        };
        for (int i = 0; i < 3; ++i) rig("Truck" + std::to_string(i), &vehicles);
        for (const char* name :
             {"TruckCamera", "TruckUI", "Firefighter", "FirefighterCamera", "FirefighterUI"})
            rig(name);
        for (int i = 0; i < 2; ++i) rig("Heli" + std::to_string(i), &vehicles);
        rig("HeliCamera");
        rig("HeliUI");
        // switcher_ has to be set before wire(), which reaches the fields through it.
        switcher_ = engine::create_object("Rigs").add_component<PlayerBehaviourStatus>();
        wire();

        SceneObject& spawn_parent = engine::create_object("SpawnArea");
        spawn_parent.transform().set_position({3, 1, 4});
        spawn_parent.transform().set_euler_angles({0, 45, 0});
        SceneObject& spawn = engine::create_object("Spawn");
        spawn.transform().set_parent(&spawn_parent.transform());
        spawn.transform().set_local_position({2, 0.5f, -1});
        spawn.transform().set_local_euler_angles({5, 30, 10});
        spawn_ = &spawn.transform();
        // Gives the switcher its first frame, so its start-up is over before a test calls it.
        engine_.step(1.0 / 60);
    }

    PlayerBehaviourStatus& switcher() { return *switcher_; }
    // Fills the switcher's fields as the scene builder would.
    void wire() {
        PlayerBehaviourStatus& s = switcher();
        // Clearing first lets wire() be called again. Without it a second call would leave six
        // trucks in the list, and a truck index of 3 or 5 would no longer be out of range.
        s._Truck.Trucks.clear();
        for (int i = 0; i < 3; ++i) s._Truck.Trucks.push_back(rig_named("Truck" + std::to_string(i)).ref());
        s._Truck.Camera = rig_named("TruckCamera").ref();
        s._Truck.UI = rig_named("TruckUI").ref();
        s._Thirdperson.Characters = rig_named("Firefighter").ref();
        s._Thirdperson.Camera = rig_named("FirefighterCamera").ref();
        s._Thirdperson.UI = rig_named("FirefighterUI").ref();
        s._helicopter.helicopter.clear();
        for (int i = 0; i < 2; ++i)
            s._helicopter.helicopter.push_back(rig_named("Heli" + std::to_string(i)).ref());
        s._helicopter.Camera = rig_named("HeliCamera").ref();
        s._helicopter.UI = rig_named("HeliUI").ref();
    }
    SceneObject& rig_named(const std::string& name) {
        for (SceneObject* o : rigs_)
            if (o->name() == name) return *o;
        // A misspelt name fails the test with a message that gives the name, so callers can use
        // the returned reference without a check.
        throw std::logic_error("no rig " + name);
    }
    void set_all_rigs(bool on) {
        for (SceneObject* o : rigs_) o->set_active(on);
    }
    Names rigs_on() const {
        Names on;
        for (SceneObject* o : rigs_)
            if (o->active_self()) on.insert(o->name());
        return on;
    }
    // Both poses are read in world space, and the small limits allow for float rounding on the way
    // through two turned parents.
    void expect_at_spawn(const std::string& name) {
        const engine::Transform& t = rig_named(name).transform();
        EXPECT_LT(Vector3::distance(t.position(), spawn_->position()), 1e-4f) << name;
        EXPECT_LT(Quaternion::angle(t.rotation(), spawn_->rotation()), 0.01f) << name;
    }
    static void select(int truck, int helicopter) {
        engine::store().set(GameConstant::SelectedTruckSelection, truck);
        engine::store().set(GameConstant::SelectedHelicopterSelection, helicopter);
    }

    Ref<PlayerBehaviourStatus> switcher_;
    std::vector<SceneObject*> rigs_;
    engine::Transform* spawn_ = nullptr;
};

enum class Role { ThirdPerson, Truck, Helicopter };

void activate(PlayerBehaviourStatus& s, Role role, Ref<engine::Transform> spawn) {
    switch (role) {
        case Role::ThirdPerson:
            s.ActiveThirdPerson(spawn);
            break;
        case Role::Truck:
            s.ActiveTruck(spawn);
            break;
        case Role::Helicopter:
            s.ActiveHelicopter(spawn);
            break;
    }
}

TEST_F(RigSwitchTest, ResetThenActivateLeavesExactlyOneRigOnAtTheSpawn) {
    struct Case {
        const char* what;
        Role role;
        int truck;
        int helicopter;
        Names on;
    };
    const std::vector<Case> cases = {
        {"firefighter", Role::ThirdPerson, 0, 0, {"Firefighter", "FirefighterCamera", "FirefighterUI"}},
        {"first truck", Role::Truck, 0, 0, {"Truck0", "TruckCamera", "TruckUI"}},
        {"middle truck", Role::Truck, 1, 0, {"Truck1", "TruckCamera", "TruckUI"}},
        {"last truck", Role::Truck, 2, 0, {"Truck2", "TruckCamera", "TruckUI"}},
        {"helicopter ignores the truck index", Role::Helicopter, 2, 0, {"Heli0", "HeliCamera", "HeliUI"}},
        {"helicopter at its own index", Role::Helicopter, 0, 1, {"Heli1", "HeliCamera", "HeliUI"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.truck, c.helicopter);
        // Whatever role was on before: the selected vehicles and every camera and control set.
        set_all_rigs(true);
        // ResetAll switches off only the vehicles at the stored indexes, so the others must be off
        // beforehand. Left on, they would still be in the set that is expected to be empty.
        for (int i = 0; i < 3; ++i) rig_named("Truck" + std::to_string(i)).set_active(i == c.truck);
        for (int i = 0; i < 2; ++i) rig_named("Heli" + std::to_string(i)).set_active(i == c.helicopter);

        switcher().ResetAll();
        EXPECT_EQ(rigs_on(), Names{});
        activate(switcher(), c.role, *spawn_);
        EXPECT_EQ(rigs_on(), c.on);
        // Cameras and control panels are left out of the pose check by name, which leaves the
        // vehicle or the firefighter.
        for (const std::string& name : c.on)
            if (name.find("Camera") == std::string::npos && name.find("UI") == std::string::npos)
                expect_at_spawn(name);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(RigSwitchTest, ResetAllTouchesOnlyTheSelectedVehicles) {
    select(1, 0);
    set_all_rigs(true);
    switcher().ResetAll();
    // Truck1 and Heli0 are the stored choice and go off, together with the cameras, the panels and
    // the firefighter. Storing a new index before the reset would therefore leave the old vehicle
    // on.
    EXPECT_EQ(rigs_on(), (Names{"Truck0", "Truck2", "Heli1"}));
}

TEST_F(RigSwitchTest, ActivatingTwiceWithoutResetLeavesBothRigsOn) {
    select(2, 0);
    // The Active methods switch their own rig on and leave the others alone, so a caller who wants
    // a single rig has to call ResetAll first.
    switcher().ActiveTruck(*spawn_);
    switcher().ActiveHelicopter(*spawn_);
    EXPECT_EQ(rigs_on(), (Names{"Truck2", "TruckCamera", "TruckUI", "Heli0", "HeliCamera", "HeliUI"}));
}

// A bad index or a missing object ends the call at that step with one error line; what it did before stays.
TEST_F(RigSwitchTest, FailuresStopAtTheStepAndKeepEarlierSteps) {
    const Names all = {
        "Truck0",        "Truck1", "Truck2", "TruckCamera", "TruckUI", "Firefighter", "FirefighterCamera",
        "FirefighterUI", "Heli0",  "Heli1",  "HeliCamera",  "HeliUI"};
    // ResetAll starts with the helicopter: at truck index 5 its three objects are already off when
    // the truck lookup fails, while the truck camera, the truck panel and the firefighter set have
    // not been reached.
    Names all_but_helicopter = all;
    for (const char* n : {"Heli0", "HeliCamera", "HeliUI"}) all_but_helicopter.erase(n);
    struct Case {
        const char* what;
        int truck;
        // Activations start with everything off, so on_after lists what the call managed to switch
        // on. Resets start with everything on, so there it lists what the call did not reach.
        bool start_on;
        std::function<void(PlayerBehaviourStatus&, engine::Transform&)> act;
        Names on_after;
        std::string placed;  // the rig that reached the spawn before the failure, if any
    };
    // The rows also pin down the order inside an activation. A null spawn point leaves the
    // firefighter off, so the pose is copied before anything is switched on.
    const std::vector<Case> cases = {
        {"truck index one past the end",
         3,
         false,
         [](PlayerBehaviourStatus& s, engine::Transform& sp) { s.ActiveTruck(sp); },
         {},
         ""},
        {"negative truck index",
         -1,
         false,
         [](PlayerBehaviourStatus& s, engine::Transform& sp) { s.ActiveTruck(sp); },
         {},
         ""},
        {"reset with a bad truck index keeps the helicopter steps", 5, true,
         [](PlayerBehaviourStatus& s, engine::Transform&) { s.ResetAll(); }, all_but_helicopter, ""},
        {"missing truck camera after the truck came on",
         1,
         false,
         [](PlayerBehaviourStatus& s, engine::Transform& sp) {
             // The truck is placed and switched on before the camera is used, so Truck1 stays on
             // at the spawn while TruckUI is not reached.
             s._Truck.Camera.reset();
             s.ActiveTruck(sp);
         },
         {"Truck1"},
         "Truck1"},
        {"reset with no helicopters switches nothing off", 0, true,
         [](PlayerBehaviourStatus& s, engine::Transform&) {
             // With an empty list the very first step of ResetAll fails, so the truck and
             // firefighter steps do not run either, although truck index 0 is valid.
             s._helicopter.helicopter.clear();
             s.ResetAll();
         },
         all, ""},
        {"absent spawn point",
         0,
         false,
         [](PlayerBehaviourStatus& s, engine::Transform&) { s.ActiveThirdPerson(nullptr); },
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::console::clear();
        // Puts back the camera reference and the helicopter list that an earlier case may have
        // emptied. Otherwise a later case could fail at the wrong step.
        wire();
        select(c.truck, 0);
        set_all_rigs(c.start_on);
        // Moves all rigs to the world origin, away from the spawn, so that the distance check at
        // the end reveals any rig that was moved.
        for (SceneObject* o : rigs_) o->transform().set_position(Vector3::zero());

        // guarded catches the failure, logs it as an error line and returns false, which lets the
        // test go on to look at the state left behind.
        EXPECT_FALSE(engine::Engine::guarded("rig switch", &switcher(), [&] { c.act(switcher(), *spawn_); }));
        EXPECT_EQ(errors().size(), 1u);
        EXPECT_EQ(rigs_on(), c.on_after);
        if (!c.placed.empty()) expect_at_spawn(c.placed);
        // Nothing that was not switched on may have moved either.
        for (SceneObject* o : rigs_)
            if (o->name() != c.placed) {
                EXPECT_LT(o->transform().position().magnitude(), 1e-4f) << o->name();
            }
    }
}

// The slot: the first switcher to start holds it for as long as it lives; a reloaded scene's switcher
// takes over from the destroyed one.
TEST(RigSwitchInstanceTest, FirstLiveSwitcherKeepsTheSlot) {
    engine::console::clear();
    engine::Engine e;
    Ref<PlayerBehaviourStatus> first, second;
    // The builder runs at each open_scene and overwrites first and second, so after the reload
    // they refer to the new objects.
    e.register_scene("Gameplay", [&] {
        first = engine::create_object("First").add_component<PlayerBehaviourStatus>();
        second = engine::create_object("Second").add_component<PlayerBehaviourStatus>();
    });
    ASSERT_TRUE(e.open_scene("Gameplay"));
    // The slot is claimed during start-up, which needs a frame. First was added before Second and
    // so gets there first.
    e.step(1.0 / 60);
    ASSERT_TRUE(first);
    EXPECT_EQ(PlayerBehaviourStatus::Instance, first);
    e.step(1.0 / 60);
    EXPECT_EQ(PlayerBehaviourStatus::Instance, first);

    // A switcher added later in the same scene still does not take it.
    engine::create_object("Late").add_component<PlayerBehaviourStatus>();
    e.step(1.0 / 60);
    EXPECT_EQ(PlayerBehaviourStatus::Instance, first);

    // Copied before the reload overwrites first. The old reference is needed below to show that
    // the slot holds the new switcher and not the destroyed one.
    const Ref<PlayerBehaviourStatus> old_first = first;
    ASSERT_TRUE(e.open_scene("Gameplay"));
    // This has to be read before the next step: the old switcher is gone and the new ones have not
    // started. Because the slot reads as empty here, the new First can claim it.
    EXPECT_FALSE(PlayerBehaviourStatus::Instance) << "a destroyed switcher reads as none";
    e.step(1.0 / 60);
    EXPECT_TRUE(PlayerBehaviourStatus::Instance);
    EXPECT_EQ(PlayerBehaviourStatus::Instance, first);
    EXPECT_FALSE(PlayerBehaviourStatus::Instance == old_first);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

}  // namespace
