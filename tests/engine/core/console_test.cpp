/*
 * Checks the engine's console: what it captures, how it counts and searches, what it echoes to the
 * standard streams and what it passes to a listener. Captured lines, the echo switch and the
 * listener belong to the process, so the fixture resets them around each test. A written line goes
 * to the ring of recent lines, to the listener if one is set, and to a stream if echo is on, and
 * the tests look at these outputs separately and together. The last test covers quoted, which
 * makes outside text fit for a single log line.
 */
#include "engine/core/console.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace console = engine::console;
using console::Level;

namespace {

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        console::set_echo(false);
        console::clear();
    }
    // The listener goes first: a test's listener may capture that test's locals by reference, and
    // a later line would then call into a dead frame.
    void TearDown() override {
        console::set_listener(nullptr);
        console::set_echo(false);
        console::clear();
    }
};

TEST_F(ConsoleTest, CapturesLinesInOrderWithTheirLevels) {
    console::info("fire truck ready");
    console::warning("hose pressure low");
    console::error("ladder missing");
    console::write(Level::Warning, "second warning");
    console::write(Level::Info, "");

    const std::vector<console::Line> got = console::lines();
    const std::vector<std::pair<Level, std::string>> want = {{Level::Info, "fire truck ready"},
                                                             {Level::Warning, "hose pressure low"},
                                                             {Level::Error, "ladder missing"},
                                                             {Level::Warning, "second warning"},
                                                             {Level::Info, ""}};
    // Stops here on a length mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].level, want[i].first) << i;
        EXPECT_EQ(got[i].text, want[i].second) << i;
    }
    EXPECT_EQ(console::count(Level::Info), 2u);
    EXPECT_EQ(console::count(Level::Warning), 2u);
    EXPECT_EQ(console::count(Level::Error), 1u);
}

TEST_F(ConsoleTest, ContainsMatchesWholeLinesAndSubstringMatchesParts) {
    console::warning("hose pressure low");
    // whole is the answer expected from contains and part the one from contains_substring. Case
    // and trailing spaces count for both.
    struct Case {
        std::string text;
        bool whole;
        bool part;
    };
    const std::vector<Case> cases = {
        {"hose pressure low", true, true},
        {"pressure", false, true},
        {"hose", false, true},
        {"hose pressure low ", false, false},
        {"[warning] hose pressure low", false, false},  // the echo prefix is not part of the text
        {"Hose", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::contains(c.text), c.whole) << c.text;
        EXPECT_EQ(console::contains_substring(c.text), c.part) << c.text;
    }
}

TEST_F(ConsoleTest, ClearDropsEverything) {
    console::info("a");
    console::error("b");
    console::clear();
    EXPECT_TRUE(console::lines().empty());
    EXPECT_EQ(console::count(Level::Info), 0u);
    EXPECT_EQ(console::count(Level::Error), 0u);
    EXPECT_FALSE(console::contains("a"));
    EXPECT_FALSE(console::contains_substring(""));
    // Writing after a clear shows that the ring starts again from its first place and leaves no
    // old line in front.
    console::warning("after");
    ASSERT_EQ(console::lines().size(), 1u);
    EXPECT_EQ(console::lines()[0].text, "after");
}

TEST_F(ConsoleTest, KeepsOnlyTheMostRecentLinesAndCountsWhatIsKept) {
    // Every third line is an error so the counts show whether dropped lines were taken off.
    const std::size_t extra = 7;
    const std::size_t total = console::kCapturedLines + extra;
    for (std::size_t i = 0; i < total; ++i) {
        console::write(i % 3 == 0 ? Level::Error : Level::Info, std::to_string(i));
    }
    const std::vector<console::Line> got = console::lines();
    ASSERT_EQ(got.size(), console::kCapturedLines);
    EXPECT_EQ(got.front().text, std::to_string(extra));
    EXPECT_EQ(got.back().text, std::to_string(total - 1));
    for (std::size_t i = 1; i < got.size(); ++i) {
        // Consecutive numbers prove that the ring is read out from oldest to newest across the
        // point where it wraps, with no gap or repeat.
        ASSERT_EQ(std::stoul(got[i].text), std::stoul(got[i - 1].text) + 1) << i;
    }
    std::size_t errors = 0;
    for (std::size_t i = extra; i < total; ++i) errors += i % 3 == 0 ? 1 : 0;
    EXPECT_EQ(console::count(Level::Error), errors);
    EXPECT_EQ(console::count(Level::Info), console::kCapturedLines - errors);
    EXPECT_FALSE(console::contains("0"));
    EXPECT_TRUE(console::contains(std::to_string(extra)));
}

// Eight threads write 3000 lines each, 24000 in all, which must fit in the ring because the test
// expects to find every one. Order between threads is free, but within one thread it must hold, so
// each line carries its thread number and a running number.
TEST_F(ConsoleTest, LinesFromManyThreadsAreNeitherLostNorInterleaved) {
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 3000;
    // Long lines make a torn write (two texts mixed in one line) likely if the lock were missing.
    const std::string padding(200, '.');
    // Echo on too: printed lines must come out whole as well.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    console::set_echo(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &padding] {
            for (int n = 0; n < kLinesEach; ++n) {
                const std::string text = std::to_string(t) + ":" + std::to_string(n) + padding;
                // n % 3 runs through the three levels, and the reader below can work out the
                // expected level from the running number alone.
                console::write(static_cast<Level>(n % 3), text);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    // Echo goes off after the joins and before the streams are handed back, so nothing more is
    // printed.
    console::set_echo(false);
    const std::string printed =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();

    const std::vector<console::Line> got = console::lines();
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kThreads * kLinesEach));
    // next[t] is the running number expected from thread t. A lost, repeated or reordered line
    // makes the comparison below fail at that line.
    std::vector<int> next(kThreads, 0);
    for (const console::Line& line : got) {
        const std::size_t colon = line.text.find(':');
        ASSERT_NE(colon, std::string::npos) << line.text;
        const int t = std::stoi(line.text.substr(0, colon));
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        // Each thread's lines arrive whole and in the order it wrote them.
        const std::string want = std::to_string(t) + ":" + std::to_string(next[t]) + padding;
        ASSERT_EQ(line.text, want);
        ASSERT_EQ(line.level, static_cast<Level>(next[t] % 3));
        ++next[t];
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kLinesEach) << t;

    std::size_t printed_lines = 0;
    // Walks the printed text by its newlines. Standard output and standard error were joined one
    // after the other, so order is not checked here, just that each line is whole.
    for (std::size_t start = 0; start < printed.size();) {
        const std::size_t end = printed.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::string_view line(printed.data() + start, end - start);
        // The prefix lengths are 10 characters for "[warning] " and 8 for "[error] "; info lines
        // carry no prefix.
        if (line.starts_with("[warning] ")) line.remove_prefix(10);
        if (line.starts_with("[error] ")) line.remove_prefix(8);
        ASSERT_TRUE(line.ends_with(padding)) << line;
        line.remove_suffix(padding.size());
        // With the padding cut off just "thread:number" should remain. A dot left over would mean
        // that part of another line's padding got mixed in.
        ASSERT_EQ(line.find('.'), std::string_view::npos) << line;
        ++printed_lines;
        start = end + 1;
    }
    EXPECT_EQ(printed_lines, got.size());
    // The counts per level are kept apart from the lines, so their sum shows whether updates from
    // several threads were lost.
    EXPECT_EQ(console::count(Level::Info) + console::count(Level::Warning) + console::count(Level::Error),
              got.size());
}

// Info and warning lines go to standard output and errors to standard error, and info is printed
// without a prefix.
TEST_F(ConsoleTest, EchoPrintsEachLineToItsStreamWithItsPrefix) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    console::info("quiet");  // echo is off by default
    console::set_echo(true);
    console::info("truck 1 out");
    console::warning("smoke");
    console::error("no water");
    console::set_echo(false);
    console::error("quiet again");
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(out, "truck 1 out\n[warning] smoke\n");
    EXPECT_EQ(err, "[error] no water\n");
    // The three echoed lines plus the two written while echo was off.
    EXPECT_EQ(console::lines().size(), 5u);  // echo does not change what is captured
}

TEST_F(ConsoleTest, TheListenerHearsEveryLineEvenOnceTheRingDropsIt) {
    std::vector<std::pair<Level, std::string>> heard;
    // heard outlives the listener's use, since the listener is replaced before this test returns.
    console::set_listener([&](Level level, std::string_view text) { heard.emplace_back(level, text); });
    console::warning("smoke");
    // 7 is not one of the named levels. The listener is expected to receive such a line as an
    // error, so a stray value is not lost or passed on raw.
    console::write(static_cast<Level>(7), "stray");
    // These lines alone fill the ring, which pushes out both earlier ones.
    for (std::size_t i = 0; i < console::kCapturedLines; ++i) console::info("x");
    console::error("no water");
    // One warning, one stray line and one error on top of the ring's full length.
    ASSERT_EQ(heard.size(), console::kCapturedLines + 3);
    EXPECT_EQ(heard[0], (std::pair<Level, std::string>{Level::Warning, "smoke"}));
    EXPECT_EQ(heard[1], (std::pair<Level, std::string>{Level::Error, "stray"}));
    EXPECT_EQ(heard.back(), (std::pair<Level, std::string>{Level::Error, "no water"}));
    EXPECT_FALSE(console::contains("smoke"));  // gone from the ring, but it was heard

    // A throwing listener loses its line, not the writer's; an empty one is removed.
    console::set_listener([](Level, std::string_view) { throw std::runtime_error("full"); });
    // The exception must stay inside the console: it neither reaches this caller nor keeps the
    // line out of the ring.
    console::info("still captured");
    EXPECT_TRUE(console::contains("still captured"));
    console::set_listener(nullptr);
    const std::size_t before = heard.size();
    console::info("unheard");
    EXPECT_EQ(heard.size(), before);
}

}  // namespace

namespace {

// Quotes, backslashes and control bytes are escaped, and bytes above ASCII are written as hex one
// at a time, so the two bytes c3 a9 come out as two escapes.
TEST(ConsoleQuoted, OutsideInputIsEscapedAndCutShort) {
    using namespace std::string_literals;
    // The limit does not count the quotes or the size note. A text of exactly the limit stays
    // whole, as "abc" with 3 does, while "abcdef" with 3 is cut to "abc..." and followed by its
    // full length in bytes.
    struct Case {
        std::string text;
        std::size_t limit;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"", 60, "\"\""},
        {"Fire Station 7", 60, "\"Fire Station 7\""},
        {"say \"hi\" \\ there", 60, "\"say \\\"hi\\\" \\\\ there\""},
        {"nul\0esc\x1b[2Jbell\x07"s, 60, "\"nul\\x00esc\\x1b[2Jbell\\x07\""},
        {"tab\tnew\nline\rdel\x7f", 60, "\"tab\\tnew\\nline\\rdel\\x7f\""},
        {"\xc3\xa9\xff", 60, "\"\\xc3\\xa9\\xff\""},
        {"abcdef", 3, "\"abc...\" (6 bytes)"},
        {"abc", 3, "\"abc\""},
        {std::string(10'000'000, 'x'), 4, "\"xxxx...\" (10000000 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(console::quoted(c.text, c.limit), c.want) << c.want;
}

}  // namespace
