/*
 * Checks audio sources, the log of plays and the listener through their state instead of through
 * sound. A source's progress follows game time, so tests call run_seconds and then ask is_playing
 * or playback_time, while accepted plays are read from the log in AudioService. Most tests share
 * one fixture engine, but the table tests on playback and switched-off sources build an engine per
 * row so that clock and log start afresh. Listener volume and pause are static and outlive an
 * engine, so they have to be reset around the tests that change them.
 */
#include "engine/media/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "support/process_state.h"

namespace console = engine::console;
using engine::AudioClipPtr;
using engine::AudioListener;
using engine::AudioPlay;
using engine::AudioService;
using engine::AudioSource;
using engine::make_clip;

namespace {

// The listener is process-wide, so every test starts and ends from its process-start state.
class AudioTest : public testing_support::FreshProcessTest {
  protected:
    // The source belongs to the created object. The clip may be null, which gives a source that
    // refuses to play.
    AudioSource& make_source(const std::string& name, AudioClipPtr clip) {
        return engine::create_object(name).add_component<AudioSource>(std::move(clip));
    }
    // Refers to the service's own log and not to a copy, so each call sees the plays added since.
    // An entry taken from it is valid only until it is dropped or cleared.
    const std::deque<AudioPlay>& plays() { return e_.service<AudioService>().plays(); }

    engine::Engine e_;
};

TEST(AudioClipTest, BadLengthsBecomeZero) {
    EXPECT_DOUBLE_EQ(make_clip("a", 2.5)->length, 2.5);
    // A length that is negative, NaN or infinite becomes 0, so such a clip ends at once instead of
    // leaving a source that cannot finish.
    EXPECT_DOUBLE_EQ(make_clip("b", -1)->length, 0);
    EXPECT_DOUBLE_EQ(make_clip("c", std::numeric_limits<double>::quiet_NaN())->length, 0);
    EXPECT_DOUBLE_EQ(make_clip("d", std::numeric_limits<double>::infinity())->length, 0);
}

// A playing clip ends after length / |pitch| seconds of game time; a looping one (or pitch 0) never does.
TEST(AudioPlaybackTest, IsPlayingFollowsTheGameClock) {
    struct Case {
        const char* what;
        double length;
        float pitch;
        bool loop;
        double time_scale;
        double dt;           // real seconds per frame
        double still_on_at;  // real seconds after play()
        double off_at;       // real seconds after play(); < 0: still playing then
    };
    // The checks sit 0.05 s either side of the expected end, so the exact frame it falls in does
    // not matter. For the slowed row 950 real seconds are 0.95 game seconds, and 1050 are 1.05.
    const std::vector<Case> cases = {
        {"plain", 1.0, 1.0f, false, 1.0, 1.0 / 60, 0.95, 1.05},
        {"pitch 2 halves it", 1.0, 2.0f, false, 1.0, 1.0 / 60, 0.45, 0.55},
        {"pitch 0.5 doubles it", 1.0, 0.5f, false, 1.0, 1.0 / 60, 1.95, 2.05},
        {"negative pitch counts by size", 1.0, -2.0f, false, 1.0, 1.0 / 60, 0.45, 0.55},
        {"looping stays on", 1.0, 1.0f, true, 1.0, 1.0 / 60, 0.95, -10.0},
        {"pitch 0 never ends", 1.0, 0.0f, false, 1.0, 1.0 / 60, 5.0, -20.0},
        {"time scale 0.001 slows it", 1.0, 1.0f, false, 0.001, 0.5, 950.0, 1050.0},
        {"zero-length clip ends at once", 0.0, 1.0f, false, 1.0, 1.0 / 60, -1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine e;
        auto& src = engine::create_object("Speaker").add_component<AudioSource>(make_clip("clip", c.length));
        src.set_pitch(c.pitch);
        src.set_loop(c.loop);
        e.set_time_scale(c.time_scale);
        src.play();
        // The zero-length row has -1 here and skips this check, as there is no moment at which it
        // should still be playing.
        if (c.still_on_at >= 0) {
            e.run_seconds(c.still_on_at, c.dt);
            EXPECT_TRUE(src.is_playing());
        }
        // The sign is only a flag for "still playing then", and the size is the time. The looping
        // row runs 0.95 s, then 10 - 0.95 = 9.05 s more, and must still be on.
        const double off_at = std::fabs(c.off_at);
        e.run_seconds(off_at - std::max(0.0, c.still_on_at), c.dt);
        EXPECT_EQ(src.is_playing(), c.off_at < 0);
    }
}

TEST_F(AudioTest, PlayAgainRestartsAndStopEnds) {
    auto& src = make_source("Music", make_clip("theme", 1.0));
    src.play();
    e_.run_seconds(0.8);
    src.play();  // restarts: one more second from here
    // Without the restart the source would be 1.7 s into a 1 s clip. Counted from the restart it
    // is at 0.9, and the next 0.2 s take it past the end.
    e_.run_seconds(0.9);
    EXPECT_TRUE(src.is_playing());
    e_.run_seconds(0.2);
    EXPECT_FALSE(src.is_playing());

    src.play();
    src.stop();
    EXPECT_FALSE(src.is_playing());
    EXPECT_DOUBLE_EQ(src.playback_time(), 0);
    // Each of the three play() calls is logged, the restart included, but stop() adds no entry.
    EXPECT_EQ(plays().size(), 3u);
}

TEST_F(AudioTest, PitchChangeMidPlayKeepsWhatWasPlayed) {
    auto& src = make_source("Music", make_clip("theme", 1.0));
    src.play();
    e_.run_seconds(0.5);
    src.set_pitch(2.0f);  // the remaining half second of clip now takes 0.25 s
    // The first half second counts at the old pitch: 0.5 + 0.2 * 2 = 0.9 of the clip. Applying the
    // new pitch to the whole time would give 1.4 and end it too early. Another 0.1 s makes 1.1.
    e_.run_seconds(0.2);
    EXPECT_TRUE(src.is_playing());
    e_.run_seconds(0.1);
    EXPECT_FALSE(src.is_playing());
}

TEST_F(AudioTest, PauseHoldsThePositionUntilResumed) {
    auto& src = make_source("Music", make_clip("theme", 1.0));
    src.play();
    e_.run_seconds(0.5);
    src.pause();
    EXPECT_FALSE(src.is_playing());
    EXPECT_TRUE(src.is_paused());
    // Far longer than the clip, so a clock that kept running during the pause would have ended it.
    // After resuming, 0.5 + 0.4 = 0.9 is still inside the clip and 1.1 is past it.
    e_.run_seconds(5.0);
    EXPECT_NEAR(src.playback_time(), 0.5, 1e-6);
    src.resume();
    e_.run_seconds(0.4);
    EXPECT_TRUE(src.is_playing());
    e_.run_seconds(0.2);
    EXPECT_FALSE(src.is_playing());
}

TEST_F(AudioTest, LoopTurnedOffFinishesThePassInProgress) {
    auto& src = make_source("Music", make_clip("theme", 1.0));
    src.set_loop(true);
    src.play();
    e_.run_seconds(3.5);
    src.set_loop(false);
    EXPECT_TRUE(src.is_playing());
    // After 3.5 s three passes are done and the position is 0.5 into the fourth. The position is
    // counted within the pass, so ending the loop leaves half a second to play instead of stopping
    // at once.
    EXPECT_NEAR(src.playback_time(), 0.5, 1e-6);
    e_.run_seconds(0.4);
    EXPECT_TRUE(src.is_playing());
    e_.run_seconds(0.2);
    EXPECT_FALSE(src.is_playing());
}

TEST_F(AudioTest, ChangingTheClipStopsPlayback) {
    auto theme = make_clip("theme", 10.0);
    auto& src = make_source("Music", theme);
    src.play();
    src.set_clip(theme);  // the same clip: nothing changes
    EXPECT_TRUE(src.is_playing());
    // A different clip stops the source and does not start the new one, so the caller has to play
    // again.
    src.set_clip(make_clip("radio", 10.0));
    EXPECT_FALSE(src.is_playing());
    EXPECT_EQ(src.clip()->name, "radio");
}

TEST_F(AudioTest, OneShotLeavesTheClipAloneAndLogsTheScaledVolume) {
    auto theme = make_clip("theme", 10.0);
    auto click = make_clip("click", 0.1);
    auto& src = make_source("Effects", theme);
    src.set_volume(0.8f);
    src.play();
    e_.run_seconds(0.5);
    src.play_one_shot(click, 0.5f);
    src.play_one_shot(click);
    src.play_one_shot(click, -3.0f);

    EXPECT_EQ(src.clip(), theme);
    EXPECT_TRUE(src.is_playing());
    EXPECT_NEAR(src.playback_time(), 0.5, 1e-6);
    ASSERT_EQ(plays().size(), 4u);
    EXPECT_FALSE(plays()[0].one_shot);
    // The scale multiplies the source volume: 0.8 * 0.5 = 0.4, and the default scale leaves 0.8.
    // The scale of -3 counts as 0, and that play is still logged.
    const std::vector<float> volumes = {0.4f, 0.8f, 0.0f};
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        SCOPED_TRACE(i);
        // Entry 0 is the ordinary play(), so the one-shots start at index 1.
        const AudioPlay& p = plays()[i + 1];
        EXPECT_TRUE(p.one_shot);
        EXPECT_EQ(p.clip, "click");
        EXPECT_FLOAT_EQ(p.volume, volumes[i]);
    }

    // A one-shot on a stopped source does not make it play.
    src.stop();
    src.play_one_shot(click);
    EXPECT_FALSE(src.is_playing());
}

TEST_F(AudioTest, LogRecordsWhoPlayedWhatAndWhen) {
    auto& src = make_source("Radio", make_clip("track0", 3.0));
    src.set_volume(0.25f);
    // Moves the clock and the frame count away from their starting values, so the stamps checked
    // below cannot match by being left at zero.
    e_.run_seconds(1.0);
    AudioListener::set_volume(0.5f);
    AudioListener::set_paused(true);
    src.play();

    ASSERT_EQ(plays().size(), 1u);
    const AudioPlay& p = plays()[0];
    EXPECT_EQ(p.clip, "track0");
    EXPECT_EQ(p.object, "Radio");
    EXPECT_EQ(p.source.get(), &src);
    EXPECT_FALSE(p.one_shot);
    // Source and listener volume are logged apart. A combined figure would read 0.25 * 0.5 =
    // 0.125.
    EXPECT_FLOAT_EQ(p.volume, 0.25f);
    EXPECT_FLOAT_EQ(p.listener_volume, 0.5f);
    EXPECT_TRUE(p.listener_paused);
    EXPECT_DOUBLE_EQ(p.game_time, e_.game_time());
    EXPECT_EQ(p.frame, e_.frame_count());
    // The paused listener mutes, it does not hold playback back.
    EXPECT_TRUE(src.is_playing());
    e_.run_seconds(3.1);
    EXPECT_FALSE(src.is_playing());

    // p refers into the log, so the clearing has to come after its last use. The running total is
    // kept separately and survives it.
    e_.service<AudioService>().clear_log();
    EXPECT_TRUE(plays().empty());
    EXPECT_EQ(e_.service<AudioService>().total_plays(), 1u);
}

TEST_F(AudioTest, LogKeepsOnlyTheMostRecentPlays) {
    auto& src = make_source("Footsteps", make_clip("step", 0.1));
    const std::size_t extra = 10;
    // Replaying a source that is already playing is still a play, so one source can overfill the
    // log without a frame being stepped. The log stops at its limit while the total goes on
    // counting.
    for (std::size_t i = 0; i < AudioService::kMaxLoggedPlays + extra; ++i) src.play();
    EXPECT_EQ(plays().size(), AudioService::kMaxLoggedPlays);
    EXPECT_EQ(e_.service<AudioService>().total_plays(), AudioService::kMaxLoggedPlays + extra);
}

// A source that is off is never playing, and asking it to play warns and logs nothing.
TEST(AudioSourceOffTest, CannotPlay) {
    struct Case {
        const char* what;
        // Takes the new state as an argument, so the same row can switch the source off and back
        // on. The parent row leaves the source and its own object on, and the source must still
        // count as off.
        void (*switch_to)(AudioSource&, bool on);
    };
    const std::vector<Case> cases = {
        {"disabled", [](AudioSource& s, bool on) { s.set_enabled(on); }},
        {"object off", [](AudioSource& s, bool on) { s.object().set_active(on); }},
        {"parent off", [](AudioSource& s, bool on) { s.transform().parent()->object().set_active(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine e;
        // Each row expects exactly two warnings, and the console keeps its entries when the engine
        // of the last row goes away.
        console::clear();
        auto& parent = engine::create_object("Car");
        auto& src = engine::create_object("Horn").add_component<AudioSource>(make_clip("honk", 5.0));
        src.transform().set_parent(&parent.transform());
        // Runs while everything is on and gives the one log entry expected below. The two refused
        // calls add a warning each instead.
        src.play();
        c.switch_to(src, false);
        EXPECT_FALSE(src.is_playing());

        src.play();
        src.play_one_shot(make_clip("click", 0.1));
        EXPECT_FALSE(src.is_playing());
        EXPECT_EQ(e.service<AudioService>().plays().size(), 1u) << "only the play before switching off";
        EXPECT_EQ(console::count(console::Level::Warning), 2u);

        c.switch_to(src, true);
        EXPECT_FALSE(src.is_playing()) << "switching off stopped it; coming back does not resume";
    }
    console::clear();
}

TEST_F(AudioTest, PlayWithoutAClipWarnsAndLogsNothing) {
    // The clip is missing in both calls, the source's own in play() and the argument in
    // play_one_shot(), and each gives its own warning.
    auto& src = make_source("Empty", nullptr);
    src.play();
    src.play_one_shot(nullptr);
    EXPECT_FALSE(src.is_playing());
    EXPECT_TRUE(plays().empty());
    EXPECT_EQ(console::count(console::Level::Warning), 2u);
}

// Footsteps: the walker enables the source while moving; play_on_wake makes it sound each time.
TEST_F(AudioTest, PlayOnWakePlaysEachTimeTheSourceComesOn) {
    auto& src = make_source("Walker", make_clip("steps", 1.0));
    src.set_loop(true);
    // The source is already awake at this point, so setting the flag makes no sound by itself. It
    // takes effect the next time the source comes on.
    src.set_play_on_wake(true);
    src.set_enabled(false);
    EXPECT_TRUE(plays().empty());
    src.set_enabled(true);
    EXPECT_TRUE(src.is_playing());
    src.set_enabled(false);
    EXPECT_FALSE(src.is_playing());
    src.object().set_active(false);
    src.set_enabled(true);  // object still off: nothing
    EXPECT_EQ(plays().size(), 1u);
    // A source is on only when both it and its object are. It was enabled while the object was
    // off, so this is the moment it wakes and makes the second entry.
    src.object().set_active(true);
    EXPECT_TRUE(src.is_playing());
    EXPECT_EQ(plays().size(), 2u);
}

TEST_F(AudioTest, PlayOnWakeInABuiltSceneStartsOnceTheSceneWakes) {
    e_.register_scene("Menu", [] {
        auto& src = engine::create_object("Music").add_component<AudioSource>(make_clip("menu", 30.0));
        // The flag is set after the component has been added and still takes effect, because
        // objects built by a scene wake once the builder has returned.
        src.set_play_on_wake(true);
    });
    ASSERT_TRUE(e_.open_scene("Menu"));
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clip, "menu");
    EXPECT_TRUE(plays()[0].source->is_playing());
    // A play attempted while the scene was still being built would have been refused with a
    // warning.
    EXPECT_EQ(console::count(console::Level::Warning), 0u);
}

TEST_F(AudioTest, VolumesAreClampedAndNonFiniteIgnored) {
    struct Case {
        float in;
        float want;  // from a previous value of 0.5
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {{0.3f, 0.3f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {nan, 0.5f}, {inf, 0.5f}};
    auto& src = make_source("Music", make_clip("theme", 1.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Starting from 0.5 tells an ignored value from a clamped one: infinity must leave 0.5 and
        // not become 1, and NaN must not become 0.
        src.set_volume(0.5f);
        src.set_volume(c.in);
        EXPECT_FLOAT_EQ(src.volume(), c.want);
        AudioListener::set_volume(0.5f);
        AudioListener::set_volume(c.in);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.want);
    }
    src.set_pitch(1.5f);
    src.set_pitch(nan);
    EXPECT_FLOAT_EQ(src.pitch(), 1.5f);
}

// The sound toggle's pause outlives a scene load, and the loading scene's volume reset leaves it alone.
TEST_F(AudioTest, ListenerPauseSurvivesASceneLoad) {
    e_.register_scene("Gameplay", [] { engine::create_object("Level"); });
    // The builder sets the volume itself, so the load changes 0.3 to 1.0 while the pause stays as
    // it was.
    e_.register_scene("Loading", [] { AudioListener::set_volume(1.0f); });
    ASSERT_TRUE(e_.open_scene("Gameplay"));
    AudioListener::set_volume(0.3f);
    AudioListener::set_paused(true);

    e_.load_scene("Loading");
    // load_scene is given a frame to take effect, unlike open_scene above, after which the test
    // goes on without a step.
    e_.step(1.0 / 60);
    ASSERT_EQ(e_.active_scene_name(), "Loading");
    EXPECT_TRUE(AudioListener::paused());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);

    AudioListener::reset();
    EXPECT_FALSE(AudioListener::paused());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST(AudioListenerTest, PauseOutlivesTheEngine) {
    // This test has no fixture to restore the listener, so it resets it by hand before and after.
    AudioListener::reset();
    {
        // The inner scope destroys this engine before the second is built, so the values found
        // later cannot have been held by an engine.
        engine::Engine first;
        AudioListener::set_paused(true);
        AudioListener::set_volume(0.2f);
    }
    {
        engine::Engine second;
        EXPECT_TRUE(AudioListener::paused());
        EXPECT_FLOAT_EQ(AudioListener::volume(), 0.2f);
        // Each engine starts with its own empty log.
        EXPECT_TRUE(second.service<AudioService>().plays().empty());
    }
    AudioListener::reset();
    EXPECT_FALSE(AudioListener::paused());
}

}  // namespace
