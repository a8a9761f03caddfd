// The persistent key-value store: 32-bit signed integers under string keys, kept in one text file.
//
// The store owns its values in memory; the file is only a copy, brought up to date by flush(), which the
// engine calls at the end of every frame. A flush costs the frame one write: the whole text goes into one
// of two journal files ("<file>.journal.0" and ".1", alternately), which is in the system's page cache as
// soon as the write returns, and the page cache outlives the process. The store's own background thread
// then replaces the file itself, in flush order and skipping texts that a newer one has overtaken: it writes
// "<file>.tmp", syncs it, renames it over the file and syncs the folder. A load takes the newest whole text
// of the file and the journals, so a process killed after a finished frame loses nothing, and neither a
// killed process nor a lost power supply ever leaves a half-written file in use (a journal cut short is
// recognised and passed over). A failure of the background thread costs one console error.
//
// A damaged file is never fatal: what can be read is used, one console warning names the file and how many
// lines were skipped, and the damaged file is copied aside to "<file>.damaged" (or "<file>.damaged.N").
// A file that is there but cannot be read (no permission, an I/O error, a FIFO or folder in its place), or a
// damaged file of which no copy could be kept, is never replaced: one console error says so and the store
// plays on in memory for the rest of the run. A folder that cannot be written costs one console error
// (again only after a success), and play goes on in memory. Every method but sync() and the destructor
// returns at once; get/set/flush never throw on disk errors. Main thread only (the background thread
// works on its own copy of the text).
//
// File format, plain text (a UTF-8 byte-order mark and "\r\n" line ends are accepted when reading):
//   fire-rescue-store 1
//   generation <n>                     (counts the flushes; files written before it have none and count 0)
//   <escaped key>\t<decimal value>\n   (one line per key, sorted by key)
// Keys escape backslash as \\, tab as \t, newline as \n, carriage return as \r and any other control byte
// (0x00-0x1f, 0x7f) as \xHH; every other byte, UTF-8 included, is written as it is. A journal is the line
// "fire-rescue-journal 1 <length of the text> <16 hex digits of its FNV-1a checksum>", then the text; bytes
// after it are left over from an older, longer text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
class StoreSyncer;
}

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
    // Waits until the file holds every flushed change and is on the disk.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The value under key, or fallback when the key was never set. Any key is valid, including "".
    int32_t get(std::string_view key, int32_t fallback = 0) const;
    // Sets key to value; marks the store dirty when the key is new or its value changes.
    void set(std::string_view key, int32_t value);
    // True once key has been set (or loaded), whatever its value.
    bool has(std::string_view key) const;
    // True when there are changes that the file does not hold yet.
    bool dirty() const;
    // When dirty, writes every key to a journal (the file itself follows on the background thread);
    // returns false (and stays dirty, to retry on the next call) when the journal cannot be written, or when
    // the store plays in memory because its file could not be read. When not dirty, or in memory, does
    // nothing and returns true. Typically a few tens of microseconds.
    bool flush();
    // Blocks until the file itself holds every change flushed so far and is on the disk (or its writing
    // failed and said so). Never needed for safety; for shutdown and for tests that read the file's bytes.
    void sync();
    // False when the file was there but could not be read (or was damaged and no copy could be kept): the
    // store then leaves it alone and never writes it.
    bool saving() const;
    // The file this store is saved in; empty for an in-memory store.
    const std::filesystem::path& file() const;
    // Number of keys held.
    std::size_t size() const;

    // Tests only: what the background thread calls in place of fsync (nullptr: fsync itself). Process-wide.
    static void set_sync_for_tests(int (*sync)(int fd));

  private:
    struct Journal {
        std::string path;  // "<file>.journal.N"
        int fd = -1;       // open from the first flush that writes it
    };

    bool write_journal();  // one attempt; sets failure_ on error
    void load();

    std::filesystem::path file_;
    std::string tmp_;     // "<file>.tmp", which the background thread renames over the file
    std::string folder_;  // the folder to sync after the rename
    Journal journals_[2];
    uint64_t generation_ = 0;  // of the newest text written or loaded; generation n goes to journal n % 2
    std::map<std::string, int32_t, std::less<>> values_;
    std::string text_;                             // the store's text, reused between flushes
    std::string header_;                           // the journal's header line, reused between flushes
    std::string failure_;                          // why the last write_journal() failed
    std::unique_ptr<detail::StoreSyncer> syncer_;  // started by the first write
    bool dirty_ = false;
    bool saving_ = true;    // false: the file could not be read and is left alone
    bool failing_ = false;  // the last flush failed and said so; stay quiet until one succeeds
};

}  // namespace engine
