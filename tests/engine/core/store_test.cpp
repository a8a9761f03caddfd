#include "engine/core/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/paths.h"

namespace fs = std::filesystem;
namespace console = engine::console;
using engine::KeyValueStore;
using namespace std::string_literals;

namespace {

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

    store.set("Coins", 0);
    EXPECT_FALSE(store.dirty());
    const auto written = fs::last_write_time(file_);
    fs::remove(file_);
    EXPECT_TRUE(store.flush());  // not dirty: must not write
    EXPECT_FALSE(fs::exists(file_));

    store.set("Coins", 5);
    EXPECT_TRUE(store.dirty());
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    EXPECT_GE(fs::last_write_time(file_), written);
    EXPECT_EQ(KeyValueStore(file_).get("Coins"), 5);
}

TEST_F(StoreTest, AwkwardKeysRoundTripThroughTheFile) {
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
        KeyValueStore store(file_);
        for (const auto& [key, value] : entries) store.set(key, value);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));

    // The file is one header line, then lines of exactly one raw tab and no raw control bytes.
    const std::string text = read_bytes(file_);
    std::istringstream lines(text);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, KeyValueStore::kHeader);
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        ++count;
        std::size_t tabs = 0;
        for (char c : line) {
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
        KeyValueStore reader(file_);
        EXPECT_EQ(reader.get("Frame", -1), frame);
        EXPECT_EQ(reader.size(), static_cast<std::size_t>(frame) + 2);
    }
}

// The child writes as the engine does (set during the frame, flush at its end) and dies without cleanup.
TEST_F(StoreTest, FlushedValuesSurviveSigkill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore* store = new KeyValueStore(file_);  // never destroyed
        for (int frame = 0; frame < 4; ++frame) {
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

// Killed at an arbitrary moment while flushing frame after frame, the file is always one whole frame.
TEST_F(StoreTest, KillDuringFlushesNeverLeavesAHalfWrittenFile) {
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

std::string header() {
    return std::string(KeyValueStore::kHeader) + "\n";
}

std::vector<DamageCase> damage_cases() {
    const std::string h = header();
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
         h + "a\tx1\nb\t1.5\nc\t\nd\t 3\ne\t+4\nf\t0x10\ng\t3 \nh\t--1\ni\t-\nj\t1\t2\nk\t12\r\nok\t9\n",
         11,
         {{"ok", 9}}},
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
    std::mt19937 rng(1234);
    // Mostly bytes that matter to the parser, so the garbage gets past the first checks.
    const std::string alphabet = "\t\n\\xtnr-0123456789abAZ \x01\x7f\xff\0"s;
    const std::string h = header();
    for (int i = 0; i < 300; ++i) {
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
        EXPECT_TRUE(store.flush());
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
    KeyValueStore store(file_);
    EXPECT_EQ(console::count(console::Level::Error), 1u);
    EXPECT_TRUE(console::contains_substring(file_.string()));
    EXPECT_EQ(store.size(), 0u);
    store.set("Coins", 1);
    EXPECT_EQ(store.get("Coins"), 1);
}

class ScopedEnv {
  public:
    explicit ScopedEnv(const char* name) : name_(name) {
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
    home.set("/home/crew");
    for (std::string_view name : std::initializer_list<std::string_view>{
             "", ".", "..", "../etc", "a/b", "/abs", std::string_view("a\0b", 3)}) {
        engine::console::clear();
        EXPECT_TRUE(engine::default_data_dir(name).empty()) << name;
        EXPECT_EQ(engine::console::count(engine::console::Level::Error), 1u) << name;
    }
    engine::console::clear();
}

}  // namespace
