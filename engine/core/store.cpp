// The key-value store keeps its values in a sorted map and rewrites the whole file on every flush that has
// changes: with a few dozen keys that is a kilobyte, and a full rewrite plus rename is what makes it atomic.
#include "engine/core/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <system_error>
#include <utility>

#include "engine/core/console.h"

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

enum class ReadResult { Missing, Read, Failed };

ReadResult read_whole_file(const std::string& path, std::string& out, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file yet (or no folder yet, or a parent that is a regular file): a fresh start, not an error.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        why = errno_text(errno);
        return ReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    out.clear();
    char chunk[8192];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            why = errno_text(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        out.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ReadResult::Read;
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

// Writes the damaged bytes to the first free "<file>.damaged[.N]"; O_EXCL so an older copy is never lost.
std::string keep_aside(const std::string& file, std::string_view bytes, std::string& why) {
    constexpr int kMaxCopies = 1000;
    for (int n = 0; n < kMaxCopies; ++n) {
        std::string name = file + ".damaged";
        if (n > 0) {
            name += '.';
            name += std::to_string(n);
        }
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            why = errno_text(errno);
            return {};
        }
        const bool ok = write_all(fd, bytes);
        const int err = errno;
        if (::close(fd) != 0 || !ok) {
            why = errno_text(ok ? errno : err);
            ::unlink(name.c_str());
            return {};
        }
        return name;
    }
    why = "too many damaged copies already";
    return {};
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    tmp_ = file_.string() + ".tmp";
    folder_ = file_.parent_path().string();
    load();
}

void KeyValueStore::load() {
    std::string content;
    std::string why;
    switch (read_whole_file(file_.string(), content, why)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Failed:
            console::error("store: cannot read " + file_.string() + ": " + why +
                           "; starting with no saved values");
            return;
        case ReadResult::Read:
            break;
    }

    std::size_t lines = 0;
    std::size_t skipped = 0;
    std::string key;
    std::string_view rest(content);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // The writer ends every line with a newline, so a last line without one was cut short.
        const bool complete = end != std::string_view::npos;
        const std::string_view line = rest.substr(0, complete ? end : rest.size());
        rest.remove_prefix(complete ? end + 1 : rest.size());
        ++lines;
        if (lines == 1) {
            if (!complete || line != kHeader) ++skipped;
            continue;
        }
        const std::size_t tab = line.find('\t');
        int32_t value = 0;
        if (!complete || tab == std::string_view::npos || !parse_value(line.substr(tab + 1), value) ||
            !unescape(line.substr(0, tab), key)) {
            ++skipped;
            continue;
        }
        values_.insert_or_assign(key, value);  // a later duplicate wins
    }
    if (lines == 0) {
        lines = 1;  // an empty file is missing its header
        skipped = 1;
    }
    if (skipped == 0) return;

    dirty_ = true;  // the next flush replaces the damaged file with a clean one
    std::string message = "store: " + file_.string() + " is damaged: skipped " + std::to_string(skipped) +
                          " of " + std::to_string(lines) + (lines == 1 ? " line" : " lines") + ", kept " +
                          std::to_string(values_.size()) + (values_.size() == 1 ? " value" : " values");
    const std::string copy = keep_aside(file_.string(), content, why);
    message += copy.empty() ? "; could not keep a copy: " + why : "; the damaged file is kept at " + copy;
    console::warning(message);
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
    if (write_file()) {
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

bool KeyValueStore::write_file() {
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        if (ec) {
            failure_ = "cannot create the folder " + folder_ + ": " + ec.message();
            return false;
        }
    }

    buffer_.clear();
    buffer_ += kHeader;
    buffer_ += '\n';
    char digits[16];
    for (const auto& [key, value] : values_) {
        append_escaped(buffer_, key);
        buffer_ += '\t';
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        (void)ec;  // 16 bytes always hold an int32
        buffer_.append(digits, end);
        buffer_ += '\n';
    }

    const int fd = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure_ = "cannot create " + tmp_ + ": " + errno_text(errno);
        return false;
    }
    const auto fail = [&](const char* step, int err) {
        failure_ = std::string(step) + ": " + errno_text(err);
        ::unlink(tmp_.c_str());
        return false;
    };
    if (!write_all(fd, buffer_)) {
        const int err = errno;
        ::close(fd);
        return fail("write", err);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("fsync", err);
    }
    if (::close(fd) != 0) return fail("close", errno);
    if (::rename(tmp_.c_str(), file_.c_str()) != 0) return fail("rename", errno);

    // The rename is only durable once the folder's entry is on disk too.
    const int dir = ::open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        failure_ = "cannot open the folder to sync it: " + errno_text(errno);
        return false;
    }
    const bool synced = ::fsync(dir) == 0;
    const int err = errno;
    ::close(dir);
    if (!synced) {
        failure_ = "fsync of the folder: " + errno_text(err);
        return false;
    }
    return true;
}

}  // namespace engine
