/*
 * Stops a car when something enters its trigger and restarts it after the exit, with Movement
 * polling the follower's speed twice a second for the wheels.
 */
#include "game/world/traffic_car_handler.h"

#include "engine/media/animation.h"

ENGINE_METHOD_TABLE(trafficCarHandler) {
    t.method("Movement", &trafficCarHandler::Movement);
}

namespace {
constexpr float kCruiseSpeed = 3;
constexpr double kResumeDelay = 2;
}  // namespace

void trafficCarHandler::on_start() {
    invoke_repeating("Movement", 0.5, 0.5);
    traveler = get_component<kits::waypoints::WaypointFollower>();
}

void trafficCarHandler::Movement() {
    kits::waypoints::WaypointFollower& follower = *traveler;
    // Zero is kept, so a trigger stop outlasts the polling; another value, say 5, becomes 3.
    speed = follower.speed == 0 ? 0 : kCruiseSpeed;
    follower.speed = speed;
}

void trafficCarHandler::on_late_frame() {
    // The wheels turn by speed per frame, with no time factor.
    for (const engine::Ref<engine::Transform>& wheel : Wheels) wheel->rotate(engine::Vector3::right(), speed);
}

void trafficCarHandler::on_trigger_enter(engine::Collider&) {
    traveler->speed = 0;
    if (auto* animator = get_component<engine::Animator>()) animator->set_bool("idle", true);
}

void trafficCarHandler::on_trigger_exit(engine::Collider&) {
    start_sequence(resume_after_exit());
}

engine::Sequence trafficCarHandler::resume_after_exit() {
    co_await engine::wait_seconds(kResumeDelay);
    // A non-zero desireSpeed holds only until the next Movement call, which sets 3.
    traveler->speed = desireSpeed;
    if (auto* animator = get_component<engine::Animator>()) animator->set_bool("idle", false);
}
