// The `key = value` settings files the simulated services read from the data folder (ads, consent,
// connectivity). This module owns the format: one setting a line, blank lines and lines starting with '#'
// skipped, surrounding blanks trimmed, and the wording of every warning. Each kit owns what its keys mean
// and applies them through a callback.
//
// Ownership: nothing is kept between calls; string views handed to a callback point into the caller's
// text and live only for that call. Main thread (warnings go to the engine console). Nothing here throws
// except what a callback throws; a bad line is one console warning and is skipped.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kits::settings {

// What applying one `key = value` came to; the reader words the warning from it.
struct Outcome {
    enum class Kind { Applied, UnknownKey, BadValue };
    Kind kind = Kind::Applied;
    // BadValue only: what the value should have been, e.g. "true or false"; must outlive the call (a
    // string literal).
    std::string_view expected;
};

// The setting was taken.
constexpr Outcome applied() {
    return {};
}
// The key means nothing to this kit.
constexpr Outcome unknown_key() {
    return {Outcome::Kind::UnknownKey, {}};
}
// The key is known but the value is not one of `expected` (a string literal).
constexpr Outcome bad_value(std::string_view expected) {
    return {Outcome::Kind::BadValue, expected};
}

// Gets one setting: key and value trimmed, key never empty, value possibly empty.
using ApplySetting = std::function<Outcome(std::string_view key, std::string_view value)>;

// Bad lines warned one by one; the rest of a file's bad lines are counted in one more warning.
inline constexpr int kLineWarnings = 5;

// Calls `apply` for each setting line of `text`, in order (lines end at '\n'; a trailing "\r" is trimmed; a
// UTF-8 byte-order mark at the start is skipped). Warnings start with "<source>:<line number>: " (lines
// count from 1) and say, with key and value quoted by engine::console::quoted (escaped, cut short):
//   a line without '=' or with nothing before it:  expected `key = value`; line ignored
//   UnknownKey:                                    unknown key "<key>" ignored
//   BadValue:                                      bad value "<value>" for "<key>" (expected <expected>);
//                                                  line ignored
// Only the first kLineWarnings bad lines are warned; then "<source>: <n> more bad lines ignored".
void for_each_setting(std::string_view text, std::string_view source, const ApplySetting& apply);

// `s` without leading and trailing spaces, tabs, CR, FF and VT.
std::string_view trim(std::string_view s);
// `s` with ASCII capitals made small; other bytes unchanged.
std::string lower(std::string_view s);
// true for true/yes/on/1, false for false/no/off/0 (any case); nullopt otherwise.
std::optional<bool> parse_bool(std::string_view v);
// The whole of `v` as a finite decimal number (no blanks, no leading '+'); nullopt otherwise.
std::optional<double> parse_number(std::string_view v);
// parse_number, and 0 or more (a duration in seconds); nullopt otherwise.
std::optional<double> parse_seconds(std::string_view v);

// The file's bytes. nullopt, silently, when it does not exist; nullopt with one warning
// "<file>: cannot be read (<why>); <fallback>" when it exists but is not a readable regular file. Never
// blocks on a FIFO or device in the file's place.
std::optional<std::string> read_text_file(const std::filesystem::path& file, std::string_view fallback);

// `name` in the current engine's data folder; nullopt without an engine or when it has no data folder.
std::optional<std::filesystem::path> data_file(std::string_view name);

}  // namespace kits::settings
