#include "game/analytics/logger.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>
#include <system_error>

#include "engine/core/console.h"
#include "engine/core/engine.h"

namespace Kest_Logger {

namespace {

Logger::Clock& clock_source() {
    static Logger::Clock clock;
    return clock;
}

// The device's own locale, taken once; the classic one when the environment names none that exists.
const std::locale& device_locale() {
    static const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::exception&) {
            return std::locale::classic();
        }
    }();
    return locale;
}

// The file whose failure was last reported; cleared once a line reaches it again.
std::filesystem::path& reported_failure() {
    static std::filesystem::path path;
    return path;
}

std::string why(int error) {
    return error != 0 ? std::string(std::strerror(error)) : std::string("write failed");
}

}  // namespace

std::filesystem::path Logger::file() {
    engine::Engine* e = engine::Engine::try_current();
    if (!e || e->data_dir().empty()) return {};
    return e->data_dir() / "EventLog.txt";
}

std::string Logger::line(std::chrono::system_clock::time_point when, std::string_view type_name,
                         std::string_view message) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    std::ostringstream out;
    out.imbue(device_locale());
    out << '[' << std::put_time(&local, "%x %X") << ']' << type_name << " - " << message;
    return out.str();
}

void Logger::set_clock(Clock clock) {
    clock_source() = std::move(clock);
}

void Logger::write_line(std::string_view type_name, std::string_view message) {
    const std::filesystem::path path = file();
    if (path.empty()) return;
    const auto now = clock_source() ? clock_source()() : std::chrono::system_clock::now();
    const std::string text = line(now, type_name, message) + '\n';

    // Opened and closed per line, so every line is on disk once the call returns.
    errno = 0;
    int error = 0;
    bool ok = false;
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f && errno == ENOENT) {
        // A first start (or someone removed the folder): the data folder is made as the store makes it.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        errno = 0;
        f = std::fopen(path.c_str(), "ab");
    }
    if (f) {
        const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (!written) error = errno;
        const bool closed = std::fclose(f) == 0;
        if (!closed && !error) error = errno;
        ok = written && closed;
    } else {
        error = errno;
    }

    std::filesystem::path& reported = reported_failure();
    if (ok) {
        if (reported == path) reported.clear();
        return;
    }
    // The analytics go on without the line; one console line per failing file is enough.
    if (reported == path) return;
    reported = path;
    engine::console::error("Event log: cannot write " + path.string() + ": " + why(error) +
                           "; lines are dropped until it can be written again");
}

}  // namespace Kest_Logger
