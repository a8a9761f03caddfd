// Audio: clips, sources on scene objects, the process-wide listener and the log of what was played.
//
// There is no sound device here. A source keeps its playback state on the game clock (so the time scale
// slows it and tests can step through it), and every play and one-shot is appended to the engine's
// AudioService log, which tests read and a window front end may later turn into sound.
//
// Ownership: a clip is an immutable asset shared through std::shared_ptr<const AudioClip>, so a scene, its
// sources and a service kept across loads can all hold the same clip without caring who goes first. A
// source is a component owned by its object. The AudioService (the log) is owned by the engine and lives as
// long as it. The listener's volume and pause are process-wide: they outlast scene loads and Engine
// instances, and only code (or AudioListener::reset in tests) changes them.
//
// Must not: open a device, start a thread, read the machine's clock or keep raw pointers to sources.
// Everything is main-thread only, except the listener's getters, which an audio callback may read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine {

// --- Clips -------------------------------------------------------------------------------------------------

// A sound asset: only what playback timing needs.
struct AudioClip {
    std::string name;   // shown in the play log and console lines
    double length = 0;  // seconds at pitch 1, >= 0
};
// How clips are held everywhere: shared and immutable; empty means "no clip".
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A new clip; a negative or non-finite length becomes 0 (a clip that ends as soon as it starts).
AudioClipPtr make_clip(std::string name, double length_seconds);

// --- The listener ------------------------------------------------------------------------------------------

// The one ear of the process. Its pause silences every source (the sound toggles of the menus use it) and
// is kept across scene loads and Engine instances until code changes it. A paused listener mutes output
// but does not hold playback back: sources keep running on game time, so game logic that waits on a
// sound never stalls while the player has sound switched off.
class AudioListener {
  public:
    // Master volume, 0..1; 1 at process start.
    static float volume();
    // Clamped to 0..1; a non-finite value is ignored. Leaves the pause alone.
    static void set_volume(float volume);
    // True while all output is paused; false at process start.
    static bool paused();
    static void set_paused(bool paused);
    // Back to the process-start state (volume 1, not paused); for tests.
    static void reset();
};

// --- Sources -----------------------------------------------------------------------------------------------

// Plays one clip at a time on its object, plus any number of fire-and-forget one-shots.
//
// Playback: a non-looping clip plays for length / |pitch| seconds of game time from play(); a looping one,
// or one at pitch 0, until stopped. A source that is disabled or on an object that is not active in the
// hierarchy is never playing: switching it off stops it, and play() or play_one_shot() on it writes one
// console warning and does nothing (nothing is logged). That includes calls from a scene builder, before
// the scene wakes: set play_on_wake instead.
class AudioSource : public Component {
  public:
    AudioSource() = default;
    explicit AudioSource(AudioClipPtr clip) : clip_(std::move(clip)) {}

    // The source's own clip; may be empty.
    const AudioClipPtr& clip() const { return clip_; }
    // Assigning a different clip (by identity) stops playback; the same clip changes nothing.
    void set_clip(AudioClipPtr clip);
    // 0..1; 1 by default.
    float volume() const { return volume_; }
    // Clamped to 0..1; a non-finite value is ignored.
    void set_volume(float volume);
    // Playback rate: 1 normal, 2 twice as fast (half as long), negative plays backwards at |pitch|.
    float pitch() const { return pitch_; }
    // Any finite value; a non-finite one is ignored. Takes effect from now on for a playing clip.
    void set_pitch(float pitch);
    // False by default.
    bool loop() const { return loop_; }
    // Turning looping off mid-play lets the current pass finish.
    void set_loop(bool loop);
    // When set, the source plays each time it comes on (enabled on an active object). False by default.
    bool play_on_wake() const { return play_on_wake_; }
    void set_play_on_wake(bool on) { play_on_wake_ = on; }

    // Plays the clip from its start (restarting it when already playing) and logs the play. No clip, or
    // a source that is off: one warning line, nothing else.
    void play();
    // Ends the clip (also a paused one); one-shots already logged are not affected.
    void stop();
    // Holds the clip at its position; is_playing() is false until resume(). No effect when not playing.
    void pause();
    // Continues a paused clip from where it was held; no effect otherwise.
    void resume();
    // Logs `clip` as a one-shot at volume() * volume_scale (scale below 0 or non-finite counts as 0); the
    // source's own clip and its playback state stay as they were. An empty clip or a source that is off:
    // one warning line, nothing logged.
    void play_one_shot(const AudioClipPtr& clip, float volume_scale = 1.0f);

    // True while the own clip plays (not paused, not ended, the source on). One-shots do not count.
    bool is_playing() const;
    // True between pause() and resume() (or stop()).
    bool is_paused() const { return playing_ && paused_; }
    // Seconds into the clip (0..length; wraps for a looping clip); 0 when stopped.
    double playback_time() const;

    // Plays when play_on_wake is set.
    void on_enable() override;
    // Stops: a source that is off never sounds, and coming back on does not resume it.
    void on_disable() override;

  private:
    double position() const;  // clip seconds played since play(), before wrapping
    void rebase();            // folds the time since anchor_ into position_ (before a rate change)
    bool can_sound(const char* what) const;

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool play_on_wake_ = false;
    bool playing_ = false;  // play() called and not stopped since (the clip may have ended)
    bool paused_ = false;
    double position_ = 0;  // clip seconds played up to anchor_
    double anchor_ = 0;    // game time position_ was taken at
};

// --- The play log ------------------------------------------------------------------------------------------

// One play or one-shot, as it was asked for.
struct AudioPlay {
    std::string clip;              // the clip's name
    std::string object;            // the source's object name at the time
    Ref<AudioSource> source;       // absent once the source is destroyed
    bool one_shot = false;         // play_one_shot rather than play
    float volume = 0;              // the play's own volume: source volume * one-shot scale, >= 0
    float listener_volume = 1;     // master volume at the time, 0..1
    bool listener_paused = false;  // the listener was paused, so nothing was heard
    double game_time = 0;          // seconds of game time at the call
    uint64_t frame = 0;            // engine frame count at the call
};

// The engine's record of sound. Reach it with Engine::current().service<AudioService>(); it is made on first
// use (normally the first play) and lives with the engine, so each Engine (each test) starts with an empty
// log. A window front end may drain it each frame to make the sounds.
class AudioService : public FrameService {
  public:
    // The log keeps the most recent plays; older ones are dropped beyond this many.
    static constexpr std::size_t kMaxLoggedPlays = 4096;

    // Plays and one-shots, oldest first; valid until the next play or clear_log().
    const std::deque<AudioPlay>& plays() const { return plays_; }
    // Empties the log (the total count is kept).
    void clear_log() { plays_.clear(); }
    // Every play recorded since the service was made, dropped ones included.
    uint64_t total_plays() const { return total_; }

  private:
    friend class AudioSource;
    void record(AudioPlay play);

    std::deque<AudioPlay> plays_;
    uint64_t total_ = 0;
};

}  // namespace engine
