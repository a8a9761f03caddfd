// The autopilot: plays the level on screen as a player would.
//
// Use: make one Autopilot per run and call step() once per frame, before the engine runs that frame:
//
//     app::autopilot::Autopilot pilot;
//     while (!pilot.finished()) { pilot.step(engine); engine.step(1.0 / 60); }
//
// step() looks at what the last frame left on the screen (screen.h: a full look a few times a second, the
// rig's pose every frame) and works the player's inputs for the next frame (hands.h): it closes
// instruction panels, walks the firefighter round obstacles to the marker the minimap points at, drives
// the truck along the roads to it, flies the helicopter up, across and down onto it, turns with the rotate
// buttons and sprays the fire in front of the nozzle until the level moves on, and otherwise waits
// (cut-scenes, fades, the win panel). It never presses the debug keys, never calls into game objects and
// never moves anything itself, so a level it finishes is one a person can finish.
//
// When a level's completed or failed panel shows, it writes one summary line to the console (see
// summary_line) and is finished: this autopilot plays within a level and does not go past its end panel.
// A whole-campaign player builds on it with AutopilotOptions: stop_at_level_end false and a
// screen_handler for the screens between levels (it is asked first after every look).
// When nothing moves toward the goal for a minute of game time it writes one "stalled" error line and is
// finished too. A new scene (a restart, the next level) starts it afresh.
//
// Owns only its own plans and the fingers it holds down; holds scene objects by Ref. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/autopilot/driver.h"
#include "app/autopilot/hands.h"
#include "app/autopilot/pilot.h"
#include "app/autopilot/screen.h"
#include "app/autopilot/sprayer.h"
#include "app/autopilot/walker.h"
#include "engine/core/engine.h"

namespace app::autopilot {

// How one level ended.
struct LevelReport {
    int mode = 0;            // the stored mode when the level's scene opened: 0 Mission Mode, 1 Building Mode
    int level = 1;           // 1-based, as the game shows it
    bool completed = false;  // false: it failed
    double game_seconds = 0;   // game time from the scene opening to the end panel, s
    int64_t coins = 0;         // the coin balance when it ended
    int64_t coins_earned = 0;  // the balance then minus the balance when the scene opened
};

// "Mission Mode", "Building Mode" (the stored mode 0 or 1), else "mode N".
std::string mode_name(int mode);
// One decimal, as the summaries write seconds and distances: "142.6".
std::string fixed1(double v);

// "[autopilot] Mission Mode level 1 completed in 142.6 s of game time, coins 1000 (+1000)", or
// "... failed after 600.0 s ...".
std::string summary_line(const LevelReport& report);

struct AutopilotOptions {
    // Game seconds without progress toward the current goal before a stall is reported (> 0).
    double stall_seconds = 60;
    // Real seconds between full looks at the canvas (a player's reaction; at least one frame apart); the
    // rig is watched every frame.
    double look_interval = 0.15;
    // True: finished once a level has ended (this autopilot stops at the end panel). False: it reports the
    // level and goes on looking, so that a screen handler can take the run on (next level, menus).
    bool stop_at_level_end = true;
    // Called after every look, before the in-level skills: for the screens between levels (menus, the
    // selection, the end panels). Returning true says it acted on this screen; the in-level skills then
    // hold nothing until the next look, and the stall check counts it as progress. The handler acts only
    // through the Hands it is given, with taps (the skills' fingers are let go while it has the screen).
    std::function<bool(const Screen& screen, Hands& hands, double now)> screen_handler;
};

class Autopilot {
  public:
    explicit Autopilot(AutopilotOptions options = {});
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Looks and acts for the coming frame. Call once per frame before the frame runs.
    void step(engine::Engine& engine);

    // True once a level has ended or a stall was reported; it then holds nothing down.
    bool finished() const { return finished_; }
    bool stalled() const { return stalled_; }
    // Every level ended so far, in order.
    const std::vector<LevelReport>& reports() const { return reports_; }
    // What it is doing now, a few words ("walking to the marker", "waiting").
    const std::string& activity() const { return activity_; }

  private:
    void new_scene(engine::Engine& e);
    void act(double now);
    void walk(const Control& stick, double now);
    void spray(double now);
    void drive(double now);
    void fly(double now);
    void idle();
    void set_activity(const char* what);
    void watch_progress(engine::Engine& e, double now);
    void end_level(engine::Engine& e, bool completed);

    AutopilotOptions options_;
    Eyes eyes_;
    Hands hands_;
    Walker walker_;
    Sprayer sprayer_;
    Driver driver_;
    Pilot pilot_;
    Screen screen_;
    RigSeen rig_;
    double last_look_ = -1;    // real time of the last look
    double rig_seen_at_ = -1;  // real time the rig was last looked for
    bool looked_ = false;      // this frame's decisions come from a fresh look
    bool started_ = false;
    uint64_t scene_loads_seen_ = 0;
    double scene_start_ = 0;
    int64_t coins_at_start_ = 0;
    int mode_ = 0, level_ = 1;
    double last_tap_ = -1;
    bool level_ended_ = false;
    bool handled_ = false;  // the screen handler took the last look
    bool finished_ = false;
    bool stalled_ = false;
    std::vector<LevelReport> reports_;
    std::string activity_ = "waiting";

    // Progress, for the stall check.
    double last_progress_ = 0;
    std::optional<engine::Vector3> watched_marker_;
    float best_distance_ = 0;
    std::optional<float> best_percent_;
    std::string screen_signature_;

    // An on-off button pair worked as a player works it: pressed once the wanted amount is clearly one
    // way, let go once it has come back near nothing, and never changed faster than every few frames (each
    // change is a finger put down or lifted).
    struct Press {
        int state = 0;   // -1, 0, +1: which of the pair is held
        int frames = 0;  // frames in this state
        int next(float v, float on, float off);
    };
    Press steer_press_, pedal_press_;
};

}  // namespace app::autopilot
