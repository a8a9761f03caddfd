// Headless audio: playback is bookkeeping on the game clock, and every sound asked for is logged so a test
// or a front end can see it. Nothing here touches a device.
#include "engine/media/audio.h"

#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/console.h"

namespace engine {

namespace {

// A clip counts as finished this close to its end, so summed frame times do not leave it a frame late.
constexpr double kEndTolerance = 1e-9;

// Atomics so an audio callback of a front end may read them while the main thread writes.
std::atomic<float> g_listener_volume{1.0f};
std::atomic<bool> g_listener_paused{false};

// Goes through the current engine on each call, so a stored anchor_ is a time on that engine's
// clock and means nothing on another's.
double now() {
    return Engine::current().game_time();
}

}  // namespace

AudioClipPtr make_clip(std::string name, double length_seconds) {
    // Must come before the clip is built: the clip is const afterwards, and position sums rely on
    // a finite length of at least 0.
    if (!std::isfinite(length_seconds) || length_seconds < 0) length_seconds = 0;
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), length_seconds});
}

// --- Listener ----------------------------------------------------------------------------------------------

float AudioListener::volume() {
    return g_listener_volume.load(std::memory_order_relaxed);
}

void AudioListener::set_volume(float volume) {
    // Tested first because NaN fails both comparisons below and would be stored as it is.
    if (!std::isfinite(volume)) return;
    g_listener_volume.store(volume < 0 ? 0.0f : volume > 1 ? 1.0f : volume, std::memory_order_relaxed);
}

bool AudioListener::paused() {
    return g_listener_paused.load(std::memory_order_relaxed);
}

void AudioListener::set_paused(bool paused) {
    g_listener_paused.store(paused, std::memory_order_relaxed);
}

void AudioListener::reset() {
    g_listener_volume.store(1.0f, std::memory_order_relaxed);
    g_listener_paused.store(false, std::memory_order_relaxed);
}

// --- Source ------------------------------------------------------------------------------------------------

void AudioSource::set_clip(AudioClipPtr clip) {
    // Compares pointers, so another clip with an equal name and length still counts as different.
    if (clip == clip_) return;
    stop();
    clip_ = std::move(clip);
}

void AudioSource::set_volume(float volume) {
    if (!std::isfinite(volume)) return;
    volume_ = volume < 0 ? 0.0f : volume > 1 ? 1.0f : volume;
}

void AudioSource::set_pitch(float pitch) {
    if (!std::isfinite(pitch)) return;
    // Banks the time so far at the old rate. After 4 s at pitch 1, a change to 2 gives 4 + 1 * 2 =
    // 6 one second later; without this it would be 5 * 2 = 10.
    rebase();
    pitch_ = pitch;
}

void AudioSource::set_loop(bool loop) {
    if (loop == loop_) return;
    if (!loop && playing_ && clip_ && clip_->length > 0) {
        // Keep only the pass in progress, so the clip ends at the end of this pass.
        rebase();
        // position_ counts all passes together. With a length of 3 and a position of 7.5 this
        // leaves 1.5, so 1.5 clip seconds remain; unfolded, 7.5 is past the end and the clip would
        // end at once.
        position_ = std::fmod(position_, clip_->length);
    }
    loop_ = loop;
}

// Adds the clock time since anchor_, scaled by the rate, to the banked position_. The sum is not
// capped, so it runs past the length once a clip has ended or looped.
double AudioSource::position() const {
    if (!playing_) return 0;
    if (paused_) return position_;
    return position_ + (now() - anchor_) * std::fabs(static_cast<double>(pitch_));
}

void AudioSource::rebase() {
    if (!playing_ || paused_) return;
    // Must run before anchor_ moves, or the elapsed time would be lost.
    position_ = position();
    anchor_ = now();
}

bool AudioSource::can_sound(const char* what) const {
    if (!is_active_and_enabled()) {
        console::warning(std::string("AudioSource.") + what + " on \"" + name() +
                         "\": the source is disabled or its object is off, so nothing plays");
        return false;
    }
    return true;
}

void AudioSource::play() {
    if (!can_sound("play")) return;
    if (!clip_) {
        console::warning("AudioSource.play on \"" + name() + "\": no clip is set, so nothing plays");
        return;
    }
    // Overwrites the state of any pass in progress, which is how a second call restarts the clip.
    playing_ = true;
    paused_ = false;
    position_ = 0;
    anchor_ = now();
    Engine& e = Engine::current();
    e.service<AudioService>().record(AudioPlay{clip_->name, name(), Ref<AudioSource>(this), false, volume_,
                                               AudioListener::volume(), AudioListener::paused(),
                                               e.game_time(), e.frame_count()});
}

// anchor_ can stay stale: position() ignores it while stopped, and play() sets it anew.
void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioSource::pause() {
    // A clip that has run out is not playing, so it cannot be paused although playing_ is still
    // true.
    if (!is_playing()) return;
    // Has to precede paused_ = true, since rebase() does nothing on a paused source.
    rebase();
    paused_ = true;
}

void AudioSource::resume() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    // Leaves the paused time out. Held at 2 s at game time 10 and resumed at 15, the position at
    // 16 is 3; with the old anchor it would be 8.
    anchor_ = now();
}

void AudioSource::play_one_shot(const AudioClipPtr& clip, float volume_scale) {
    if (!can_sound("play_one_shot")) return;
    if (!clip) {
        console::warning("AudioSource.play_one_shot on \"" + name() +
                         "\": no clip was given, so nothing plays");
        return;
    }
    // There is no upper limit, so volume 0.5 with scale 3 is logged as 1.5.
    if (!std::isfinite(volume_scale) || volume_scale < 0) volume_scale = 0;
    Engine& e = Engine::current();
    e.service<AudioService>().record(AudioPlay{clip->name, name(), Ref<AudioSource>(this), true,
                                               volume_ * volume_scale, AudioListener::volume(),
                                               AudioListener::paused(), e.game_time(), e.frame_count()});
}

bool AudioSource::is_playing() const {
    if (!playing_ || paused_ || !clip_ || !is_active_and_enabled()) return false;
    // A looping source has no end to test, so even a clip of length 0 counts as playing here.
    if (loop_) return true;
    return position() < clip_->length - kEndTolerance;
}

double AudioSource::playback_time() const {
    if (!playing_ || !clip_) return 0;
    const double p = position();
    const double length = clip_->length;
    // Keeps a zero length away from fmod, which would return NaN.
    if (length <= 0) return 0;
    if (loop_) return std::fmod(p, length);
    return p < length ? p : length;
}

void AudioSource::on_enable() {
    if (play_on_wake_) play();
}

void AudioSource::on_disable() {
    stop();
}

// --- Service -----------------------------------------------------------------------------------------------

void AudioService::record(AudioPlay play) {
    // Dropping before adding keeps the log within its cap: after 5000 plays it holds 4096 while
    // total_ says 5000.
    if (plays_.size() >= kMaxLoggedPlays) plays_.pop_front();
    plays_.push_back(std::move(play));
    ++total_;
}

}  // namespace engine
