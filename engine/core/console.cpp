// The console keeps a fixed-size ring of lines behind one mutex. Slots are reused once the ring is full so a
// busy log stops allocating after warm-up (a string's capacity is kept when it is overwritten).
#include "engine/core/console.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine::console {
namespace {

struct State {
    std::mutex mutex;
    std::vector<Line> ring;  // grows to kCapturedLines, then wraps
    std::size_t oldest = 0;  // index of the oldest line once the ring is full
    std::array<std::size_t, 3> counts{};
    bool echo = false;
    Listener listener;
};

// Never destroyed: a line written by another static's destructor or a late thread must still be safe.
State& state() {
    static State* s = new State;
    return *s;
}

bool known(Level level) {
    return level == Level::Info || level == Level::Warning || level == Level::Error;
}

std::size_t slot(Level level) {
    return level == Level::Info ? 0 : level == Level::Warning ? 1 : 2;
}

}  // namespace

void print(Level level, std::string_view text) {
    if (!known(level)) level = Level::Error;
    std::FILE* out = level == Level::Error ? stderr : stdout;
    if (level == Level::Warning) std::fputs("[warning] ", out);
    if (level == Level::Error) std::fputs("[error] ", out);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

namespace {

template <typename Fn>
void each_line(State& s, Fn&& fn) {
    // Oldest first: from `oldest` to the end, then the start up to `oldest`.
    for (std::size_t i = s.oldest; i < s.ring.size(); ++i) fn(s.ring[i]);
    for (std::size_t i = 0; i < s.oldest; ++i) fn(s.ring[i]);
}

}  // namespace

void write(Level level, std::string_view text) {
    if (!known(level)) level = Level::Error;  // a stray enum value still lands somewhere countable
    State& s = state();
    std::lock_guard lock(s.mutex);
    try {
        if (s.ring.size() < kCapturedLines) {
            s.ring.push_back(Line{level, std::string(text)});
        } else {
            Line& old = s.ring[s.oldest];
            --s.counts[slot(old.level)];
            old.level = level;
            old.text.assign(text);
            s.oldest = (s.oldest + 1) % s.ring.size();
        }
        ++s.counts[slot(level)];
    } catch (...) {
        // Out of memory while logging: losing the captured copy beats taking the caller down.
    }
    if (s.echo) print(level, text);
    if (s.listener) {
        try {
            s.listener(level, text);
        } catch (...) {
            // A listener that throws loses its line, never the writer's call.
        }
    }
}

void info(std::string_view text) {
    write(Level::Info, text);
}
void warning(std::string_view text) {
    write(Level::Warning, text);
}
void error(std::string_view text) {
    write(Level::Error, text);
}

std::vector<Line> lines() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<Line> out;
    out.reserve(s.ring.size());
    each_line(s, [&](const Line& line) { out.push_back(line); });
    return out;
}

void clear() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.ring.clear();
    s.oldest = 0;
    s.counts = {};
}

void set_echo(bool on) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

void set_listener(Listener listener) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.listener = std::move(listener);
}

std::size_t count(Level level) {
    if (!known(level)) return 0;
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.counts[slot(level)];
}

bool contains(std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    bool found = false;
    each_line(s, [&](const Line& line) { found = found || line.text == text; });
    return found;
}

bool contains_substring(std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    bool found = false;
    each_line(s, [&](const Line& line) { found = found || line.text.find(text) != std::string::npos; });
    return found;
}

std::string quoted(std::string_view text, std::size_t limit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string_view shown = text.substr(0, limit);
    std::string out;
    out.reserve(shown.size() + 24);
    out += '"';
    for (char ch : shown) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c >= 0x7f) {
                    out += "\\x";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xf];
                } else {
                    out += ch;
                }
        }
    }
    if (shown.size() < text.size()) {
        out += "...\" (";
        out += std::to_string(text.size());
        out += " bytes)";
    } else {
        out += '"';
    }
    return out;
}

}  // namespace engine::console
