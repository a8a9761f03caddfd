// A steady frame of the gameplay scene in a real window at 1280x720: the game's frame, the front end's
// draw lists, OpenGL's drawing (finished, so a software renderer's work counts) and the swap. Run it on a
// display, or with tools/with-xvfb for Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "app/window/window.h"
#include "engine/core/engine.h"
#include "engine/media/render.h"
#include "game/core/game_facts.h"
#include "game/core/player_behaviour_status.h"
#include "scenes/build_helpers.h"
#include "scenes/fire_prop_piece.h"
#include "scenes/registry.h"

namespace {

void BM_WindowGameplayFrame(benchmark::State& state) {
    game::register_facts();
    engine::Engine e;
    app::window::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.open_links = false;
    std::string error;
    auto window = app::window::Window::open(o, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    window->attach(e);
    scenes::register_all(e);
    scenes::build_splash_services();
    e.open_scene("GamePlay");
    auto frame = [&](double dt) {
        window->pump_events();
        e.step(dt);
        window->finish_gpu();
        window->present();
    };
    for (int i = 0; i < 150; ++i) frame(0.05);  // the environment arrives, the loading screen goes
    if (!engine::Camera::main_camera()) {
        // A level that does not put the player in the world yet: the firefighter in front of burning fires.
        engine::SceneObject& spawn = scenes::empty_object("BenchSpawn", {0, 0, -6});
        for (float x : {-4.0f, 0.0f, 4.0f}) scenes::build_fire({x, 0, 3}, 1.5f);
        engine::find_first<PlayerBehaviourStatus>()->ActiveThirdPerson(
            engine::Ref<engine::Transform>(spawn.transform()));
    }
    for (int i = 0; i < 60; ++i) frame(1.0 / 60.0);

    double build = 0, submit = 0;
    for (auto _ : state) {
        frame(1.0 / 60.0);
        build += window->last_draw_times().build_ms;
        submit += window->last_draw_times().submit_ms;
    }
    state.counters["cpu_build_ms"] = benchmark::Counter(build, benchmark::Counter::kAvgIterations);
    state.counters["cpu_submit_ms"] = benchmark::Counter(submit, benchmark::Counter::kAvgIterations);
    state.counters["cpu_front_end_ms"] =
        benchmark::Counter(build + submit, benchmark::Counter::kAvgIterations);
    window->detach();
}
BENCHMARK(BM_WindowGameplayFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
