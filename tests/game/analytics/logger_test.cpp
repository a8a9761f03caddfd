#include "game/analytics/logger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/analytics/fb_analytics.h"
#include "support/analytics_fixture.h"

namespace fs = std::filesystem;
using Kest_Logger::Logger;

namespace probes {
struct Namespaced {};
}  // namespace probes

namespace {

class LoggerTest : public testing_support::AnalyticsTest {
  protected:
    static void log(const std::string& message) { Logger::Log<FbAnalytics>(message); }
    static std::string read_all(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// A line cut into its pieces: "[" date " " time "]" type " - " message; nullopt when it is laid out
// otherwise.
struct Pieces {
    std::string date, time, type, message;
};
std::optional<Pieces> pieces(const std::string& line) {
    const auto close = line.find(']');
    if (line.empty() || line[0] != '[' || close == std::string::npos) return std::nullopt;
    const std::string stamp = line.substr(1, close - 1);
    const auto blank = stamp.find(' ');
    const auto dash = line.find(" - ", close);
    if (blank == std::string::npos || blank == 0 || blank + 1 == stamp.size() || dash == std::string::npos)
        return std::nullopt;
    return Pieces{stamp.substr(0, blank), stamp.substr(blank + 1), line.substr(close + 1, dash - close - 1),
                  line.substr(dash + 3)};
}

// 7 March 2024, 13:45:30 local time.
std::chrono::system_clock::time_point fixed_time() {
    std::tm tm{};
    tm.tm_year = 124;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 30;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

TEST_F(LoggerTest, ALineIsTheBracketedDateAndTimeTheTypeNameADashAndTheMessage) {
    Logger::set_clock(fixed_time);
    log("x");
    Logger::Log<probes::Namespaced>("Zürich ✓");
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 2u);
    // Short date, a blank, long time; no blank between the bracket and the type name.
    const auto first = pieces(lines[0]);
    ASSERT_TRUE(first) << lines[0];
    EXPECT_NE(first->date.find("07"), std::string::npos) << first->date;
    EXPECT_NE(first->time.find(":45:30"), std::string::npos) << first->time;
    EXPECT_EQ(first->type, "FbAnalytics");
    EXPECT_EQ(first->message, "x");
    const auto second = pieces(lines[1]);
    ASSERT_TRUE(second) << lines[1];
    EXPECT_EQ(second->type, "probes::Namespaced");
    EXPECT_EQ(second->message, "Zürich ✓");
    // Plain text from the first byte (no byte-order mark), each line ended by a line feed.
    const std::string bytes = read_all(log_file());
    EXPECT_EQ(bytes.front(), '[');
    EXPECT_EQ(bytes.back(), '\n');
}

TEST_F(LoggerTest, AMissingFileIsCreatedAndAnExistingOneKeepsItsLines) {
    log("first");
    EXPECT_EQ(log_messages(), (std::vector<std::string>{"first"}));
    std::ofstream(log_file(), std::ios::app) << "by hand\n";
    log("second");
    EXPECT_EQ(log_messages(), (std::vector<std::string>{"first", "by hand", "second"}));
    EXPECT_EQ(error_count(), 0u);
}

// On a first start the data folder may not exist yet when the first line is logged.
TEST(LoggerFirstStartTest, AMissingDataFolderIsMadeAndTheLineWritten) {
    engine::console::clear();
    testing_support::TempDir temp{"fr-analytics"};
    const fs::path data = temp.path() / "not" / "yet";
    engine::Engine e{engine::EngineOptions{data}};
    Logger::Log<FbAnalytics>("first");
    std::ifstream in(data / "EventLog.txt");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_NE(line.find("FbAnalytics - first"), std::string::npos) << line;
    EXPECT_EQ(testing_support::error_count(), 0u);
}

TEST_F(LoggerTest, SwitchedOffItTouchesNoFile) {
    Logger::IsActivated = false;
    log("x");
    EXPECT_FALSE(fs::exists(log_file()));
    std::ofstream(log_file()) << "kept\n";
    const auto before = fs::last_write_time(log_file());
    log("y");
    EXPECT_EQ(read_all(log_file()), "kept\n");
    EXPECT_EQ(fs::last_write_time(log_file()), before);
}

TEST(LoggerWithoutDataFolderTest, NothingIsWrittenAndNothingComplains) {
    engine::console::clear();
    engine::Engine in_memory;
    EXPECT_TRUE(Logger::file().empty());
    Logger::Log<FbAnalytics>("x");
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

// A file that cannot be written costs the caller nothing: the line is dropped, the failure reported once,
// and once the file can be written again a new failure is reported again.
TEST_F(LoggerTest, AnUnwritableFileIsReportedOnceAndTheCallerGoesOn) {
    fs::create_directory(log_file());  // a folder where the file should be: no one can open it
    EXPECT_NO_THROW(log("lost 1"));
    EXPECT_NO_THROW(log("lost 2"));
    ASSERT_EQ(error_count(), 1u);
    EXPECT_TRUE(engine::console::contains_substring("Event log: cannot write"));

    fs::remove(log_file());
    log("kept");
    EXPECT_EQ(log_messages(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(error_count(), 1u);

    fs::remove(log_file());
    fs::create_directory(log_file());
    log("lost 3");
    EXPECT_EQ(error_count(), 2u);
}

TEST_F(LoggerTest, AFullDiskIsReportedOnceAndTheCallerGoesOn) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
    fs::create_symlink("/dev/full", log_file());  // opens, but every write fails with "no space left"
    EXPECT_NO_THROW(log("lost 1"));
    EXPECT_NO_THROW(log("lost 2"));
    EXPECT_EQ(error_count(), 1u);
}

}  // namespace
