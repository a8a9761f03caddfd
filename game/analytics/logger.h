// The file logger: the only writer of the event log, <data>/EventLog.txt.
//
// Each call appends one line, "[<local date and time>]<type name> - <message>\n", where the date and time
// are the device locale's short date and long time with a blank between, and the type name is the logging
// class's namespace-qualified name ("FbAnalytics"). The file is plain UTF-8 without a byte-order mark,
// only ever appended to, and opened and closed on every line: nothing is buffered between calls, so a
// killed process loses no line it wrote.
//
// Failures never reach the caller: a line that cannot be written (folder missing or unwritable, disk
// full) is dropped and reported once on the console; later failures on the same file stay quiet until a
// line goes through again. Without an engine or a data folder nothing is written. Main thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/handle.h"

namespace Kest_Logger {

class Logger {
  public:
    // False: Log writes nothing and touches no file. Nothing in the game clears it.
    static inline bool IsActivated = true;

    // Appends one line for the logging type T; the value `type` is only there to name T.
    template <class T>
    static void Log(const T& type, std::string_view message) {
        (void)type;
        Log<T>(message);
    }
    // The same, for callers that hold no value of T.
    template <class T>
    static void Log(std::string_view message) {
        if (!IsActivated) return;
        static const std::string name = engine::type_name<T>();
        write_line(name, message);
    }

    // The event log of the current engine: <data>/EventLog.txt; empty without an engine or data folder.
    static std::filesystem::path file();
    // "[<date time>]<type_name> - <message>" (without the line feed), at `when` in local time.
    static std::string line(std::chrono::system_clock::time_point when, std::string_view type_name,
                            std::string_view message);

    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Where the time of a line comes from (tests); an empty function restores the machine's clock.
    static void set_clock(Clock clock);

  private:
    static void write_line(std::string_view type_name, std::string_view message);
};

}  // namespace Kest_Logger
