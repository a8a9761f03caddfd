// The key-value store keeps its values in a sorted map and writes the whole text on every flush that has
// changes: with a few dozen keys that is a kilobyte.
//
// Why two kinds of file: replacing a file atomically and durably (temporary file, sync, rename, sync of the
// folder) costs milliseconds, and even the rename alone can wait on the disk, so none of it may happen in
// a frame. A frame only overwrites one of two journal files that stay open, which is one write into the
// page cache; a killed process cannot take that with it. The store's own thread then replaces the file
// itself the careful way. Every text carries a generation, so a load takes the newest complete one of the
// file and the journals, whatever moment the process or the power stopped at.
#include "engine/core/store.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/console.h"
#include "engine/core/files.h"

namespace engine {
namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string errno_text(int err) {
    return std::system_category().message(err);
}

bool is_control(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

void append_escaped(std::string& out, std::string_view key) {
    for (char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\':
                out += "\\\\";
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
                if (is_control(c)) {
                    out += "\\x";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xf];
                } else {
                    out += ch;
                }
        }
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// False for anything the writer could not have produced: a raw control byte or an unknown/cut escape.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (is_control(static_cast<unsigned char>(c))) return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 'x': {
                if (text.size() - i < 3) return false;
                const int hi = hex_digit(text[i + 1]);
                const int lo = hex_digit(text[i + 2]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

bool parse_value(std::string_view text, int32_t& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end;
}

constexpr std::string_view kGenerationLine = "generation ";
constexpr std::string_view kJournalHeader = "fire-rescue-journal 1 ";

bool parse_generation(std::string_view text, uint64_t& generation) {
    if (text.empty() || text.size() > 20) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, generation);
    return ec == std::errc{} && ptr == end;
}

// FNV-1a: enough to tell a journal that a killed write left half old, half new.
uint64_t checksum(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

void append_hex(std::string& out, uint64_t v) {
    for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xf];
}

// What one store text holds.
struct Parsed {
    std::map<std::string, int32_t, std::less<>> values;
    uint64_t generation = 0;  // 0: a text without a generation line
    std::size_t lines = 0;
    std::size_t skipped = 0;
};

Parsed parse_text(std::string_view rest) {
    Parsed p;
    std::string key;
    rest = files::without_bom(rest);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // The writer ends every line with a newline, so a last line without one was cut short.
        const bool complete = end != std::string_view::npos;
        std::string_view line = rest.substr(0, complete ? end : rest.size());
        rest.remove_prefix(complete ? end + 1 : rest.size());
        // A raw CR is never written (keys escape it), so one before the newline is a "\r\n" line end.
        if (complete && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++p.lines;
        if (p.lines == 1) {
            if (!complete || line != KeyValueStore::kHeader) ++p.skipped;
            continue;
        }
        // Key lines always hold a tab, so the generation line cannot be mistaken for one.
        if (p.lines == 2 && line.substr(0, kGenerationLine.size()) == kGenerationLine) {
            if (!complete || !parse_generation(line.substr(kGenerationLine.size()), p.generation))
                ++p.skipped;
            continue;
        }
        const std::size_t tab = line.find('\t');
        int32_t value = 0;
        if (!complete || tab == std::string_view::npos || !parse_value(line.substr(tab + 1), value) ||
            !unescape(line.substr(0, tab), key)) {
            ++p.skipped;
            continue;
        }
        p.values.insert_or_assign(key, value);  // a later duplicate wins
    }
    if (p.lines == 0) {
        p.lines = 1;  // an empty file is missing its header
        p.skipped = 1;
    }
    return p;
}

// The store text inside a journal, when the journal is whole: its header names the text's length and
// checksum, and anything after the text is left over from a longer, older one.
bool journal_text(std::string_view journal, std::string_view& text) {
    if (journal.substr(0, kJournalHeader.size()) != kJournalHeader) return false;
    journal.remove_prefix(kJournalHeader.size());
    const std::size_t nl = journal.find('\n');
    if (nl == std::string_view::npos) return false;
    const std::string_view fields = journal.substr(0, nl);
    const std::size_t space = fields.find(' ');
    if (space == std::string_view::npos || fields.size() - space - 1 != 16) return false;
    uint64_t length = 0;
    uint64_t sum = 0;
    const std::string_view sum_text = fields.substr(space + 1);
    if (!parse_generation(fields.substr(0, space), length)) return false;
    const auto [ptr, ec] = std::from_chars(sum_text.data(), sum_text.data() + sum_text.size(), sum, 16);
    if (ec != std::errc{} || ptr != sum_text.data() + sum_text.size()) return false;
    journal.remove_prefix(nl + 1);
    if (length > journal.size()) return false;
    text = journal.substr(0, static_cast<std::size_t>(length));
    return checksum(text) == sum;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Both parts at offset 0 in one call where the system allows, so a journal is rarely half written at all.
bool write_at_start(int fd, std::string_view a, std::string_view b) {
    off_t offset = 0;
    while (!a.empty() || !b.empty()) {
        iovec parts[2] = {{const_cast<char*>(a.data()), a.size()}, {const_cast<char*>(b.data()), b.size()}};
        const ssize_t put = ::pwritev(fd, a.empty() ? parts + 1 : parts, a.empty() ? 1 : 2, offset);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        auto done = static_cast<std::size_t>(put);
        offset += put;
        const std::size_t from_a = std::min(done, a.size());
        a.remove_prefix(from_a);
        b.remove_prefix(done - from_a);
    }
    return true;
}

std::atomic<int (*)(int)> g_sync{nullptr};

int sync_fd(int fd) {
    int (*sync)(int) = g_sync.load();
    return sync ? sync(fd) : ::fsync(fd);
}

}  // namespace

namespace detail {

// Replaces the store's file with the newest flushed text, durably: "<file>.tmp" written and synced, renamed
// over the file, the folder synced (the rename is only durable once the folder's entry is on disk too).
// Texts that come faster than the disk replace the one still waiting, in flush order.
class StoreSyncer {
  public:
    StoreSyncer(std::string file, std::string tmp, std::string folder)
        : file_(std::move(file)),
          tmp_(std::move(tmp)),
          folder_(std::move(folder)),
          thread_([this] { run(); }) {}

    // Writes what is still waiting, then ends the thread.
    ~StoreSyncer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    StoreSyncer(const StoreSyncer&) = delete;
    StoreSyncer& operator=(const StoreSyncer&) = delete;

    // Takes the text by swapping it with a spare buffer: no copy, and no allocation once both have grown.
    void write_later(std::string& text) {
        {
            std::lock_guard lock(mutex_);
            waiting_.swap(text);
            has_waiting_ = true;
        }
        wake_.notify_all();
    }

    // Blocks until every text handed over so far is in the file and on the disk (or failed to get there).
    void wait_until_written() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return !has_waiting_ && !writing_; });
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return has_waiting_ || stopping_; });
            if (!has_waiting_) return;  // stopping, and nothing left
            writing_text_.swap(waiting_);
            has_waiting_ = false;
            writing_ = true;
            lock.unlock();
            replace_file(writing_text_);
            lock.lock();
            writing_ = false;
            done_.notify_all();
        }
    }

    // The syncer's thread only; so is failing_.
    void replace_file(const std::string& text) {
        std::string failure;
        if (!folder_.empty()) {
            std::error_code ec;  // someone may have removed the folder while the game runs
            std::filesystem::create_directories(folder_, ec);
        }
        const int fd = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            failure = "cannot create " + tmp_ + ": " + errno_text(errno);
        } else {
            const char* step = nullptr;
            if (!write_all(fd, text)) {
                step = "write";
            } else if (sync_fd(fd) != 0) {
                step = "fsync";
            }
            int err = errno;
            if (::close(fd) != 0 && !step) {
                step = "close";
                err = errno;
            }
            if (!step && ::rename(tmp_.c_str(), file_.c_str()) != 0) {
                step = "rename";
                err = errno;
            }
            if (step) {
                failure = std::string(step) + ": " + errno_text(err);
                ::unlink(tmp_.c_str());
            }
        }
        if (failure.empty()) {
            const int dir =
                ::open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir < 0) {
                failure = "cannot open the folder to sync it: " + errno_text(errno);
            } else {
                if (sync_fd(dir) != 0) failure = "fsync of the folder: " + errno_text(errno);
                ::close(dir);
            }
        }
        if (failure.empty()) {
            failing_ = false;
        } else if (!failing_) {
            // Once per run of failures; the journals still hold every change.
            console::error("store: cannot bring " + file_ + " up to date on the disk: " + failure);
            failing_ = true;
        }
    }

    const std::string file_;
    const std::string tmp_;
    const std::string folder_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::string waiting_;       // the newest text not written yet; guarded by mutex_
    bool has_waiting_ = false;  // guarded by mutex_
    bool writing_ = false;      // guarded by mutex_
    bool stopping_ = false;     // guarded by mutex_
    std::string writing_text_;  // the syncer's thread only
    bool failing_ = false;
    std::thread thread_;  // last: starts once everything above is ready
};

}  // namespace detail

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    tmp_ = file_.string() + ".tmp";
    journals_[0].path = file_.string() + ".journal.0";
    journals_[1].path = file_.string() + ".journal.1";
    folder_ = file_.parent_path().string();
    load();
}

KeyValueStore::~KeyValueStore() {
    for (Journal& j : journals_)
        if (j.fd >= 0) ::close(j.fd);
}

void KeyValueStore::set_sync_for_tests(int (*sync)(int fd)) {
    g_sync.store(sync);
}

void KeyValueStore::load() {
    std::string content;
    std::string why;
    Parsed newest;
    bool damaged = false;
    switch (files::read_regular_file(file_.string(), content, why)) {
        case files::ReadResult::Missing:
            break;
        case files::ReadResult::Failed:
            // Replacing it would throw away progress that may only be out of reach for now.
            saving_ = false;
            console::error("store: cannot read " + file_.string() + ": " + why +
                           "; playing without saved values, and nothing is saved until the file can be read");
            return;
        case files::ReadResult::Read:
            newest = parse_text(content);
            damaged = newest.skipped > 0;
            break;
    }
    const std::size_t lines = newest.lines;
    const std::size_t skipped = newest.skipped;

    // A journal newer than the file holds what the last run flushed after the file was last replaced. A
    // journal that is not whole was being written when the process stopped: the other one is the newer.
    bool from_journal = false;
    std::string journal;
    std::string ignored;
    for (const Journal& j : journals_) {
        std::string_view text;
        if (files::read_regular_file(j.path, journal, ignored) != files::ReadResult::Read ||
            !journal_text(journal, text))
            continue;
        Parsed candidate = parse_text(text);
        if (candidate.skipped > 0 || candidate.generation <= newest.generation) continue;
        newest = std::move(candidate);
        from_journal = true;
    }
    values_ = std::move(newest.values);
    generation_ = newest.generation;
    dirty_ = from_journal;  // the file itself has to catch up
    if (!damaged) return;

    std::string message = "store: " + file_.string() + " is damaged: skipped " + std::to_string(skipped) +
                          " of " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
    if (!from_journal)
        message += ", kept " + std::to_string(values_.size()) + (values_.size() == 1 ? " value" : " values");
    else
        message += "; its newer journal is used";
    const std::string copy = files::copy_aside(file_.string(), content, why);
    if (copy.empty()) {
        // Without a copy, replacing the file would lose for good what could not be read of it.
        saving_ = false;
        console::error(message + "; could not keep a copy (" + why +
                       "), so the file is left as it is and nothing is saved in this run");
        return;
    }
    dirty_ = true;  // the next flush replaces the damaged file with a clean one
    console::warning(message + "; the damaged file is kept at " + copy);
}

int32_t KeyValueStore::get(std::string_view key, int32_t fallback) const {
    const auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void KeyValueStore::set(std::string_view key, int32_t value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    dirty_ = true;
}

bool KeyValueStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

bool KeyValueStore::dirty() const {
    return dirty_;
}

bool KeyValueStore::saving() const {
    return saving_;
}

const std::filesystem::path& KeyValueStore::file() const {
    return file_;
}

std::size_t KeyValueStore::size() const {
    return values_.size();
}

bool KeyValueStore::flush() {
    if (!dirty_) return true;
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    if (!saving_) return false;  // said once when loading
    if (write_journal()) {
        dirty_ = false;
        failing_ = false;
        return true;
    }
    // Once per run of failures: the engine flushes every frame and would otherwise flood the console.
    if (!failing_) {
        console::error("store: cannot save " + file_.string() + ": " + failure_ +
                       "; play goes on and the changes are kept in memory");
        failing_ = true;
    }
    return false;
}

void KeyValueStore::sync() {
    if (syncer_) syncer_->wait_until_written();
}

bool KeyValueStore::write_journal() {
    const uint64_t generation = generation_ + 1;
    Journal& journal = journals_[generation % 2];
    if (journal.fd < 0) {
        if (!folder_.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(folder_, ec);
            if (ec) {
                failure_ = "cannot create the folder " + folder_ + ": " + ec.message();
                return false;
            }
        }
        journal.fd = ::open(journal.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (journal.fd < 0) {
            failure_ = "cannot open " + journal.path + ": " + errno_text(errno);
            return false;
        }
    }
    if (!syncer_) {
        try {
            syncer_ = std::make_unique<detail::StoreSyncer>(file_.string(), tmp_, folder_);
        } catch (const std::exception& e) {
            failure_ = std::string("cannot start the thread that writes the file: ") + e.what();
            return false;
        }
    }

    text_.clear();
    text_ += kHeader;
    text_ += '\n';
    text_ += kGenerationLine;
    char digits[24];
    auto [gen_end, gen_ec] = std::to_chars(digits, digits + sizeof digits, generation);
    (void)gen_ec;  // 24 bytes always hold a uint64
    text_.append(digits, gen_end);
    text_ += '\n';
    for (const auto& [key, value] : values_) {
        append_escaped(text_, key);
        text_ += '\t';
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        (void)ec;
        text_.append(digits, end);
        text_ += '\n';
    }
    header_.clear();
    header_ += kJournalHeader;
    const auto [len_end, len_ec] = std::to_chars(digits, digits + sizeof digits, text_.size());
    (void)len_ec;
    header_.append(digits, len_end);
    header_ += ' ';
    append_hex(header_, checksum(text_));
    header_ += '\n';

    if (!write_at_start(journal.fd, header_, text_)) {
        failure_ = "write " + journal.path + ": " + errno_text(errno);
        return false;
    }
    generation_ = generation;
    syncer_->write_later(text_);
    return true;
}

}  // namespace engine
