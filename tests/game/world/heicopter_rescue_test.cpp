/*
 * Checks a door trigger that switches a seat on, puts whatever enters onto it and freezes the
 * entering object's own body. The fixture sets the door and the seat under a moved and turned
 * helicopter, so world and local positions differ. One test calls the trigger handler directly, to
 * look at its effect without physics in between; the other lets the physics engine find the
 * overlap and then keeps stepping.
 */
#include "game/world/heicopter_rescue.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "support/engine_fixture.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

class RescueSeatTest : public testing_support::EngineTest {
  protected:
    RescueSeatTest() {
        SceneObject& heli = engine::create_object("Helicopter");
        heli.transform().set_position({5, 20, 5});
        heli.transform().set_euler_angles({0, 90, 0});
        // Kinematic, so that gravity does not pull the helicopter, and with it the seat and door,
        // down during the stepped test.
        heli.add_component<engine::Rigidbody>().set_kinematic(true);
        seat_ = &engine::create_object("Seat");
        seat_->transform().set_parent(&heli.transform(), false);
        // The helicopter's yaw of 90 degrees turns local z into world x, so the seat lies at (5 +
        // 1, 20 + 1, 5) = (6, 21, 5).
        seat_->transform().set_local_position({0, 1, 1});
        seat_->set_active(false);
        SceneObject& door = engine::create_object("RescueDoor");
        door.transform().set_parent(&heli.transform(), false);
        door.add_component<engine::BoxCollider>(Vector3{2, 2, 2}).set_trigger(true);
        rescue_ = &door.add_component<HeicopterRescue>();
        rescue_->Position = seat_->transform();
        engine_.step(1.0 / 60);
    }
    SceneObject* seat_ = nullptr;
    HeicopterRescue* rescue_ = nullptr;
};

TEST_F(RescueSeatTest, WhateverEntersIsPutOnTheSeatAndOnlyItsOwnBodyIsFrozen) {
    struct Case {
        const char* what;
        bool body_on_collider;  // the body sits on the collider's own object
        bool body_on_parent;    // the body sits on the collider's parent
        uint8_t frozen;         // expected constraints of the collider's own body, if any
    };
    const Case cases[] = {
        {"a body of its own", true, false, engine::freeze::kAll},
        {"no body at all", false, false, 0},
        {"a body on its parent", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& person = engine::create_object("Survivor");
        person.transform().set_position({0, 0, 0});
        if (c.body_on_parent) person.add_component<engine::Rigidbody>();
        // The collider sits on the part: the person itself in two cases, and a child of the person
        // when the body is on the parent.
        SceneObject& part = c.body_on_parent ? engine::create_object("Torso") : person;
        if (c.body_on_parent) part.transform().set_parent(&person.transform(), false);
        if (c.body_on_collider) part.add_component<engine::Rigidbody>();
        auto& collider = part.add_component<engine::CapsuleCollider>();
        // The case before has left the seat on, and it must be off for the check to show that this
        // call switched it on.
        seat_->set_active(false);

        rescue_->on_trigger_enter(collider);
        EXPECT_TRUE(seat_->active_self());
        EXPECT_EQ(part.transform().position(), seat_->transform().position());
        EXPECT_LT(engine::Quaternion::angle(part.transform().rotation(), seat_->transform().rotation()),
                  0.01f);
        if (auto* own = part.get_component<engine::Rigidbody>()) {
            EXPECT_EQ(own->constraints(), c.frozen);
        }
        if (c.body_on_parent) {
            EXPECT_EQ(person.get_component<engine::Rigidbody>()->constraints(), 0);
        }
    }
}

TEST_F(RescueSeatTest, AFrozenBodyStaysOnTheSeatWhileTheWorldSteps) {
    SceneObject& person = engine::create_object("Survivor");
    person.transform().set_position({5, 20, 5});  // falls into the volume
    person.add_component<engine::Rigidbody>();
    person.add_component<engine::SphereCollider>(0.4f);
    engine_.run_seconds(0.5, 1.0 / 60);
    EXPECT_TRUE(seat_->active_self());
    EXPECT_LT(Vector3::distance(person.transform().position(), seat_->transform().position()), 0.01f);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
