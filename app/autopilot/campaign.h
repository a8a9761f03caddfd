// The campaign: the whole game played as a new player would, from the splash through every level of both
// modes, on top of the in-level autopilot (autopilot.h).
//
// Use: one Campaign per run; call step() once per frame before the engine runs that frame, then write the
// summary:
//
//     app::autopilot::Campaign campaign;
//     while (!campaign.finished()) { campaign.step(engine); engine.step(1.0 / 60); }
//     campaign.write_summary();  // per level, the totals, and the transcript's hash as the last line
//     return campaign.exit_code();
//
// Outside play it works the front end only by presses at the on-screen positions of shown buttons, a few
// looks a second: Accept on the splash; once, the main menu's 200-coin offer (a rewarded advertisement);
// Play, the mode, the level; on the vehicle selection it looks along the trucks the first time, buys one when
// the coins it reads cover a price it has seen, and chooses the best truck it owns. In play the in-level
// autopilot has the frames; the campaign taps Skip on the first opening cut-scene it meets (a rewarded
// advertisement that restarts the level without it), and on the completed panel presses Next, or Home when
// the next level is in the other mode or when it can now afford a truck (it then comes back through the menu
// and the selection). While an advertisement or the consent form covers the screen it only waits.
//
// The run ends when the last planned level is completed, or at the first level not completed, error line on
// the console or stall (the in-level autopilot's, or a minute of game time with nothing to press and no scene
// change), with one "[campaign] stopped: ..." error line.
//
// The transcript: from construction on the campaign hears every console line (engine::console's listener;
// one campaign at a time) and hashes them in order (64-bit FNV-1a over level and text), so two runs can be
// compared by the last line alone. Lines written on other threads (the analytics kit's worker) join the
// transcript at the start of the next step(), after that worker has finished what it was handed, so that
// the order is the same in every run; with print_transcript the campaign prints the lines in that order.
//
// What it reads: the canvas (buttons, labels, the coin and price texts), whether an advertisement or consent
// form is on screen, the main camera's position (the view moves between trucks). The store only for its
// report (balances at a level's start and end, as the in-level autopilot does). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "app/autopilot/hands.h"
#include "engine/core/engine.h"
#include "engine/math/math.h"

namespace app::autopilot {

// Levels in one campaign: ten of Mission Mode, then ten of Building Mode.
inline constexpr int kCampaignLevels = 20;

struct CampaignOptions {
    // How many levels to play, in campaign order (1..kCampaignLevels; others are clamped into it).
    int levels = kCampaignLevels;
    // Game seconds with nothing done before a stall is reported (> 0); also the in-level autopilot's.
    double stall_seconds = 60;
    // Real seconds between looks at the front end's canvas (at least one frame apart).
    double look_interval = 0.15;
    // The campaign prints the console's lines itself, in its transcript's order (switch the console's echo
    // off then); otherwise it only hears them.
    bool print_transcript = false;
};

// One level of the campaign, as it ended.
struct CampaignLevel {
    int mode = 0;              // 0 Mission Mode, 1 Building Mode
    int level = 1;             // 1-based
    bool completed = false;    // false: it failed, stalled, or the run stopped in it
    double game_seconds = 0;   // from its first gameplay scene (a restart included) to its end panel
    int64_t coins_earned = 0;  // balance at the end minus balance at that start
    int truck = 0;             // the truck chosen on the selection for it
    bool cutscene_skipped = false;
};

class Campaign {
  public:
    explicit Campaign(CampaignOptions options = {});
    ~Campaign();
    Campaign(const Campaign&) = delete;
    Campaign& operator=(const Campaign&) = delete;

    // Looks and acts for the coming frame. Call once per frame before the frame runs.
    void step(engine::Engine& engine);

    // True once the last planned level is completed or the run was stopped.
    bool finished() const { return finished_; }
    // Finished with every planned level completed, no error line and no stall.
    bool passed() const { return finished_ && failure_.empty(); }
    // Why it stopped, empty when it passed or is still running.
    const std::string& failure() const { return failure_; }
    // 0 when it passed, else 1.
    int exit_code() const { return passed() ? 0 : 1; }

    // Writes the summary to the console: one line per level played, the totals, what happened along the way,
    // and, last, the transcript's hash. A campaign not finished by then is stopped first ("the run ended
    // before the campaign did"). Call once, at the end of the run.
    void write_summary(engine::Engine& engine);

    // The levels played so far, in order (the last one may be unfinished when the run stopped in it).
    const std::vector<CampaignLevel>& levels() const { return results_; }
    // 16 hexadecimal digits: the hash of every console line heard so far.
    std::string transcript_hash() const;
    // Along the way.
    bool reward_earned() const { return reward_earned_; }
    bool cutscene_skipped() const { return skip_done_; }
    // Trucks bought, by index, in order.
    const std::vector<int>& trucks_bought() const { return bought_; }

  private:
    struct Transcript;
    struct Look;
    struct Planned {
        int mode = 0;
        int level = 1;
    };
    struct TruckSeen {
        bool owned = false;
        std::optional<int64_t> price;  // shown while not owned
    };

    void stop(const std::string& why);
    // Lets the analytics kit's worker finish what it was handed, then takes the lines it wrote.
    void settle_other_threads(engine::Engine& e);
    void scene_opened(engine::Engine& e, const std::string& scene);
    void play(engine::Engine& e, double now, bool look_due);
    void end_panel(const Look& look, double now);
    void splash(const Look& look, double now);
    void main_menu(const Look& look, double now);
    void selection(const Look& look, double now, double real_now);
    void move_view(const Look& look, int direction, double now, double real_now);
    bool tap(const Look& look, const std::string& label, double now);
    // A truck seen but not owned costs at most `coins`.
    bool wants_a_truck(int64_t coins) const;
    // Right of truck `i` lies one not seen yet, one owned, or one that `coins` buy.
    bool better_truck_right(int i, int64_t coins) const;
    std::string level_name(std::size_t index) const;

    CampaignOptions options_;
    std::shared_ptr<Transcript> transcript_;
    std::vector<Planned> plan_;
    Autopilot pilot_;
    Hands hands_;

    uint64_t loads_seen_ = 0;
    bool started_ = false;
    bool awaiting_scene_ = false;  // a press that changes scene was made; nothing more until it opens
    double last_look_ = -1;        // real time
    double last_tap_ = -1;         // game time
    double last_progress_ = 0;     // game time of the last press, scene change or play frame

    // The level being played (index into plan_) and its record.
    std::size_t next_ = 0;
    bool in_level_ = false;  // its first gameplay scene has opened
    bool level_over_ = false;
    std::size_t reports_seen_ = 0;
    double level_start_ = 0;
    int64_t coins_at_level_start_ = 0;
    std::vector<CampaignLevel> results_;

    // The 200-coin offer.
    bool reward_earned_ = false;
    int reward_tries_ = 0;
    enum class RewardStep {
        None,
        Asked,     // Watch Ad pressed: waiting for the reward's popup
        Closing,   // the offer is closed next
        Checking,  // the balance on the main panel tells whether it paid
    };
    RewardStep reward_step_ = RewardStep::None;
    double reward_asked_at_ = 0;  // game s
    int64_t coins_before_reward_ = 0;

    // The trucks as seen on the selection, by index (empty: not seen yet); their count once the end was met.
    std::vector<std::optional<TruckSeen>> trucks_;
    std::optional<int> truck_count_;
    int shown_ = 0;                       // the truck on screen in this visit
    bool going_back_ = false;             // this visit: back to the best owned truck
    std::optional<double> settle_until_;  // real time a camera move ends after Next or Previous
    int moving_ = 0;                      // +1 after Next, -1 after Previous
    engine::Vector3 view_before_;
    int truck_ = 0;  // chosen for the levels from now on
    std::vector<int> bought_;

    // The cut-scene skip.
    bool skip_asked_ = false;
    bool skip_done_ = false;
    std::string skip_level_;

    bool finished_ = false;
    std::string failure_;
};

}  // namespace app::autopilot
