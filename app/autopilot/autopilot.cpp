// The autopilot's frame: look (now and then), see the rig (every frame), pick what a player would do with
// what shows, and do it with the fingers.
#include "app/autopilot/autopilot.h"

#include <cmath>
#include <cstdio>

#include "engine/core/console.h"
#include "game/core/game_constant.h"

namespace app::autopilot {

namespace {

using engine::Vector2;
using engine::Vector3;

// Counts the scenes opened, so the autopilot knows when a level starts afresh.
class SceneLoads final : public engine::FrameService {
  public:
    // A restart of the same scene raises the count too, which a comparison of scene names would
    // miss.
    void scene_loaded(const engine::Scene& /*scene*/) override { ++count; }
    uint64_t count = 0;
};

constexpr double kTapPause = 0.5;  // s of game time between two presses of buttons

// For the stall line; a position reads like "(12.0, 0.5, -3.2)".
std::string where(Vector3 p) {
    return "(" + fixed1(p.x) + ", " + fixed1(p.y) + ", " + fixed1(p.z) + ")";
}

const char* role_name(Role r) {
    switch (r) {
        case Role::Walker:
            return "the firefighter";
        case Role::Truck:
            return "the truck";
        case Role::Helicopter:
            return "the helicopter";
        default:
            return "no rig";
    }
}

}  // namespace

std::string mode_name(int mode) {
    if (mode == 0) return "Mission Mode";
    if (mode == 1) return "Building Mode";
    return "mode " + std::to_string(mode);
}

// snprintf keeps within the 32 bytes, so a number too long for the buffer is cut short instead of
// overrunning it.
std::string fixed1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string summary_line(const LevelReport& r) {
    // to_string writes the minus sign itself, so just the plus is added here: 200 gives "+200", 0
    // gives "+0" and -50 stays "-50".
    const std::string earned = (r.coins_earned >= 0 ? "+" : "") + std::to_string(r.coins_earned);
    return "[autopilot] " + mode_name(r.mode) + " level " + std::to_string(r.level) +
           (r.completed ? " completed in " : " failed after ") + fixed1(r.game_seconds) +
           " s of game time, coins " + std::to_string(r.coins) + " (" + earned + ")";
}

// Turns an amount into a button state with two thresholds, so an amount hovering near one of them
// does not make the finger flutter. With on 0.25 and off 0.08, a v of 0.30 presses, 0.10 keeps the
// button held and 0.07 lets it go.
int Autopilot::Press::next(float v, float on, float off) {
    constexpr int kDwell = 3;
    ++frames;
    // After a change frames restarts at 0, so the next two calls return the same state whatever v
    // is, and the third may change it.
    if (frames < kDwell) return state;
    int want = state;
    if (v >= on) {
        // A strong amount the other way flips straight from -1 to +1, with no frame at 0 between.
        want = 1;
    } else if (v <= -on) {
        want = -1;
    } else if ((state > 0 && v < off) || (state < 0 && v > -off)) {
        want = 0;
    }
    if (want != state) {
        state = want;
        frames = 0;
    }
    return state;
}

Autopilot::Autopilot(AutopilotOptions options) : options_(options) {
    // Written as a negated comparison so that NaN is replaced as well as zero and negative values.
    if (!(options_.stall_seconds > 0)) options_.stall_seconds = 60;
    // Zero is allowed here and means a full look on every frame.
    if (!(options_.look_interval >= 0)) options_.look_interval = 0.15;
}

Autopilot::~Autopilot() {
    // Whatever is still held goes back up, so the game is not left with a pedal pressed.
    if (engine::Engine::try_current()) hands_.lift_all();
}

// Drops what was learned in the scene before and reads the starting values for the report.
// last_tap_ is left alone, so the pause between presses carries over a scene change, and reports_
// keeps the levels already ended.
void Autopilot::new_scene(engine::Engine& e) {
    hands_.forget();
    eyes_.forget();
    walker_.reset();
    sprayer_.reset();
    driver_.reset();
    pilot_.reset();
    screen_ = {};
    rig_ = {};
    rig_seen_at_ = -1;
    // A negative time makes the next step() look at once instead of waiting out the interval.
    last_look_ = -1;
    scene_start_ = e.game_time();
    last_progress_ = scene_start_;
    watched_marker_.reset();
    best_percent_.reset();
    screen_signature_.clear();
    level_ended_ = false;
    handled_ = false;
    // A finish caused by a level's end is undone by the new scene, but a stall is not: once
    // stalled, the autopilot stays finished.
    finished_ = stalled_;
    // For the report only: which level this is, as the game was asked to open it.
    mode_ = e.store().get(GameConstant::SelectedMode, 0);
    // The stored level counts from 0 and the report from 1, so a stored 4 is reported as level 5.
    level_ = e.store().get(GameConstant::CurrentLevel, 0) + 1;
    coins_at_start_ = e.store().get(GameConstant::Coin, 0);
}

void Autopilot::set_activity(const char* what) {
    if (activity_ != what) activity_ = what;
}

void Autopilot::step(engine::Engine& e) {
    SceneLoads& loads = e.service<SceneLoads>();
    // Tested before finished_, so that a scene opened after an end panel starts play again.
    // started_ makes the first step set up even when no scene load has been counted yet.
    if (!started_ || loads.count != scene_loads_seen_) {
        started_ = true;
        scene_loads_seen_ = loads.count;
        new_scene(e);
    }
    if (finished_) {
        hands_.lift_all();
        return;
    }
    const double now = e.game_time();
    // The small tolerance absorbs rounding in the summed clock: at 60 frames a second 0.15 s is
    // exactly nine frames, and a sum a hair short would otherwise put the look off to the tenth.
    looked_ = last_look_ < 0 || e.real_time() - last_look_ >= options_.look_interval - 1e-9;
    if (looked_) {
        // The rig seen last stays the rig while it is on (one rig is on at a time); it is looked for
        // afresh when it goes, and now and then in any case.
        if (!refresh_rig(rig_) || e.real_time() - rig_seen_at_ >= 1.0) {
            rig_ = see_rig();
            rig_seen_at_ = e.real_time();
        }
        last_look_ = e.real_time();
        screen_ = eyes_.look(e.real_time(), rig_.role != Role::None);
        // level_ended_ keeps a panel that stays up for many looks from being reported more than
        // once.
        if (!level_ended_ && (screen_.level_completed || screen_.level_failed)) {
            end_level(e, screen_.level_completed);
            if (finished_) return;
        }
        // An unset handler converts to false and is not called. When the run goes on after a
        // level's end, the handler gets this very look, with the end panel on it.
        handled_ = options_.screen_handler && options_.screen_handler(screen_, hands_, now);
        if (handled_) last_progress_ = now;
    } else {
        // Between looks the buttons and marker are those of the last look, and just the rig's pose
        // is brought up to date.
        refresh_rig(rig_);
    }
    // handled_ keeps its value until the next look, so the skills stay off on the frames between
    // as well.
    if (handled_ || level_ended_) {
        idle();
        // Comes after idle(), which sets the activity to "waiting".
        set_activity(handled_ ? "on another screen" : "at the end of the level");
        // The stall watch still runs after a level's end, so a run whose handler does not take the
        // screen on ends in a stall instead of waiting forever.
        if (!handled_) watch_progress(e, now);
        return;
    }
    act(now);
    watch_progress(e, now);
}

void Autopilot::end_level(engine::Engine& e, bool completed) {
    level_ended_ = true;
    hands_.lift_all();
    LevelReport r;
    r.mode = mode_;
    r.level = level_;
    r.completed = completed;
    r.game_seconds = e.game_time() - scene_start_;
    r.coins = e.store().get(GameConstant::Coin, 0);
    // A difference of balances, so it turns negative when more was spent than earned since the
    // scene opened.
    r.coins_earned = r.coins - coins_at_start_;
    reports_.push_back(r);
    engine::console::info(summary_line(r));
    set_activity(completed ? "level completed" : "level failed");
    if (options_.stop_at_level_end) finished_ = true;
}

// Chooses one skill from the rig and the controls on screen. A branch whose controls are not all
// there breaks out to idle(), which lets go of everything the skills hold.
void Autopilot::act(double now) {
    // A paused game is resumed, and an instruction read is closed, before anything else.
    if (now - last_tap_ >= kTapPause || last_tap_ < 0) {
        const ButtonSeen* b = screen_.button_labelled({"Resume"});
        // Resume comes first; without it the first button with a closing label is taken.
        if (!b)
            for (const ButtonSeen& candidate : screen_.buttons)
                if (is_close_label(candidate.label)) {
                    b = &candidate;
                    break;
                }
        if (b) {
            hands_.tap(*b);
            last_tap_ = now;
            // The panel is gone from the next look on; until then nothing else is pressed.
            screen_.buttons.clear();
        }
    }

    switch (rig_.role) {
        case Role::Walker:
            // The marker goes before the fire: while a stick and a marker both show, the
            // firefighter walks even if the turn buttons are up too.
            if (const Control* stick = screen_.find(ControlKind::Stick); stick && screen_.marker) {
                walk(*stick, now);
                return;
            }
            if (screen_.find(ControlKind::TurnRight) || screen_.find(ControlKind::TurnLeft)) {
                spray(now);
                return;
            }
            break;
        case Role::Truck:
            // One pedal is enough to start driving; drive() lifts the pedal finger when the one it
            // wants is not on screen.
            if (screen_.marker && (screen_.find(ControlKind::Throttle) || screen_.find(ControlKind::Brake))) {
                drive(now);
                return;
            }
            break;
        case Role::Helicopter:
            if (screen_.marker && screen_.find(ControlKind::LiftUp)) {
                fly(now);
                return;
            }
            break;
        default:
            break;
    }
    idle();
}

void Autopilot::idle() {
    // The planners are reset along with the fingers, so a plan made before a cut-scene or panel is
    // not resumed from a place the rig may have left.
    for (Finger f : {kStickFinger, kSteerFinger, kPedalFinger, kTurnFinger, kLiftFinger}) hands_.lift(f);
    walker_.reset();
    sprayer_.reset();
    driver_.reset();
    pilot_.reset();
    set_activity("waiting");
}

void Autopilot::walk(const Control& stick, double now) {
    // Another skill may have left these fingers down, so each skill lifts the ones it does not use
    // before it acts.
    for (Finger f : {kSteerFinger, kPedalFinger, kTurnFinger, kLiftFinger}) hands_.lift(f);
    sprayer_.reset();
    // The marker is dereferenced unchecked; act() calls this, and drive() and fly() too, only when
    // there is one.
    const Vector2 offset = walker_.step(rig_, *screen_.marker, now);
    if (offset.x == 0 && offset.y == 0) {
        hands_.lift(kStickFinger);
    } else {
        hands_.hold(kStickFinger, stick, offset);
    }
    set_activity("walking to the marker");
}

void Autopilot::spray(double now) {
    for (Finger f : {kStickFinger, kSteerFinger, kPedalFinger, kLiftFinger}) hands_.lift(f);
    walker_.reset();
    const int turn = sprayer_.step(rig_, screen_.spray_percent, now);
    // A turn of 0, or a button that is not on screen, gives null, and the finger is lifted below.
    const Control* button = turn > 0 ? screen_.find(ControlKind::TurnRight)
                                     : (turn < 0 ? screen_.find(ControlKind::TurnLeft) : nullptr);
    if (button) {
        hands_.hold(kTurnFinger, *button);
    } else {
        hands_.lift(kTurnFinger);
    }
    set_activity(sprayer_.fire() ? "spraying the fire" : "looking for the fire");
}

void Autopilot::drive(double now) {
    for (Finger f : {kTurnFinger, kLiftFinger}) hands_.lift(f);
    walker_.reset();
    const DriveCommand cmd = driver_.step(rig_, *screen_.marker, now);

    // The wheel: a steering wheel or tilt takes the amount; buttons are pulsed to spread it over frames.
    if (const Control* wheel = screen_.find(ControlKind::Wheel)) {
        hands_.hold(kStickFinger, *wheel, {cmd.steer, 0});
    } else if (const Control* tilt = screen_.find(ControlKind::TiltSlider)) {
        // Maps steering of -1 to 1 onto the slider's 0 to 1: 0 sits in the middle at 0.5, and 0.4
        // goes to 0.7.
        hands_.slide(kStickFinger, *tilt, 0.5f + 0.5f * cmd.steer);
    } else {
        // Steering presses from 0.25 and lets go below 0.08.
        const int s = steer_press_.next(cmd.steer, 0.25f, 0.08f);
        const Control* button = s > 0 ? screen_.find(ControlKind::SteerRight)
                                      : (s < 0 ? screen_.find(ControlKind::SteerLeft) : nullptr);
        if (button) {
            hands_.hold(kSteerFinger, *button);
        } else {
            hands_.lift(kSteerFinger);
        }
    }
    // The pedals share one state, so throttle and brake are not held together: 0.35 presses the
    // throttle, it stays down until the amount falls below 0.05, and -0.3 or less brakes.
    const int p = pedal_press_.next(cmd.throttle, 0.3f, 0.05f);
    const Control* pedal =
        p > 0 ? screen_.find(ControlKind::Throttle) : (p < 0 ? screen_.find(ControlKind::Brake) : nullptr);
    if (pedal) {
        hands_.hold(kPedalFinger, *pedal);
    } else {
        hands_.lift(kPedalFinger);
    }
    set_activity("driving to the marker");
}

void Autopilot::fly(double now) {
    for (Finger f : {kStickFinger, kTurnFinger}) hands_.lift(f);
    walker_.reset();
    const FlyCommand cmd = pilot_.step(rig_, *screen_.marker, now);
    // Prefers the helicopter's own button and falls back to the truck's pedal or steering button
    // when that one is not shown. Lift has no substitute, so the same kinds are passed twice.
    const auto pick = [&](int v, ControlKind up, ControlKind down, ControlKind up_alt, ControlKind down_alt) {
        if (v > 0) return screen_.find(up) ? screen_.find(up) : screen_.find(up_alt);
        if (v < 0) return screen_.find(down) ? screen_.find(down) : screen_.find(down_alt);
        return static_cast<const Control*>(nullptr);
    };
    const auto press = [&](Finger f, const Control* c) {
        if (c) {
            hands_.hold(f, *c);
        } else {
            hands_.lift(f);
        }
    };
    press(kLiftFinger, pick(cmd.lift, ControlKind::LiftUp, ControlKind::LiftDown, ControlKind::LiftUp,
                            ControlKind::LiftDown));
    press(kPedalFinger, pick(cmd.pitch, ControlKind::FlyForward, ControlKind::FlyBack, ControlKind::Throttle,
                             ControlKind::Brake));
    press(kSteerFinger, pick(cmd.yaw, ControlKind::FlyRight, ControlKind::FlyLeft, ControlKind::SteerRight,
                             ControlKind::SteerLeft));
    set_activity("flying to the marker");
}

// Restarts the stall clock when the rig gets nearer, the spray percentage rises or the screen
// changes; otherwise reports a stall once stall_seconds have gone by.
void Autopilot::watch_progress(engine::Engine& e, double now) {
    bool progress = false;
    if (screen_.marker && rig_.role != Role::None) {
        const float d = Vector3::distance(rig_.position, *screen_.marker);
        // Compared with the position stored when this goal was taken up, so small shifts of the
        // marker are ignored until they add up to more than 1 m.
        if (!watched_marker_ || Vector3::distance(*watched_marker_, *screen_.marker) > 1.0f) {
            watched_marker_ = screen_.marker;
            best_distance_ = d;
            progress = true;
        } else if (d < best_distance_ - 1.0f) {
            best_distance_ = d;
            progress = true;
        }
    }
    // The first reading counts, then just new highs; a percentage that falls and climbs back earns
    // nothing.
    if (screen_.spray_percent && (!best_percent_ || *screen_.spray_percent > *best_percent_)) {
        best_percent_ = screen_.spray_percent;
        progress = true;
    }
    // Otherwise anything new on screen counts: another rig, a marker, a panel's buttons.
    if (looked_) {
        // Joins the rig, the marker, the spray display, the button names and the control kinds
        // into one string, so a change in any of them shows as a single difference.
        std::string sig = std::to_string(static_cast<int>(rig_.role)) + (screen_.marker ? "m" : "-") +
                          (screen_.spray_percent ? "s" : "-");
        for (const ButtonSeen& b : screen_.buttons) sig += "|" + b.name;
        for (const Control& c : screen_.controls) sig += "," + std::to_string(static_cast<int>(c.kind));
        if (sig != screen_signature_) {
            screen_signature_ = std::move(sig);
            progress = true;
        }
    }
    if (progress) last_progress_ = now;
    // With the default of 60, a last progress at 100 s reports the stall at 160 s.
    if (now - last_progress_ < options_.stall_seconds) return;

    std::string what;
    if (screen_.marker) {
        what = "no progress toward the marker at " + where(*screen_.marker) + " for " +
               fixed1(options_.stall_seconds) + " s of game time; " + role_name(rig_.role) + " is at " +
               where(rig_.position) + ", " + fixed1(Vector3::distance(rig_.position, *screen_.marker)) +
               " m away, " + activity_;
    } else {
        what = "nothing to do on screen for " + fixed1(options_.stall_seconds) +
               " s of game time in scene \"" + e.active_scene_name() + "\" (" + role_name(rig_.role) + ", " +
               activity_ + ")";
    }
    engine::console::error("[autopilot] stalled: " + what);
    hands_.lift_all();
    // Kept apart from finished_ because new_scene() copies it back, which makes the stall final.
    stalled_ = true;
    finished_ = true;
}

}  // namespace app::autopilot
