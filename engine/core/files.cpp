/*
 * Reads whole regular files and sets a damaged one aside under a free name next to it, either by
 * writing its bytes to a new file or by renaming it. Both ways try the names from aside_name in
 * order and let the system call itself refuse a taken one, so no name can be taken between a check
 * and its use. Failures come back as a ReadResult or an empty string, with the reason in `why`.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine::files {
namespace {

// Bounds the search for a free name: n runs from 0 to 999, so the last one tried ends in
// ".damaged.999".
constexpr int kMaxCopies = 1000;

std::string errno_text(int err) {
    return std::system_category().message(err);
}

// For "a.json", n = 0 gives "a.json.damaged" and n = 2 gives "a.json.damaged.2".
std::string aside_name(const std::string& file, int n) {
    std::string name = file + ".damaged";
    if (n > 0) {
        name += '.';
        name += std::to_string(n);
    }
    return name;
}

// One write may take only part of the data: if 4 of 10 bytes go out, the next round sends the
// other 6. On false, errno still holds the cause.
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

// Renames without ever replacing `to`; false with errno set (EEXIST when `to` is taken).
bool rename_no_replace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link cannot replace either (folders are refused here).
    if (::link(from, to) != 0) return false;
    if (::unlink(from) != 0) {
        // The clean-up unlink may overwrite errno, and move_aside reads it to explain the failure.
        const int err = errno;
        ::unlink(to);
        errno = err;
        return false;
    }
    return true;
}

}  // namespace

ReadResult read_regular_file(const std::string& path, std::string& out, std::string& why) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever. It changes nothing for a
    // regular file, and anything else is refused before the first read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
        // `why` stays untouched for Missing.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        why = errno_text(errno);
        return ReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    // Earlier failures leave `out` as it was; a read error after this point leaves the bytes read
    // so far in it.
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

std::string_view without_bom(std::string_view text) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // substr clamps its length, so a text shorter than three bytes just compares unequal.
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    return text;
}

std::string copy_aside(const std::string& file, std::string_view bytes, std::string& why) {
    for (int n = 0; n < kMaxCopies; ++n) {
        std::string name = aside_name(file, n);
        // O_EXCL: an older copy is never lost.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            why = errno_text(errno);
            return {};
        }
        const bool ok = write_all(fd, bytes);
        const int err = errno;
        // A failed close counts as a failed copy, since some file systems report write errors only
        // then.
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

std::string move_aside(const std::string& file, std::string& why) {
    for (int n = 0; n < kMaxCopies; ++n) {
        std::string name = aside_name(file, n);
        if (rename_no_replace(file.c_str(), name.c_str())) return name;
        // Only a taken name is worth another try; other errors end the search at once.
        if (errno == EEXIST) continue;
        why = errno_text(errno);
        return {};
    }
    why = "too many damaged copies already";
    return {};
}

}  // namespace engine::files
