/*
 * Exercises the key-value store through real files: what loads, what a flush writes, and what
 * survives a killed process, a damaged or unreadable file or a disk that does not answer.
 * StoreTest gives each test its own folder, with the store file in a subfolder that does not exist
 * yet, and clears the console so that reports can be counted. Forked children die by SIGKILL and
 * the parent reads what they left; a replaceable sync function stands in for the disk. The last
 * tests check how the data folder is chosen from environment variables.
 */
#include "engine/core/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/paths.h"
#include "support/child_process.h"

namespace fs = std::filesystem;
namespace console = engine::console;
using engine::KeyValueStore;
using namespace std::string_literals;

namespace {

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The length comes from the view, so NUL bytes are written like others. The parent folder must
// exist, as the stream's failure is not reported.
void write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each test gets its own folder: ctest runs tests of this binary in parallel processes.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("fr-store-" + std::to_string(::getpid()) + "-" +
                                            info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "data" / "store.txt";
        console::clear();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        console::clear();
    }

    fs::path dir_;
    fs::path file_;  // inside a folder that does not exist yet
};

TEST_F(StoreTest, FreshStoreReadsZeroOrTheFallbackEverywhere) {
    KeyValueStore memory;
    KeyValueStore on_disk(file_);
    // Both kinds of store, one without a file and one whose file is absent, must answer alike.
    // INT32_MIN as a fallback shows that no value is kept back to mean "missing".
    for (KeyValueStore* store : {&memory, &on_disk}) {
        for (const std::string key : {"U_CarSelection1", "", "Level3Stars", "\t"}) {
            EXPECT_EQ(store->get(key), 0) << key;
            EXPECT_EQ(store->get(key, 7), 7) << key;
            EXPECT_EQ(store->get(key, INT32_MIN), INT32_MIN) << key;
            EXPECT_FALSE(store->has(key)) << key;
        }
        EXPECT_EQ(store->size(), 0u);
        EXPECT_FALSE(store->dirty());
        EXPECT_TRUE(store->flush());
    }
    EXPECT_TRUE(memory.file().empty());
    EXPECT_EQ(on_disk.file(), file_);
    EXPECT_FALSE(fs::exists(file_.parent_path()));  // nothing to write, so not even the folder
    EXPECT_TRUE(console::lines().empty());
}

TEST_F(StoreTest, KeysThatArePrefixesOfEachOtherAreDistinct) {
    KeyValueStore store;
    const std::vector<std::pair<std::string, int32_t>> entries = {
        {"U_CarSelection", 3},   {"U_CarSelection1", 1}, {"U_CarSelection12", 12},
        {"U_CarSelection2", -2}, {"", INT32_MAX},        {"U_CarSelection1 ", INT32_MIN},
    };
    for (const auto& [key, value] : entries) store.set(key, value);
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(store.has(key)) << key;
        EXPECT_EQ(store.get(key, 99), value) << key;
    }
    EXPECT_EQ(store.size(), entries.size());
    EXPECT_FALSE(store.has("U_CarSelection3"));
    EXPECT_FALSE(store.has("U_CarSelection12 "));
    store.set("U_CarSelection1", 100);
    EXPECT_EQ(store.get("U_CarSelection1"), 100);
    EXPECT_EQ(store.get("U_CarSelection12"), 12);
}

TEST_F(StoreTest, DirtyOnlyWhenSomethingChanges) {
    KeyValueStore store(file_);
    store.set("Coins", 0);  // a new key is a change even at the default value
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    // Waits for the background work on the file, so that it cannot touch the folder after the file
    // is removed below.
    store.sync();

    store.set("Coins", 0);
    EXPECT_FALSE(store.dirty());
    const auto written = fs::last_write_time(file_);
    fs::remove(file_);
    EXPECT_TRUE(store.flush());  // not dirty: must not write
    store.sync();
    EXPECT_FALSE(fs::exists(file_));

    store.set("Coins", 5);
    EXPECT_TRUE(store.dirty());
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    store.sync();
    // Equal times are allowed, because two writes can fall within one tick of the file clock; the
    // reload below proves the new value.
    EXPECT_GE(fs::last_write_time(file_), written);
    EXPECT_EQ(KeyValueStore(file_).get("Coins"), 5);
}

TEST_F(StoreTest, AwkwardKeysRoundTripThroughTheFile) {
    // Some keys look like escapes themselves: the four characters \x41 must come back as four and
    // not as "A". The s suffix keeps the NUL and what follows it in the key, and the split literal
    // stops \xb8 from taking the letters "de" as more hex digits.
    const std::vector<std::pair<std::string, int32_t>> entries = {
        {"", 1},
        {"tab\there", 2},
        {"new\nline", 3},
        {"carriage\rreturn", 4},
        {"back\\slash", 5},
        {"\\t not a tab", 6},
        {"ends with backslash\\", 7},
        {"\\x41", 8},
        {"nul\0inside"s, 9},
        {"\x01\x1f\x7f", 10},
        {"\xc3\xbcnic\xc3\xb8"
         "de \xe7\x81\xab \xf0\x9f\x9a\x92",
         11},
        {"\xff\xfe not utf-8", 12},
        {"  spaces  ", 13},
        {"\t", 14},
        {"\n", 15},
        {"U_CarSelection1", INT32_MIN},
        {"U_CarSelection12", INT32_MAX},
        {"minus", -1},
        {"zero", 0},
    };
    {
        // The store is closed before the file is inspected, so its background work has ended and
        // no temporary file should remain.
        KeyValueStore store(file_);
        for (const auto& [key, value] : entries) store.set(key, value);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));

    // The file is one header line, the generation, then lines of exactly one raw tab and no raw control
    // bytes.
    const std::string text = read_bytes(file_);
    std::istringstream lines(text);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, KeyValueStore::kHeader);
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "generation 1");
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        ++count;
        std::size_t tabs = 0;
        for (char c : line) {
            // Plain char may be signed, and then UTF-8 bytes above 0x7f would be negative and pass
            // for control bytes.
            const auto u = static_cast<unsigned char>(c);
            tabs += c == '\t' ? 1 : 0;
            EXPECT_FALSE((u < 0x20 && c != '\t') || u == 0x7f) << "raw control byte in " << line;
        }
        EXPECT_EQ(tabs, 1u) << line;
    }
    EXPECT_EQ(count, entries.size());
    EXPECT_EQ(text.back(), '\n');

    KeyValueStore again(file_);
    EXPECT_EQ(again.size(), entries.size());
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(again.has(key)) << key;
        EXPECT_EQ(again.get(key, 42), value) << key;
    }
    EXPECT_FALSE(again.dirty());
    EXPECT_TRUE(console::lines().empty());
}

TEST_F(StoreTest, LaterFlushesReplaceTheFile) {
    KeyValueStore store(file_);
    for (int32_t frame = 0; frame < 5; ++frame) {
        store.set("Frame", frame);
        store.set("Key" + std::to_string(frame), frame * 10);
        ASSERT_TRUE(store.flush());
        // A second store reads the file while the writer is still open, so a flushed value must be
        // visible at once. After frame 0 it holds Frame and Key0, after frame 4 six keys.
        KeyValueStore reader(file_);
        EXPECT_EQ(reader.get("Frame", -1), frame);
        EXPECT_EQ(reader.size(), static_cast<std::size_t>(frame) + 2);
    }
}

// Stands in for fsync and never returns. pause comes back after a handled signal, hence the loop.
int never_syncs(int) {
    for (;;) ::pause();
}

// The child writes as the engine does (set during the frame, flush at its end) and dies without cleanup,
// with the disk answering as usual and with a disk that has synced nothing yet.
TEST_F(StoreTest, FlushedValuesSurviveSigkill) {
    for (const bool stuck_disk : {false, true}) {
        SCOPED_TRACE(stuck_disk ? "nothing synced yet" : "disk as usual");
        // Without this the second round could pass on the values the first one left.
        fs::remove_all(file_.parent_path());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in the child only, after the fork, so the parent's sync stays as it is; it comes
            // before the store is made so that each of its syncs blocks.
            if (stuck_disk) KeyValueStore::set_sync_for_tests(&never_syncs);
            KeyValueStore* store = new KeyValueStore(file_);  // never destroyed
            for (int frame = 0; frame < 4; ++frame) {
                // Values carry both key and frame: Key7 ends as 7003, and a leftover from the
                // frame before would read 7002.
                for (int k = 0; k < 40; ++k) store->set("Key" + std::to_string(k), k * 1000 + frame);
                if (!store->flush()) ::_exit(3);
            }
            ::raise(SIGKILL);
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGKILL);

        KeyValueStore store(file_);
        EXPECT_EQ(store.size(), 40u);
        for (int k = 0; k < 40; ++k) EXPECT_EQ(store.get("Key" + std::to_string(k), -1), k * 1000 + 3) << k;
        EXPECT_TRUE(console::lines().empty());
    }
}

// A store text as the store writes it, with its generation.
std::string store_text(uint64_t generation, const std::string& lines) {
    return std::string(KeyValueStore::kHeader) + "\ngeneration " + std::to_string(generation) + "\n" + lines;
}

// A whole journal around `text`, as the store writes one.
std::string journal(const std::string& text) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : text) {
        // Without the cast a byte above 0x7f could be sign-extended and change the upper bits of
        // the hash too.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(h));
    // The length counts the bytes of text alone, not the heading line, so a reader knows where the
    // text ends even if older bytes follow it.
    return "fire-rescue-journal 1 " + std::to_string(text.size()) + " " + sum + "\n" + text;
}

// The moments a process or the power can stop at, as the files are then found.
TEST_F(StoreTest, ALoadTakesTheNewestWholeTextOfTheFileAndItsJournals) {
    struct Case {
        const char* name;
        std::optional<std::string> file, journal0, journal1;
        int32_t want;  // the value of "Coins" loaded
        bool dirty;    // the file has to catch up with a journal
    };
    const std::string whole6 = journal(store_text(6, "Coins\t6\n"));
    // How the broken journals are caught: with three bytes cut off, the text is shorter than its
    // stated length. With its last two bytes replaced by a 5 and a newline, the length is right
    // but the checksum is not. With the "no tab" line, length and checksum hold but a line does
    // not parse, so the whole journal is passed over. A file without a generation loses even to
    // generation 1, and bytes past the stated length are ignored.
    const std::vector<Case> cases = {
        {"killed after a frame, before the file caught up", store_text(5, "Coins\t5\n"), whole6,
         journal(store_text(5, "Coins\t5\n")), 6, true},
        {"killed while writing a journal: the other one is whole", store_text(4, "Coins\t4\n"),
         whole6.substr(0, whole6.size() - 3), journal(store_text(5, "Coins\t5\n")), 5, true},
        {"a journal half new, half old", store_text(5, "Coins\t5\n"),
         whole6.substr(0, whole6.size() - 2) + "5\n", journal(store_text(5, "Coins\t5\n")), 5, false},
        {"power lost: the journals on the disk are older than the file", store_text(7, "Coins\t7\n"),
         journal(store_text(2, "Coins\t2\n")), journal(store_text(3, "Coins\t3\n")), 7, false},
        {"killed before the first file was written", std::nullopt, journal(store_text(2, "Coins\t2\n")),
         journal(store_text(1, "Coins\t1\n")), 2, true},
        {"left over from an older, longer text", store_text(1, "Coins\t1\n"), std::nullopt,
         journal(store_text(3, "Coins\t3\n")) + "Zebra\t12345\n", 3, true},
        {"a file from before generations", std::string(KeyValueStore::kHeader) + "\nCoins\t9\n",
         journal(store_text(1, "Coins\t1\n")), std::nullopt, 1, true},
        {"a journal that claims more than it holds", store_text(1, "Coins\t1\n"),
         "fire-rescue-journal 1 999999 0000000000000000\n" + store_text(8, "Coins\t8\n"), std::nullopt, 1,
         false},
        {"a journal whose text is damaged", store_text(1, "Coins\t1\n"),
         journal(store_text(8, "Coins\t8\nno tab\n")), std::nullopt, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file_.parent_path());
        fs::create_directories(file_.parent_path());
        if (c.file) write_bytes(file_, *c.file);
        if (c.journal0) write_bytes(file_.string() + ".journal.0", *c.journal0);
        if (c.journal1) write_bytes(file_.string() + ".journal.1", *c.journal1);
        console::clear();
        {
            KeyValueStore store(file_);
            EXPECT_EQ(store.get("Coins", -1), c.want);
            EXPECT_EQ(store.size(), 1u);
            EXPECT_EQ(store.dirty(), c.dirty);
            // Recovery from a journal is normal running and logs nothing, even where a broken
            // journal was passed over.
            EXPECT_TRUE(console::lines().empty());
            // Play goes on from there: the next change is newer than everything on the disk.
            store.set("Coins", 100);
            ASSERT_TRUE(store.flush());
        }
        EXPECT_EQ(KeyValueStore(file_).get("Coins"), 100);
        // The reload above could take its value from a journal, so the file itself is read too,
        // after the store has closed.
        const std::string text = read_bytes(file_);
        EXPECT_NE(text.find("Coins\t100\n"), std::string::npos) << text;
    }
}

// Killed at an arbitrary moment while flushing frame after frame, the file is always one whole frame.
TEST_F(StoreTest, KillDuringFlushesNeverLeavesAHalfWrittenFile) {
    // The delays run 5, 12, 19 and so on up to 40 ms, so the kill falls at different points. The
    // folder is kept between rounds, so each child loads what the last one left and counts on from
    // there.
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KeyValueStore* store = new KeyValueStore(file_);
            for (int32_t frame = store->get("Frame") + 1;; ++frame) {
                store->set("Frame", frame);
                for (int k = 0; k < 40; ++k) store->set("Key" + std::to_string(k), frame);
                if (!store->flush()) ::_exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

        if (!fs::exists(file_)) continue;  // killed before the first rename
        KeyValueStore store(file_);
        EXPECT_EQ(console::count(console::Level::Warning), 0u) << round;
        const int32_t frame = store.get("Frame", -1);
        EXPECT_GT(frame, 0) << round;
        // Frame and the forty keys make 41. All were set to the same number before the flush, so
        // two different values would mean parts of two frames were mixed.
        EXPECT_EQ(store.size(), 41u) << round;
        for (int k = 0; k < 40; ++k) ASSERT_EQ(store.get("Key" + std::to_string(k), -1), frame) << round;
    }
}

struct DamageCase {
    std::string name;
    std::string content;
    std::size_t skipped;  // 0: the file is fine and must not be reported
    std::vector<std::pair<std::string, int32_t>> kept;
};

// Without a generation line, which the loader accepts: such files load with no warning and are not
// dirty.
std::string header() {
    return std::string(KeyValueStore::kHeader) + "\n";
}

// Each content is loaded as the store file, and skipped is the number the warning must give. A
// missing or wrong header counts as one, yet the lines after it are still read. A byte-order mark
// is dropped at the very start only; further on it belongs to the key. One carriage return before
// the newline belongs to the line end, so 12 followed by two of them is still not a number.
std::vector<DamageCase> damage_cases() {
    const std::string h = header();
    // Counting examples: the eleven skipped values are the lines a to k. A blank line counts as
    // damage, which makes two for the case without a tab. Of the escapes, \q, a lone final
    // backslash, \x4, \xZZ and a raw control byte are refused, five in all. The last line of B
    // with 12 but no newline is dropped, since the rest of the number may be missing.
    return {
        {"duplicate key, later wins", h + "A\t1\nB\t2\nA\t3\n", 0, {{"A", 3}, {"B", 2}}},
        {"limits are in range",
         h + "max\t2147483647\nmin\t-2147483648\nz\t-0\nlead\t007\n",
         0,
         {{"max", INT32_MAX}, {"min", INT32_MIN}, {"z", 0}, {"lead", 7}}},
        {"empty file", "", 1, {}},
        {"bad header", "not-a-store 1\nA\t1\nB\t2\n", 1, {{"A", 1}, {"B", 2}}},
        {"newer version header", "fire-rescue-store 2\nA\t1\n", 1, {{"A", 1}}},
        {"header only, cut", "fire-rescue-sto", 1, {}},
        {"header without its newline", "fire-rescue-store 1", 1, {}},
        {"line without a tab", h + "A\t1\nno tab here\n\nB\t2\n", 2, {{"A", 1}, {"B", 2}}},
        {"values that are not decimal integers",
         h + "a\tx1\nb\t1.5\nc\t\nd\t 3\ne\t+4\nf\t0x10\ng\t3 \nh\t--1\ni\t-\nj\t1\t2\nk\t12\r\r\nok\t9\n",
         11,
         {{"ok", 9}}},
        {"Windows line ends",
         std::string(KeyValueStore::kHeader) + "\r\nA\t1\r\nB\\r\t-2\r\n",
         0,
         {{"A", 1}, {"B\r", -2}}},
        {"byte-order mark, then Windows line ends",
         "\xEF\xBB\xBF" + std::string(KeyValueStore::kHeader) + "\r\nA\t1\r\n",
         0,
         {{"A", 1}}},
        {"byte-order mark only at the start",
         "\xEF\xBB\xBF" + h + "\xEF\xBB\xBF" + "A\t1\nB\t2\n",
         0,
         {{"\xEF\xBB\xBF"
           "A",
           1},
          {"B", 2}}},
        {"a lone carriage return ends no line", h + "A\t1\rB\t2\n", 1, {}},
        {"values out of range",
         h + "a\t2147483648\nb\t-2147483649\nc\t99999999999999999999999\nok\t1\n",
         3,
         {{"ok", 1}}},
        {"invalid escapes",
         h + "a\\q\t1\nend\\\t2\n\\x4\t3\n\\xZZ\t4\nraw\x01"
             "control\t5\n\\x01\t6\nback\\\\\t7\n",
         5,
         {{"\x01", 6}, {"back\\", 7}}},
        {"binary garbage",
         h + "A\t1\n" + "\x00\xff\xfe\x01garbage\x7f"s + "\n" + "\x00\t\x80\x81"s +
             "\n\xde\xad\xbe\xef\nB\t2\n",
         3,
         {{"A", 1}, {"B", 2}}},
        {"truncated last line", h + "A\t1\nB\t12", 1, {{"A", 1}}},
        {"truncated in an escape", h + "A\t1\nB\\", 1, {{"A", 1}}},
    };
}

TEST_F(StoreTest, DamagedFilesKeepWhatCanBeReadReportOnceAndAreKeptAside) {
    for (const DamageCase& c : damage_cases()) {
        SCOPED_TRACE(c.name);
        // The whole folder goes, because a journal left by the case before would carry a
        // generation and could win over this file.
        fs::remove_all(file_.parent_path());
        fs::create_directories(file_.parent_path());
        write_bytes(file_, c.content);
        console::clear();

        KeyValueStore store(file_);
        EXPECT_EQ(store.size(), c.kept.size());
        for (const auto& [key, value] : c.kept) EXPECT_EQ(store.get(key, -999), value) << key;

        const fs::path aside = file_.string() + ".damaged";
        if (c.skipped == 0) {
            EXPECT_TRUE(console::lines().empty());
            EXPECT_FALSE(fs::exists(aside));
            EXPECT_FALSE(store.dirty());
            continue;
        }
        const std::vector<console::Line> lines = console::lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, console::Level::Warning);
        EXPECT_NE(lines[0].text.find(file_.string()), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("skipped " + std::to_string(c.skipped) + " of"), std::string::npos)
            << lines[0].text;
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(read_bytes(aside), c.content);

        // The next flush writes a clean file that loads without complaint.
        EXPECT_TRUE(store.dirty());
        ASSERT_TRUE(store.flush());
        store.sync();
        console::clear();
        KeyValueStore clean(file_);
        EXPECT_TRUE(console::lines().empty());
        EXPECT_EQ(clean.size(), c.kept.size());
        for (const auto& [key, value] : c.kept) EXPECT_EQ(clean.get(key, -999), value) << key;
    }
}

TEST_F(StoreTest, AnOlderDamagedCopyIsNeverOverwritten) {
    fs::create_directories(file_.parent_path());
    const std::vector<std::string> contents = {"first garbage", "second garbage", "third garbage"};
    for (const std::string& content : contents) {
        // Overwrites the damaged file in place, so each round's load must find the next free name:
        // .damaged, then .damaged.1, then .damaged.2.
        write_bytes(file_, content);
        KeyValueStore store(file_);  // not flushed, so each load finds its own damaged file
    }
    EXPECT_EQ(read_bytes(file_.string() + ".damaged"), contents[0]);
    EXPECT_EQ(read_bytes(file_.string() + ".damaged.1"), contents[1]);
    EXPECT_EQ(read_bytes(file_.string() + ".damaged.2"), contents[2]);
    EXPECT_EQ(console::count(console::Level::Warning), 3u);
    EXPECT_TRUE(console::contains_substring(file_.string() + ".damaged.2"));
}

TEST_F(StoreTest, RandomBytesNeverCrashAndReportAtMostOnce) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated by its index.
    std::mt19937 rng(1234);
    // Mostly bytes that matter to the parser, so the garbage gets past the first checks.
    const std::string alphabet = "\t\n\\xtnr-0123456789abAZ \x01\x7f\xff\0"s;
    const std::string h = header();
    for (int i = 0; i < 300; ++i) {
        // The two remainders cross: i = 0 is a good header with arbitrary bytes, 1 and 2 use the
        // alphabet without and with a header, 3 is arbitrary bytes alone.
        std::string content = i % 2 == 0 ? h : "";
        const std::size_t length = rng() % 300;
        for (std::size_t n = 0; n < length; ++n) {
            content += i % 3 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        }
        fs::remove_all(file_.parent_path());
        fs::create_directories(file_.parent_path());
        write_bytes(file_, content);
        console::clear();
        KeyValueStore store(file_);
        ASSERT_LE(console::lines().size(), 1u) << i;
        if (store.dirty()) {
            // Whatever was kept must survive a round trip exactly.
            ASSERT_TRUE(store.flush());
            store.sync();
            console::clear();
            KeyValueStore clean(file_);
            ASSERT_TRUE(console::lines().empty()) << i;
            ASSERT_EQ(clean.size(), store.size()) << i;
        }
    }
}

// Root ignores permission bits, so the folder is made unwritable by putting a regular file in its way.
TEST_F(StoreTest, UnwritableFolderReportsOnceAndPlayGoesOnInMemory) {
    const fs::path blocker = dir_ / "blocker";
    const std::vector<fs::path> files = {blocker / "store.txt", blocker / "deeper" / "store.txt"};
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        fs::remove_all(blocker);
        write_bytes(blocker, "I am a file");
        console::clear();

        KeyValueStore store(file);
        EXPECT_TRUE(console::lines().empty());  // no file to load is not an error
        store.set("Coins", 50);
        for (int frame = 0; frame < 10; ++frame) {
            // The flush comes before the set, so the frame set last, 9, is not yet tried in this
            // loop. Ten failures in a row make one error line.
            EXPECT_FALSE(store.flush());
            store.set("Frame", frame);
        }
        EXPECT_EQ(console::count(console::Level::Error), 1u);
        EXPECT_EQ(console::lines().size(), 1u);
        EXPECT_TRUE(console::contains_substring(file.string()));
        EXPECT_EQ(store.get("Coins"), 50);
        EXPECT_EQ(store.get("Frame"), 9);
        EXPECT_TRUE(store.dirty());

        // Once the way is clear the pending changes land; a new failure is reported again.
        fs::remove(blocker);
        // The store keeps trying: this flush creates the folder, writes what piled up and ends the
        // run of failures, so the next failure is reported anew.
        EXPECT_TRUE(store.flush());
        store.sync();  // the background thread is done in the folder before it is taken away again
        EXPECT_FALSE(store.dirty());
        EXPECT_EQ(KeyValueStore(file).get("Coins"), 50);
        fs::remove_all(blocker);
        write_bytes(blocker, "in the way again");
        store.set("Coins", 60);
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(console::count(console::Level::Error), 2u);
        EXPECT_EQ(store.get("Coins"), 60);
    }
}

TEST_F(StoreTest, UnreadableStorePathIsReportedAndPlayGoesOn) {
    fs::create_directories(file_);  // a folder where the file should be
    // A missing file is no error, but a path that exists and cannot be read is one. The store
    // starts empty and keeps working in memory.
    KeyValueStore store(file_);
    EXPECT_EQ(console::count(console::Level::Error), 1u);
    EXPECT_TRUE(console::contains_substring(file_.string()));
    EXPECT_EQ(store.size(), 0u);
    store.set("Coins", 1);
    EXPECT_EQ(store.get("Coins"), 1);
}

// What sits at the store's path when it cannot be read. Each case loads in a child process that gives up
// after a few seconds, so a start-up that hangs fails instead of blocking the test run.
struct UnreadableCase {
    const char* name;
    std::function<void(const fs::path& file)> prepare;  // in the parent, as root or not
    bool drop_root;                                     // the child reads as an unprivileged user
};

TEST_F(StoreTest, AFileThatCannotBeReadIsNeverReplaced) {
    const std::vector<UnreadableCase> cases = {
        {"no permission to read it",
         [](const fs::path& file) {
             // The folder is open to everyone, so the child could replace the file by a rename;
             // the store's own refusal has to keep it.
             write_bytes(file, header() + "totalcoins\t5000\n");
             fs::permissions(file, fs::perms::none);
             fs::permissions(file.parent_path(), fs::perms::all);  // but the folder may be written
         },
         true},
        {"a FIFO in its place", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         false},
        {"damaged, with no room left for a copy",
         [](const fs::path& file) {
             // The names .damaged and .damaged.1 to .damaged.999 are all taken, so the loader
             // cannot put a copy aside and must leave the file alone.
             write_bytes(file, header() + "totalcoins\t5000\ngarbage\n");
             write_bytes(file.string() + ".damaged", "older copy");
             for (int n = 1; n < 1000; ++n)
                 write_bytes(file.string() + ".damaged." + std::to_string(n), "older");
         },
         false},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file_.parent_path());
        fs::create_directories(file_.parent_path());
        c.prepare(file_);
        // lstat looks at the entry without opening it, so it does not block on the FIFO; reading
        // one without a writer would, hence the check for a regular file.
        struct stat before {};
        ASSERT_EQ(::lstat(file_.c_str(), &before), 0);
        const std::string bytes = S_ISREG(before.st_mode) ? read_bytes(file_) : "";

        // Each return code names the step that failed: 10 dropping root, 11 and 12 the load
        // report, 13 a flush that claimed success, 14 lost values or extra reports.
        const int code = testing_support::run_in_child([&] {
            // The group goes first, because a process that has given up root may no longer change
            // it.
            if (c.drop_root && ::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
            console::clear();
            KeyValueStore store(file_);
            if (console::count(console::Level::Error) != 1) return 11;
            if (!console::contains_substring(file_.string())) return 12;
            store.set("totalcoins", 1);
            store.set("Frame", 2);
            if (store.flush() || store.flush()) return 13;  // nothing may be written over it
            if (store.get("totalcoins") != 1 || console::lines().size() != 1) return 14;
            return 0;
        });
        EXPECT_EQ(code, 0) << "negative: the child hung or crashed";

        struct stat after {};
        ASSERT_EQ(::lstat(file_.c_str(), &after), 0);
        // Writing a new file and renaming it over the old would change the inode even with equal
        // bytes.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (S_ISREG(after.st_mode)) {
            fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(read_bytes(file_), bytes);
        }
        EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));
    }
}

// Stands in for the disk: the sync waits until the test lets it go.
struct HeldSync {
    // Guards the flags and counts below. They are static because the hook is a plain function that
    // can carry no state of its own.
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool held = false;
    static inline int waiting = 0;  // syncs that have started and not finished
    static inline int done = 0;

    static int sync(int fd) {
        std::unique_lock lock(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [] { return !held; });
        --waiting;
        ++done;
        return ::fsync(fd);
    }
    static void hold() {
        std::lock_guard lock(mutex);
        held = true;
        done = 0;
    }
    static void release() {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        changed.notify_all();
    }
};

TEST_F(StoreTest, FlushDoesNotWaitForTheDiskButTheStoreDoesBeforeItGoes) {
    KeyValueStore::set_sync_for_tests(&HeldSync::sync);
    HeldSync::hold();
    std::thread releaser;
    {
        KeyValueStore store(file_);
        for (int32_t frame = 1; frame <= 20; ++frame) {
            store.set("Frame", frame);
            ASSERT_TRUE(store.flush());  // returns although the disk never answers
            EXPECT_EQ(KeyValueStore(file_).get("Frame"), frame) << "the file already holds the frame";
        }
        {
            std::unique_lock lock(HeldSync::mutex);
            // The sync starts on another thread at its own time, so the test waits for it, up to
            // five seconds so that a failure does not hang.
            ASSERT_TRUE(HeldSync::changed.wait_for(lock, std::chrono::seconds(5),
                                                   [] { return HeldSync::waiting > 0; }));
            EXPECT_EQ(HeldSync::done, 0);
        }
        // Closing the store blocks this thread until the syncs finish, so another thread has to
        // release them.
        releaser = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            HeldSync::release();
        });
    }  // the store goes only once the last frame is synced: file and folder
    {
        std::lock_guard lock(HeldSync::mutex);
        EXPECT_GE(HeldSync::done, 2);
        EXPECT_EQ(HeldSync::waiting, 0);
    }
    releaser.join();
    // The hook belongs to the whole process and is cleared once the store, with its background
    // thread, is gone.
    KeyValueStore::set_sync_for_tests(nullptr);
    EXPECT_EQ(KeyValueStore(file_).get("Frame"), 20);
    EXPECT_TRUE(console::lines().empty());
}

int failing_sync(int) {
    errno = EIO;
    return -1;
}

TEST_F(StoreTest, AFailingDiskSyncIsReportedOncePerRunOfFailures) {
    KeyValueStore::set_sync_for_tests(&failing_sync);
    {
        KeyValueStore store(file_);
        for (int32_t frame = 1; frame <= 5; ++frame) {
            store.set("Frame", frame);
            // The values are in the file whether or not the disk confirms them, so a failed sync
            // does not make flush fail.
            EXPECT_TRUE(store.flush());
        }
    }
    KeyValueStore::set_sync_for_tests(nullptr);
    // Counted after the store has closed, when no sync is still under way; failures in a row give
    // one line.
    EXPECT_EQ(console::count(console::Level::Error), 1u);
    EXPECT_TRUE(console::contains_substring(file_.string()));
    EXPECT_EQ(KeyValueStore(file_).get("Frame"), 5);
}

// Saves one environment variable and puts it back when the scope ends, so tests can change it
// freely. An optional keeps unset apart from empty, and the two are restored differently. The name
// is kept as a pointer and must outlive the object, as a string literal does.
class ScopedEnv {
  public:
    explicit ScopedEnv(const char* name) : name_(name) {
        // Copied at once, because a later setenv may invalidate the pointer from getenv.
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~ScopedEnv() {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    void set(const char* value) {
        if (value) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(DataDirTest, FollowsXdgThenHomeThenTheWorkingFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path want;
    };
    // An absolute XDG_DATA_HOME wins even without HOME. A relative or empty one is passed over for
    // HOME with .local/share, and without a usable HOME the result is a folder under the working
    // one with -data added to the name.
    const std::vector<Case> cases = {
        {"/xdg/data", "/home/crew", "/xdg/data/demo-game"},
        {"relative/data", "/home/crew", "/home/crew/.local/share/demo-game"},
        {"", "/home/crew", "/home/crew/.local/share/demo-game"},
        {nullptr, "/home/crew", "/home/crew/.local/share/demo-game"},
        {nullptr, "", "./demo-game-data"},
        {nullptr, nullptr, "./demo-game-data"},
        {"/xdg", nullptr, "/xdg/demo-game"},
    };
    ScopedEnv xdg("XDG_DATA_HOME");
    ScopedEnv home("HOME");
    for (const Case& c : cases) {
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(engine::default_data_dir("demo-game"), c.want)
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

TEST(DataDirTest, RefusesFolderNamesThatAreNotOnePlainName) {
    ScopedEnv home("HOME");
    // A usable HOME is set, so an empty result comes from the name and not from the environment.
    home.set("/home/crew");
    // The explicit length 3 keeps the NUL in the view; without it the name would be the plain and
    // acceptable "a".
    for (std::string_view name : std::initializer_list<std::string_view>{
             "", ".", "..", "../etc", "a/b", "/abs", std::string_view("a\0b", 3)}) {
        engine::console::clear();
        EXPECT_TRUE(engine::default_data_dir(name).empty()) << name;
        EXPECT_EQ(engine::console::count(engine::console::Level::Error), 1u) << name;
    }
    engine::console::clear();
}

}  // namespace
