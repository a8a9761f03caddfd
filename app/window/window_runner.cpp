/*
 * Runs the game in a window from start to exit code: opens the window, sets up the engine, then
 * loops over frames until the player, the game or a limit ends the run. Each pass pumps events,
 * lets the autopilot or campaign act, steps the engine (which draws), saves a screenshot if this
 * is the last frame, and presents. Benchmarks also collect timings, summarised at the end. The
 * exit code is 3 when no window opens, 2 when the scene does not open, 4 when a screenshot cannot
 * be written, and 0 otherwise.
 */
#include "app/window/window_runner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "app/autopilot/campaign.h"
#include "app/window/window.h"
#include "engine/core/paths.h"
#include "engine/math/random.h"
#include "game/core/game_facts.h"
#include "kits/ads/ads.h"

namespace app::window {

namespace {

struct Samples {
    std::vector<double> frame_ms, build_ms, submit_ms;
};

// Takes p from 0 to 1 and picks the nearest sample without interpolating; v is a copy, so sorting
// leaves the caller's order alone. For 10, 12, 14, 40 and p = 0.5 the index is 0.5 * 3 + 0.5 = 2,
// giving 14, the upper of the two middle values. No samples give 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// With no samples the figures print as zeros. A very long scene name cuts the line at the buffer's
// size instead of overrunning it.
void report(const Samples& s, const Window& w, const std::string& scene) {
    char line[512];
    std::snprintf(
        line, sizeof line,
        "benchmark: %s at %dx%d, %zu frames: frame %.2f ms median (mean %.2f, p95 %.2f); front end CPU "
        "%.3f ms median building draw lists (p95 %.3f) + %.3f ms submitting to OpenGL (p95 %.3f)\n",
        scene.c_str(), w.width(), w.height(), s.frame_ms.size(), percentile(s.frame_ms, 0.5),
        mean(s.frame_ms), percentile(s.frame_ms, 0.95), percentile(s.build_ms, 0.5),
        percentile(s.build_ms, 0.95), percentile(s.submit_ms, 0.5), percentile(s.submit_ms, 0.95));
    std::cout << line << std::flush;
}

}  // namespace

int run_window(const Options& options, const SceneRegistration& register_scenes,
               const std::string& first_scene) {
    WindowOptions wo;
    wo.width = options.window_width;
    wo.height = options.window_height;
    // Waiting for the screen would hide the real frame time, so a benchmark turns vsync off.
    wo.vsync = !options.benchmark;
    std::string error;
    std::unique_ptr<Window> window = Window::open(wo, error);
    if (!window) {
        std::cerr << "fire-rescue: " << error << "\n";
        return 3;
    }

    engine::console::set_echo(true);
    engine::EngineOptions eo;
    eo.data_dir = options.data_dir.empty() ? engine::default_data_dir(game::kDataFolder) : options.data_dir;
    eo.wall_clock = !options.fixed_frame_time;
    engine::Engine e(eo);
    // A given seed makes the random sequence repeatable; otherwise the clock picks one. It is set
    // before the scenes are registered and opened, so numbers drawn there follow it too.
    engine::set_random_seed(
        options.seed ? *options.seed
                     : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    if (register_scenes) register_scenes(e);
    window->attach(e);
    std::optional<autopilot::Autopilot> pilot;
    std::optional<autopilot::Campaign> campaign;
    // The campaign takes precedence, so at most one of campaign and pilot exists.
    if (plays_campaign(options, first_scene)) {
        autopilot::CampaignOptions co;
        if (options.autopilot_levels) co.levels = *options.autopilot_levels;
        campaign.emplace(co);
    } else if (options.autopilot) {
        pilot.emplace();
    } else {
        // As on a phone: a full-screen advertisement stays up until the player closes it after its countdown.
        kits::ads::AdService::current().set_hold_shows(true);
    }
    const std::string scene = options.scene.empty() ? first_scene : options.scene;
    if (!e.open_scene(scene)) return 2;

    // -1 stands for no limit, here and for the time; the checks below test for >= 0 first.
    const long long frame_limit = options.frames ? *options.frames : -1;
    const double time_limit = options.seconds ? *options.seconds : -1;
    const auto frame_budget = std::chrono::microseconds(16667);
    Samples samples;
    // The first frames fill the text and mesh caches; a benchmark measures the steady frames after them.
    const long long warm_up = 30;
    // Starts out true when no screenshot was asked for, which skips the fallback after the loop.
    bool screenshot_written = options.screenshot.empty();
    for (long long n = 0; !e.quit_requested(); ++n) {
        if (frame_limit >= 0 && n >= frame_limit) break;
        // Summed frame times can land a hair under the limit, such as 0.9999999999 for 1 second;
        // the small margin prevents an extra frame.
        if (time_limit >= 0 && e.real_time() >= time_limit - 1e-9) break;
        const auto start = std::chrono::steady_clock::now();
        // Closing the window ends the loop before the engine steps again.
        if (!window->pump_events()) break;
        // The autopilot plays until its level ends; the window then stays for the player to look at.
        if (pilot && !pilot->finished()) pilot->step(e);
        if (campaign && !campaign->finished()) {
            campaign->step(e);
            // The summary shows at once; the window stays for the player to look at.
            if (campaign->finished()) campaign->write_summary(e);
        }
        if (options.fixed_frame_time)
            e.step(options.frame_seconds);
        else
            e.frame();
        // Repeats the loop's own end conditions after the step, because the picture must be saved
        // before present() swaps it away. With a limit of 10 frames, n = 9 gives n + 1 = 10 and is
        // the last.
        const bool last = e.quit_requested() || (frame_limit >= 0 && n + 1 >= frame_limit) ||
                          (time_limit >= 0 && e.real_time() >= time_limit - 1e-9);
        if (last && !options.screenshot.empty()) {
            if (!window->save_screenshot(options.screenshot, error)) {
                std::cerr << "fire-rescue: " << error << "\n";
                return 4;
            }
            std::cout << "screenshot: " << options.screenshot.string() << "\n";
            screenshot_written = true;
        }
        window->present();
        if (options.benchmark) {
            // Waits for the GPU before the clock is read, or work still queued would be missing
            // from the frame time.
            window->finish_gpu();
            // Frames 0 to 29 are left out, so a run of 100 frames yields 70 samples and one of 30
            // or fewer yields none.
            if (n >= warm_up) {
                samples.frame_ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
                samples.build_ms.push_back(window->last_draw_times().build_ms);
                samples.submit_ms.push_back(window->last_draw_times().submit_ms);
            }
        } else if (!options.fixed_frame_time) {
            // The swap does not wait for the screen everywhere (a virtual display never does): keep to 60
            // fps.
            const auto spent = std::chrono::steady_clock::now() - start;
            // Sleeps only for what is left of the frame, rounded down to whole milliseconds: after
            // 10.2 ms, 6.467 ms remain and the delay is 6. A frame already over budget does not
            // wait.
            if (spent < frame_budget)
                SDL_Delay(static_cast<Uint32>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(frame_budget - spent).count()));
        }
    }
    if (!screenshot_written) {
        // The window closed before the last frame: show what it showed then.
        if (!window->save_screenshot(options.screenshot, error)) {
            std::cerr << "fire-rescue: " << error << "\n";
            return 4;
        }
    }
    if (options.benchmark) report(samples, *window, scene);
    engine::console::info("window run ended after " + std::to_string(e.frame_count()) + " frames, " +
                          std::to_string(e.real_time()) + " s");
    // The engine is declared after the window and so is destroyed before it. Detaching now removes
    // the service while the engine still exists, leaving the window's destructor nothing to
    // remove.
    window->detach();
    return 0;
}

}  // namespace app::window
