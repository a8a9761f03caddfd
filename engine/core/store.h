// The persistent key-value store: 32-bit signed integers under string keys, kept in one text file.
//
// The store owns its values in memory; the file is only a copy written by flush(), which the engine calls at
// the end of every frame. A flush writes "<file>.tmp", syncs it, renames it over the file and syncs the
// folder, so a killed process loses nothing a finished frame wrote and never leaves a half-written file. A
// damaged file is never fatal: what can be read is used, one console warning names the file and how many
// lines were skipped, and the damaged file is copied aside to "<file>.damaged" (or "<file>.damaged.N").
// A folder that cannot be written costs one console error (again only after a success), and play goes on in
// memory. The store is used from the main thread only; it must not throw from get/set/flush on disk errors.
//
// File format, plain text:
//   fire-rescue-store 1
//   <escaped key>\t<decimal value>\n   (one line per key, sorted by key)
// Keys escape backslash as \\, tab as \t, newline as \n, carriage return as \r and any other control byte
// (0x00-0x1f, 0x7f) as \xHH; every other byte, UTF-8 included, is written as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
  public:
    // The first line of every store file.
    static constexpr std::string_view kHeader = "fire-rescue-store 1";

    // An in-memory store: starts empty, flush() never touches the disk.
    KeyValueStore();
    // A store saved in `file`; loads it when it exists (damage is reported, see above). An empty path gives
    // an in-memory store. The folder is created on the first flush that has something to write. Loading a
    // damaged file leaves the store dirty so the next flush replaces it with a clean one.
    explicit KeyValueStore(std::filesystem::path file);

    // The value under key, or fallback when the key was never set. Any key is valid, including "".
    int32_t get(std::string_view key, int32_t fallback = 0) const;
    // Sets key to value; marks the store dirty when the key is new or its value changes.
    void set(std::string_view key, int32_t value);
    // True once key has been set (or loaded), whatever its value.
    bool has(std::string_view key) const;
    // True when there are changes that the file does not hold yet.
    bool dirty() const;
    // When dirty, writes every key to disk atomically; returns false (and stays dirty, to retry on the next
    // call) when the file cannot be written. When not dirty, or in memory, does nothing and returns true.
    bool flush();
    // The file this store is saved in; empty for an in-memory store.
    const std::filesystem::path& file() const;
    // Number of keys held.
    std::size_t size() const;

  private:
    bool write_file();  // one attempt at the temporary-file-and-rename dance; sets failure_ on error
    void load();

    std::filesystem::path file_;
    std::string tmp_;     // "<file>.tmp", kept so a flush builds no paths
    std::string folder_;  // the folder to sync after the rename
    std::map<std::string, int32_t, std::less<>> values_;
    std::string buffer_;   // the file's text, reused between flushes
    std::string failure_;  // why the last write_file() failed
    bool dirty_ = false;
    bool failing_ = false;  // the last flush failed and said so; stay quiet until one succeeds
};

}  // namespace engine
