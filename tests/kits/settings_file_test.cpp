/*
 * Checks the settings reader by what a caller can observe: the key and value pairs handed to its
 * callback, the values its parsers return and the warnings left on the engine console. The text
 * tests go through read(), whose callback answers by key, and compare the recorded pairs and
 * warnings() with a table. The disk tests put real entries into a temporary folder. The console is
 * shared state that outlives a test, so it is cleared around the checks on warnings.
 */
#include "kits/settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace settings = kits::settings;
using namespace std::string_literals;

namespace {

using Calls = std::vector<std::pair<std::string, std::string>>;

// Keeps console order, so comparing the whole vector also checks that warnings come in line order
// and that there are no extra ones. Lines of other levels are skipped.
std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (const auto& l : engine::console::lines())
        if (l.level == engine::console::Level::Warning) out.push_back(l.text);
    return out;
}

// The key decides the outcome, so one table covers the reader's own warnings and the ones it words
// for the kits.
Calls read(std::string_view text) {
    Calls calls;
    settings::for_each_setting(text, "f.txt", [&](std::string_view key, std::string_view value) {
        // Recorded before the key is judged, so refused settings show up in the calls too. The
        // pair holds its own strings, as the views need not outlive the callback.
        calls.emplace_back(key, value);
        if (key == "nope") return settings::unknown_key();
        if (key == "speed") return settings::bad_value("a number");
        return settings::applied();
    });
    return calls;
}

TEST(SettingsFile, LinesAreSplitTrimmedAndProblemsWarnedWithFileAndLine) {
    struct Case {
        const char* name;
        std::string text;
        Calls calls;
        std::vector<std::string> warnings;
    };
    // The long value is one quote, 100 x and one 0xff byte, 102 bytes in all. Its warning shows
    // the quote and 59 x, so the cut comes after 60 bytes of the value, counted before escaping.
    // The s suffix on the literal keeps the zero byte inside the text, where a plain literal would
    // end at it when turned into a string.
    const std::vector<Case> cases = {
        {"blank and comment lines are skipped", "\n   \n# a comment\n  # indented = 1\n\t\r\n", {}, {}},
        {"key and value are trimmed, CRLF too",
         "  music\t=  on \r\nname=Fire Station\r\n",
         {{"music", "on"}, {"name", "Fire Station"}},
         {}},
        {"only the first '=' splits", "title = a = b\n", {{"title", "a = b"}}, {}},
        {"empty value is still a setting", "device =\n", {{"device", ""}}, {}},
        {"last line without a newline", "x = 1", {{"x", "1"}}, {}},
        {"malformed lines, counted with blanks and comments",
         "# top\n\nbroken line\n= 5\n   =\nx = 2\n",
         {{"x", "2"}},
         {"f.txt:3: expected `key = value`; line ignored", "f.txt:4: expected `key = value`; line ignored",
          "f.txt:5: expected `key = value`; line ignored"}},
        {"unknown key and bad value, in the kit's words",
         "nope = 1\n\nspeed =  very fast \n",
         {{"nope", "1"}, {"speed", "very fast"}},
         {"f.txt:1: unknown key \"nope\" ignored",
          "f.txt:3: bad value \"very fast\" for \"speed\" (expected a number); line ignored"}},
        {"a byte-order mark at the start is skipped", "\xEF\xBB\xBFmusic = on\r\n", {{"music", "on"}}, {}},
        {"bad input is quoted escaped and cut short",
         "speed = \x1b[2J\x07\x00!\n"s + "speed = \"" + std::string(100, 'x') + "\xff\n",
         {{"speed", "\x1b[2J\x07\x00!"s}, {"speed", "\"" + std::string(100, 'x') + "\xff"}},
         {"f.txt:1: bad value \"\\x1b[2J\\x07\\x00!\" for \"speed\" (expected a number); line ignored",
          "f.txt:2: bad value \"\\\"" + std::string(59, 'x') +
              "...\" (102 bytes) for \"speed\" (expected a number); line ignored"}},
        {"a file of bad lines is a few warnings",
         [] {
             // 278 bad lines give five warnings of their own and one summary for the other 278 - 5
             // = 273. The good line after them must still reach the callback, so the limit mutes
             // warnings without stopping the reader.
             std::string text;
             for (int i = 0; i < 278; ++i) text += "garbage\n";
             return text + "x = 1\n";
         }(),
         {{"x", "1"}},
         {"f.txt:1: expected `key = value`; line ignored", "f.txt:2: expected `key = value`; line ignored",
          "f.txt:3: expected `key = value`; line ignored", "f.txt:4: expected `key = value`; line ignored",
          "f.txt:5: expected `key = value`; line ignored", "f.txt: 273 more bad lines ignored"}},
    };
    for (const Case& c : cases) {
        engine::console::clear();
        EXPECT_EQ(read(c.text), c.calls) << c.name;
        EXPECT_EQ(warnings(), c.warnings) << c.name;
    }
    engine::console::clear();
}

TEST(SettingsFile, BoolsNumbersAndSecondsAcceptOnlyWholeValidValues) {
    const std::vector<std::pair<const char*, std::optional<bool>>> bools = {
        {"true", true},           {"YES", true},       {"On", true},        {"1", true},
        {"false", false},         {"no", false},       {"OFF", false},      {"0", false},
        {"", std::nullopt},       {"2", std::nullopt}, {"y", std::nullopt}, {"truthy", std::nullopt},
        {"on off", std::nullopt},
    };
    for (const auto& [text, want] : bools) EXPECT_EQ(settings::parse_bool(text), want) << '"' << text << '"';

    // Both parsers get the same text. The expected results differ in one row, -1.5, which is a
    // number but no duration; zero is fine for both.
    struct Number {
        const char* text;
        std::optional<double> number;
        std::optional<double> seconds;
    };
    const std::vector<Number> numbers = {
        {"0", 0.0, 0.0},
        {"2.5", 2.5, 2.5},
        {"1e3", 1000.0, 1000.0},
        {"-1.5", -1.5, std::nullopt},  // a duration is never negative
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"3s", std::nullopt, std::nullopt},  // trailing text is not ignored
        {"1,5", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},  // out of range
    };
    for (const Number& n : numbers) {
        EXPECT_EQ(settings::parse_number(n.text), n.number) << '"' << n.text << '"';
        EXPECT_EQ(settings::parse_seconds(n.text), n.seconds) << '"' << n.text << '"';
    }
}

class SettingsFileOnDisk : public ::testing::Test {
  protected:
    // Clearing on both sides keeps warnings of earlier tests out and leaves none behind for later
    // ones.
    SettingsFileOnDisk() { engine::console::clear(); }
    ~SettingsFileOnDisk() override { engine::console::clear(); }
    testing_support::TempDir temp_{"settings-file"};
    // Declared after temp_ because members are initialised in declaration order and this one reads
    // temp_.path().
    const std::filesystem::path dir_ = temp_.path();
};

TEST_F(SettingsFileOnDisk, MissingIsSilentUnreadableIsWarnedAndBytesComeBackAsWritten) {
    EXPECT_EQ(settings::read_text_file(dir_ / "none.txt", "defaults used"), std::nullopt);
    EXPECT_TRUE(warnings().empty()) << "a missing file is the normal case";

    // The mix of CRLF and LF, two-byte UTF-8 letters and a missing final newline would expose
    // conversion or trimming done on the way.
    const std::string bytes = "a = 1\r\n# \xC3\xA9t\xC3\xA9\n\nb = 2";
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before it is read.
    std::ofstream(dir_ / "s.txt", std::ios::binary) << bytes;
    EXPECT_EQ(settings::read_text_file(dir_ / "s.txt", "defaults used"), bytes);
    EXPECT_TRUE(warnings().empty());

    // A folder where the file should be exists but cannot be read as text.
    std::filesystem::create_directories(dir_ / "folder.txt");
    EXPECT_EQ(settings::read_text_file(dir_ / "folder.txt", "defaults used"), std::nullopt);
    EXPECT_EQ(warnings(), std::vector<std::string>{(dir_ / "folder.txt").string() +
                                                   ": cannot be read (a folder, not a file); defaults used"});
}

// A FIFO in place of a settings file would block a plain open until some writer came along.
TEST_F(SettingsFileOnDisk, AFifoInPlaceOfTheFileIsRefusedWithoutWaiting) {
    const std::filesystem::path fifo = dir_ / "ads.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The read happens in a child process so that a blocked open cannot hang the test run itself.
    // The child reports through its exit code: 0 when the read was refused with exactly the one
    // expected warning, 1 otherwise.
    const int code = testing_support::run_in_child([&] {
        const bool refused = !settings::read_text_file(fifo, "defaults used");
        return refused && warnings() == std::vector<std::string>{fifo.string() +
                                                                 ": cannot be read (not a regular file); "
                                                                 "defaults used"}
                   ? 0
                   : 1;
    });
    EXPECT_EQ(code, 0) << "negative: the read hung";
}

TEST_F(SettingsFileOnDisk, DataFileNeedsAnEngineWithADataFolder) {
    EXPECT_EQ(settings::data_file("s.txt"), std::nullopt) << "no engine";
    {
        engine::Engine e;
        EXPECT_EQ(settings::data_file("s.txt"), std::nullopt) << "no data folder";
    }
    engine::Engine e({.data_dir = dir_});
    // s.txt was not created in this test, so the path is formed without asking whether the file
    // exists.
    EXPECT_EQ(settings::data_file("s.txt"), dir_ / "s.txt");
}

}  // namespace
