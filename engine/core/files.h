// Reading the game's small text files (the store, the settings files, the daily-rewards state) safely.
//
// Whatever sits at a data path may be hostile or broken: a FIFO that would block an open forever, a
// device, a folder, a file that cannot be read. Files are opened without blocking and refused unless they
// are regular files, and a damaged file is copied or moved aside under a name that never replaces an
// older copy. Nothing here throws or writes to the console; callers word their own messages.
// Any thread; no state is kept between calls.
#pragma once

#include <string>
#include <string_view>

namespace engine::files {

enum class ReadResult {
    Missing,  // nothing at the path (or a parent is missing or not a folder): a fresh start
    Read,     // a regular file, read whole into `out`
    Failed,   // there is something, but not a readable regular file; `why` says what went wrong
};

// Reads the regular file at `path` into `out` (replacing its contents). Never blocks on a FIFO or device.
ReadResult read_regular_file(const std::string& path, std::string& out, std::string& why);

// `text` without a UTF-8 byte-order mark at its start (editors on some systems add one).
std::string_view without_bom(std::string_view text);

// Writes `bytes` to the first free "<file>.damaged", "<file>.damaged.1", ... and returns its name; an
// existing copy is never replaced. Empty, with the reason in `why`, when no copy could be written.
std::string copy_aside(const std::string& file, std::string_view bytes, std::string& why);

// Renames `file` to the first free name of the same series, never replacing an existing copy, and returns
// the new name; empty, with the reason in `why`, when it could not be moved.
std::string move_aside(const std::string& file, std::string& why);

}  // namespace engine::files
