// The engine's console: every message the engine and the game print goes through here.
//
// The console keeps the most recent lines in memory so tests (and the end-to-end runs) can read back what
// happened, and optionally echoes each line to stdout/stderr as it is written. It owns its own copies of
// the text; callers keep nothing alive. It must never throw on write and never block for long: one mutex,
// held only while a line is appended (and echoed, so echoed lines never interleave either).
// All functions are safe to call from any thread, including during static initialisation and shutdown.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::console {

enum class Level { Info, Warning, Error };

// One captured line: its level and its text exactly as written (no prefix, no trailing newline added).
struct Line {
    Level level;
    std::string text;
};

// How many lines are kept; once full, each new line drops the oldest.
inline constexpr std::size_t kCapturedLines = 100000;

// Append an Info line; any thread.
void info(std::string_view text);
// Append a Warning line; any thread.
void warning(std::string_view text);
// Append an Error line; any thread.
void error(std::string_view text);
// Append a line of the given level; any thread. A level outside the enum is recorded as Error.
void write(Level level, std::string_view text);

// Copy of the captured lines, oldest first; at most kCapturedLines.
std::vector<Line> lines();
// Drops every captured line (tests call it between cases); echo setting is kept.
void clear();
// When on, each line is also printed as it is written: Info to stdout unprefixed, Warning to stdout as
// "[warning] text", Error to stderr as "[error] text". Off by default.
void set_echo(bool on);

// Prints one line as the echo does, without capturing it. Takes no console lock, so a listener may call it;
// callers on several threads order their own lines.
void print(Level level, std::string_view text);

// Called with every line as it is written, after it is captured and echoed, with the console's lock held:
// it must be quick and must not write to the console. Runs on the writing thread. One listener at a time;
// an empty function removes it. Lines dropped from the ring still reached the listener.
using Listener = std::function<void(Level level, std::string_view text)>;
void set_listener(Listener listener);

// Number of captured lines of that level (0 for a level outside the enum).
std::size_t count(Level level);
// True when some captured line's text equals text exactly.
bool contains(std::string_view text);
// True when some captured line's text contains text (an empty text matches once any line is captured).
bool contains_substring(std::string_view text);

// Outside input made safe to print: `text` in double quotes with backslash, quote and every byte outside
// printable ASCII written as an escape (\\, \", \t, \n, \r, \xHH), so no raw control byte or terminal
// escape reaches a line. Only the first `limit` bytes are shown; a longer text ends in "..." and says its
// length, e.g. "abc..." (10485760 bytes).
std::string quoted(std::string_view text, std::size_t limit = 60);

}  // namespace engine::console
