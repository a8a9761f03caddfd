// Keyboard keys as the game reads them: down this frame, held, released this frame.
//
// Front ends, the autopilot and tests inject presses and releases at any time; they become visible
// together at the input step of the next frame, so every component sees the same state within a frame.
// Key codes follow the common ASCII-based numbering (R is 114, E is 101, Space is 32).
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

enum class Key : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
};

// The key with this name ("Q", "Backspace", "LeftShift", "UpArrow", "Space", ...), case-sensitive.
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);

class Input {
  public:
    static constexpr int kKeyCount = 512;

    // True in the one frame in which the key went down.
    bool key_down(Key k) const { return in_range(k) && down_[index(k)]; }
    // True while the key is held (from the frame it went down).
    bool key_held(Key k) const { return in_range(k) && held_[index(k)]; }
    // True in the one frame in which the key was released.
    bool key_up(Key k) const { return in_range(k) && up_[index(k)]; }

    // Queue a press or a release; visible from the next input step.
    void press(Key k) { queue_.push_back({k, true}); }
    void release(Key k) { queue_.push_back({k, false}); }
    // A press now and its release one frame later: down and held for exactly one frame.
    void tap(Key k) {
        press(k);
        release(k);
    }
    // Releases every held key at the next input step.
    void release_all();

    // The input step of the frame: applies the queued events. Called by the engine only.
    void begin_frame();

  private:
    struct Event {
        Key key;
        bool press;
    };
    static bool in_range(Key k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < kKeyCount; }
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    std::array<bool, kKeyCount> down_{}, held_{}, up_{};
    std::vector<Event> queue_, deferred_;
};

}  // namespace engine
