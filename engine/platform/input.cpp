/*
 * Translates between key names and key codes, and turns queued presses and releases into per-frame
 * key state. Events wait in a queue until begin_frame, which clears the one-frame flags and then
 * applies postponed releases followed by the new events, in order. Held state carries over between
 * frames.
 */
#include "engine/platform/input.h"

#include <string>
#include <utility>

namespace engine {

namespace {
struct NamedKey {
    std::string_view name;
    Key key;
};
constexpr NamedKey kNamed[] = {
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Return", Key::Return},
    {"Escape", Key::Escape},
    {"Space", Key::Space},
    {"UpArrow", Key::UpArrow},
    {"DownArrow", Key::DownArrow},
    {"RightArrow", Key::RightArrow},
    {"LeftArrow", Key::LeftArrow},
    {"RightShift", Key::RightShift},
    {"LeftShift", Key::LeftShift},
    {"RightControl", Key::RightControl},
    {"LeftControl", Key::LeftControl},
};
}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
    for (const auto& n : kNamed)
        if (n.name == name) return n.key;
    if (name.size() == 1) {
        char c = name[0];
        // Letter codes are lowercase ASCII: 'Q' (81) becomes 81 - 65 + 97 = 113, which is Key::Q.
        // A lowercase name is not accepted.
        if (c >= 'A' && c <= 'Z') return static_cast<Key>(c - 'A' + 'a');
        if (c >= '0' && c <= '9') return static_cast<Key>(c);
    }
    if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9')
        return static_cast<Key>(name[5]);
    return std::nullopt;
}

std::string_view key_name(Key key) {
    for (const auto& n : kNamed)
        if (n.key == key) return n.name;
    // Static, so the returned views stay valid after the call.
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const std::string digits = "0123456789";
    int k = static_cast<int>(key);
    if (k >= 'a' && k <= 'z') return std::string_view(letters).substr(static_cast<std::size_t>(k - 'a'), 1);
    if (k >= '0' && k <= '9') return std::string_view(digits).substr(static_cast<std::size_t>(k - '0'), 1);
    return "None";
}

void Input::release_all() {
    for (int k = 1; k < kKeyCount; ++k)
        if (held_[static_cast<std::size_t>(k)]) release(static_cast<Key>(k));
}

void Input::begin_frame() {
    down_.fill(false);
    up_.fill(false);
    // Releases of keys that went down in the same batch wait one frame, so a tap is seen as held once.
    std::vector<Event> events;
    // The swap empties deferred_, so releases postponed below wait for the next step.
    events.swap(deferred_);
    events.insert(events.end(), queue_.begin(), queue_.end());
    queue_.clear();
    std::array<bool, kKeyCount> pressed_now{};
    for (const Event& e : events) {
        if (!in_range(e.key)) continue;
        std::size_t i = index(e.key);
        if (e.press) {
            if (!held_[i]) {
                held_[i] = true;
                down_[i] = true;
                pressed_now[i] = true;
            }
        } else if (pressed_now[i]) {
            // Two taps in one batch count as one: the second press finds the key held, both
            // releases wait, and next frame the second release finds nothing to do.
            deferred_.push_back(e);
        } else if (held_[i]) {
            held_[i] = false;
            up_[i] = true;
        }
    }
}

}  // namespace engine
