/*
 * Builds fires and a firefighter's equipment in a running engine and checks their wiring and how
 * they act on each other. A fire is a trigger volume with a flame child that follows the volume
 * being enabled or disabled. The equipment's water jet looks for the Fire layer, raises a progress
 * figure while it hits, and then disables that volume, which puts the flame out. The equipment
 * tests mostly go through build(), which opens a scene made of the rig, a canvas and a fire, and
 * keeps what the builder returned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/world/fire_pipe_handler.h"
#include "game/world/v_third_person_input.h"
#include "game/world/water_througer.h"
#include "kits/character/character.h"
#include "kits/touch/touch_input.h"
#include "scenes/fire_prop_piece.h"
#include "scenes/firefighter_equipment_piece.h"
#include "support/engine_fixture.h"

using engine::SceneObject;
using engine::Vector3;
using kits::character::CharacterMotor;
using kits::character::OrbitCamera;

namespace {

using FirePieceTest = testing_support::EngineTest;

TEST_F(FirePieceTest, AFireIsATriggerOnTheFireLayerWithAVisibleFlame) {
    struct Case {
        float size;
        float built;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each pair is the size asked for and the size built. Zero, negative and NaN sizes all fall
    // back to 1. NaN needs its own case because it compares false with everything, so a plain
    // "size <= 0" test would let it through.
    for (const Case& c : std::vector<Case>{{1, 1}, {2.5f, 2.5f}, {0, 1}, {-3, 1}, {nan, 1}}) {
        SCOPED_TRACE(c.size);
        SceneObject& fire = scenes::build_fire({3, 0, 7}, c.size);
        EXPECT_EQ(fire.layer(), engine::layer_by_name("Fire"));
        EXPECT_EQ(fire.transform().position(), (Vector3{3, 0, 7}));
        auto* box = fire.get_component<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->is_trigger());
        // The volume is one and a half times as tall as it is wide: size 2.5 gives 2.5 by 3.75 by
        // 2.5. Its centre must therefore sit 1.875 m up for the bottom to rest at y = 0.
        EXPECT_EQ(box->size(), (Vector3{c.built, 1.5f * c.built, c.built}));
        const engine::Aabb bounds = box->bounds();
        EXPECT_NEAR(bounds.min.y, 0, 1e-5) << "the volume stands on the base";

        engine::Transform* flame = fire.transform().find("Flame");
        ASSERT_NE(flame, nullptr);
        auto* shape = flame->object().get_component<engine::Shape>();
        ASSERT_NE(shape, nullptr);
        EXPECT_GT(shape->color.r, 0.9f);
        EXPECT_GT(shape->color.g, 0.3f);
        EXPECT_LT(shape->color.b, 0.2f);
        auto* particles = flame->object().get_component<engine::ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        EXPECT_TRUE(particles->is_playing());
        // The fire is destroyed and a frame run before the next size is built on the same spot.
        engine::destroy(fire);
        engine_.step(1.0 / 60);
    }
}

// The water jet puts a fire out by switching its volume off: the flame goes out on the next frame, and a
// volume switched on again lights it. Only the changes act: a level may switch the flame itself.
TEST_F(FirePieceTest, TheFlameFollowsTheFiresVolume) {
    SceneObject* fire = nullptr;
    // The lambda runs when the scene is opened, not when it is registered, so the pointer stays
    // null until open_scene returns.
    engine_.register_scene("Fires", [&] { fire = &scenes::build_fire({0, 0, 5}); });
    ASSERT_TRUE(engine_.open_scene("Fires"));
    engine_.step(1.0 / 60);
    ASSERT_TRUE(fire);
    engine::Collider& volume = *fire->get_component<engine::Collider>();
    SceneObject& flame = fire->transform().find("Flame")->object();
    ASSERT_TRUE(flame.active_self());

    // The flame is not touched here; it reacts to the volume during the next step, which is why a
    // frame is run before each check.
    volume.set_enabled(false);
    engine_.step(1.0 / 60);
    EXPECT_FALSE(flame.active_self()) << "put out";
    volume.set_enabled(true);
    engine_.step(1.0 / 60);
    EXPECT_TRUE(flame.active_self()) << "lit again";

    // A level's own switch holds while the volume stays as it is.
    flame.set_active(false);
    // The flame was switched off by hand while the volume stayed enabled. Code that copied the
    // volume's state each frame would light it again within these five frames.
    engine_.run_frames(5);
    EXPECT_FALSE(flame.active_self());
    flame.set_active(true);

    // Put out while the fire is switched off: it comes back on without its flame.
    fire->set_active(false);
    // The change happens while the fire is inactive, so it has to be noticed after the fire is
    // switched on again.
    volume.set_enabled(false);
    engine_.step(1.0 / 60);
    fire->set_active(true);
    engine_.step(1.0 / 60);
    EXPECT_FALSE(flame.active_self());
    EXPECT_TRUE(errors().empty());
}

// A firefighter rig as the rig builder leaves it: body, collider, the kit's motor, and the kit's orbit camera
// as the main camera, on flat ground, with a fire 5 m ahead.
class EquipmentTest : public testing_support::EngineTest {
  protected:
    static SceneObject& rig() {
        SceneObject& ground = engine::create_object("Ground");
        ground.add_component<engine::BoxCollider>(Vector3{100, 1, 100}, Vector3{0, -0.5f, 0});
        SceneObject& character = engine::create_object("Firefighter");
        character.add_component<engine::CapsuleCollider>(0.3f, 1.8f, 1, Vector3{0, 0.9f, 0});
        character.add_component<engine::Rigidbody>();
        character.add_component<CharacterMotor>();
        SceneObject& cam = engine::create_object("FirefighterCamera");
        cam.set_tag("MainCamera");
        cam.add_component<engine::Camera>();
        cam.add_component<OrbitCamera>().target = character.transform();
        // A decoy: this orbit camera has no target, so picking any orbit camera instead of the one
        // that follows the character would show up as a wrong reference.
        SceneObject& other = engine::create_object("SomeOtherOrbit");
        other.add_component<OrbitCamera>();
        return character;
    }

    // Opens the scene and runs one frame, so that the members below are filled in. A failed ASSERT
    // in here leaves this function but not the calling test, which would then go on with null
    // pointers.
    void build(bool pass_cameras = false) {
        engine_.register_scene("Gameplay", [this, pass_cameras] {
            SceneObject& character = rig();
            SceneObject& canvas = engine::ui::create_canvas("Canvas").object();
            fire_ = &scenes::build_fire({0, 0, 5});
            if (pass_cameras) {
                SceneObject& cam = engine::create_object("PassedCamera");
                passed_orbit_ = &cam.add_component<OrbitCamera>();
                passed_camera_ = &cam.add_component<engine::Camera>();
                kit_ = scenes::add_firefighter_equipment(character, canvas, *passed_orbit_, *passed_camera_);
            } else {
                kit_ = scenes::add_firefighter_equipment(character, canvas);
            }
            character_ = &character;
        });
        ASSERT_TRUE(engine_.open_scene("Gameplay"));
        engine_.step(1.0 / 60);
    }

    // Borrowed from the open scene and null until build() has run.
    SceneObject* character_ = nullptr;
    SceneObject* fire_ = nullptr;
    OrbitCamera* passed_orbit_ = nullptr;
    engine::Camera* passed_camera_ = nullptr;
    scenes::FirefighterEquipment kit_;
};

TEST_F(EquipmentTest, WiresTheInputToTheRigsMotorAndCameras) {
    build();
    ASSERT_TRUE(kit_.input);
    EXPECT_EQ(&kit_.input->object(), character_);
    EXPECT_EQ(kit_.input->cc.get(), character_->get_component<CharacterMotor>());
    SceneObject* cam = engine::Engine::current().find_object("FirefighterCamera");
    EXPECT_EQ(kit_.input->tpCamera.get(), cam->get_component<OrbitCamera>()) << "the one following him";
    EXPECT_EQ(kit_.input->cameraMain.get(), cam->get_component<engine::Camera>());
    EXPECT_TRUE(errors().empty());
}

TEST_F(EquipmentTest, CamerasPassedInAreUsed) {
    build(true);
    EXPECT_EQ(kit_.input->tpCamera.get(), passed_orbit_);
    EXPECT_EQ(kit_.input->cameraMain.get(), passed_camera_);
}

TEST_F(EquipmentTest, TheNozzleAndItsProgressStartPutAway) {
    build();
    ASSERT_TRUE(kit_.nozzle && kit_.water_jet && kit_.water && kit_.progress_bar && kit_.progress_text);
    EXPECT_EQ(kit_.nozzle->transform().parent(), &character_->transform());
    EXPECT_FALSE(kit_.nozzle->active_self());
    EXPECT_FALSE(kit_.water->active_self());
    EXPECT_FALSE(kit_.progress_bar->object().active_self());
    // The jet component sits on the nozzle object itself, so a nozzle that is put away keeps the
    // jet idle as well.
    EXPECT_EQ(&kit_.water_jet->object(), kit_.nozzle.get());
    // The jet looks for the Fire layer alone, the layer build_fire puts its volume on.
    EXPECT_EQ(kit_.water_jet->mask, engine::layer_mask({"Fire"}));
    EXPECT_GT(kit_.water_jet->_range, 0);
    EXPECT_EQ(kit_.water_jet->_workingImage, kit_.progress_bar);
    EXPECT_EQ(kit_.water_jet->_workingText, kit_.progress_text);
    EXPECT_EQ(kit_.progress_bar->fill(), engine::ImageFill::Horizontal);
    EXPECT_EQ(kit_.hose_end->Target, kit_.hose_anchor);
    EXPECT_EQ(kit_.hose_anchor->parent(), &character_->transform());
}

// What a level does with the equipment: hose up with walking off, spray until the progress passes 100, and
// see the fire go out on the next tick; then turn away with R and the jet stops.
TEST_F(EquipmentTest, SprayingPutsTheFireAheadOutAndTurningAwayStopsTheJet) {
    build();
    kit_.nozzle->set_active(true);
    // A static flag, shared by all inputs and not tied to this rig.
    vThirdPersonInput::canMove = false;
    int frames = 0;
    // The frame limit turns a jet that never hits into a failed assertion below instead of an
    // endless loop.
    while (kit_.water_jet->FireExtinguishArea <= 100 && frames < 10000) {
        engine_.step(1.0 / 30);
        ++frames;
    }
    ASSERT_GT(kit_.water_jet->FireExtinguishArea, 100);
    EXPECT_TRUE(kit_.water->active_self());
    EXPECT_TRUE(kit_.progress_bar->object().active_self());
    // 61 ticks of 50 / 30 make about 101.67, which the text shows rounded to 102.
    EXPECT_EQ(kit_.progress_text->text(), "102%")
        << "60 ticks of 50 / 30 stay at or under 100; the 61st passes it";
    engine_.run_seconds(0.25, 1.0 / 30);
    EXPECT_FALSE(fire_->get_component<engine::Collider>()->enabled());
    EXPECT_FALSE(fire_->transform().find("Flame")->object().active_self()) << "the flame is out too";
    EXPECT_FALSE(kit_.progress_bar->object().active_self());

    // Enabling the volume again gives the jet a target, so the water must be running before the
    // turn; otherwise its being off afterwards would prove nothing.
    fire_->get_component<engine::Collider>()->set_enabled(true);
    engine_.run_seconds(0.25, 1.0 / 30);
    ASSERT_TRUE(kit_.water->active_self());
    // 114 is the character code of a lower-case r, the turn key mentioned above.
    kits::touch::press_key(114);
    engine_.run_seconds(3, 1.0 / 30);  // 90 degrees to the right
    EXPECT_NEAR(character_->transform().euler_angles().y, 90, 1);
    EXPECT_FALSE(kit_.water->active_self());
    EXPECT_NEAR(character_->transform().position().z, 0, 0.05f) << "he turned on the spot";
    EXPECT_TRUE(errors().empty());
}

TEST_F(EquipmentTest, TheHoseEndWaitsOnTheFirefightersBack) {
    build();
    engine_.step(1.0 / 60);
    // An exact match: the hose end is placed on its anchor and does not trail behind it.
    EXPECT_EQ(kit_.hose_end->transform().position(), kit_.hose_anchor->position());
}

TEST_F(EquipmentTest, ARigWithoutAMotorIsRefused) {
    SceneObject& bare = engine::create_object("Bare");
    // The bare object has no CharacterMotor, so the builder throws instead of returning equipment
    // with an unset reference.
    EXPECT_THROW(scenes::add_firefighter_equipment(bare, engine::ui::create_canvas("C").object()),
                 engine::MissingReference);
}

TEST_F(EquipmentTest, AnInputAlreadyOnTheRigIsReused) {
    SceneObject& character = engine::create_object("Firefighter");
    character.set_active(false);
    character.add_component<CharacterMotor>();
    // The input is there before the equipment is added. The builder must keep this one, since two
    // on a character would both handle the same touches, and must still leave it linked to the
    // motor.
    auto& existing = character.add_component<vThirdPersonInput>();
    auto kit = scenes::add_firefighter_equipment(character, engine::ui::create_canvas("C").object());
    EXPECT_EQ(kit.input.get(), &existing);
    EXPECT_EQ(character.get_components<vThirdPersonInput>().size(), 1u);
    EXPECT_EQ(existing.cc.get(), character.get_component<CharacterMotor>());
}

}  // namespace
