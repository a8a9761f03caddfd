/*
 * Checks that the checker component and ConnectionState share one connected flag, that several
 * threads can use it at once, and that an engine takes its starting value from
 * connectivity-settings.txt in the data folder. parse_connected returns an empty optional when the
 * text gives no usable value, and with no file at all the flag starts as connected.
 */
#include "kits/connectivity/connectivity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "support/engine_fixture.h"

namespace conn = kits::connectivity;

namespace {

class ConnectivityTest : public testing_support::EngineTest {};

TEST_F(ConnectivityTest, CheckerComponentReadsTheEngineFlag) {
    auto& checker = engine::create_object("Connectivity").add_component<conn::ConnectivityChecker>();
    EXPECT_TRUE(checker.is_connected()) << "online by default";
    conn::ConnectionState::current().set_connected(false);
    EXPECT_FALSE(checker.is_connected());
    checker.set_connected(true);
    EXPECT_TRUE(conn::ConnectionState::current().connected());
}

TEST_F(ConnectivityTest, FlagIsSafeToReadAndWriteFromSeveralThreads) {
    conn::ConnectionState& state = conn::ConnectionState::current();
    // A starting gate: the threads spin until it opens, so that their loops overlap instead of
    // running one after another.
    std::atomic<bool> go{false};
    std::atomic<int> reads{0};
    std::vector<std::thread> threads;
    // t is captured by copy because this loop changes it while the threads run. It also sets
    // neighbours out of step: at i = 0 writer 0 writes true and writer 1 writes false.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            // Each writer flips the flag many times and leaves it off.
            for (int i = 0; i < 2000; ++i) state.set_connected(((i + t) % 2) == 0);
            // Needed for the final check: with i = 1999 the odd writers end their loop on true,
            // since 1999 + 1 is even.
            state.set_connected(false);
        });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < 2000; ++i) reads += state.connected() ? 1 : 0;
        });
    go = true;
    for (auto& th : threads) th.join();
    EXPECT_FALSE(state.connected()) << "every writer's last write was false";
    // Two readers of 2000 reads each give at most 4000. The exact number depends on timing.
    EXPECT_LE(reads.load(), 4000);
}

TEST(ConnectivitySettings, FileSetsTheFlagAndBadLinesAreWarned) {
    engine::console::clear();
    EXPECT_EQ(conn::parse_connected(""), std::nullopt);
    // The result must hold false, which is not the same as the empty optional that means the text
    // said nothing.
    EXPECT_EQ(conn::parse_connected("# play offline\nconnected = false\n"), false);
    EXPECT_EQ(conn::parse_connected("connected=OFF\nconnected = yes\n"), true) << "later lines win";
    EXPECT_EQ(engine::console::count(engine::console::Level::Warning), 0u);

    EXPECT_EQ(conn::parse_connected("offline\nwifi = on\nconnected = perhaps\n", "n.txt"), std::nullopt);
    const auto lines = engine::console::lines();
    ASSERT_EQ(lines.size(), 3u);
    // rfind from position 0 that returns 0 means the line starts with this text: the given file
    // name and a line number counted from one.
    EXPECT_EQ(lines[0].text.rfind("n.txt:1: ", 0), 0u);
    EXPECT_NE(lines[1].text.find("unknown key \"wifi\""), std::string::npos);
    EXPECT_NE(lines[2].text.find("bad value \"perhaps\""), std::string::npos);

    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("connectivity-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        engine::Engine e({.data_dir = dir});
        EXPECT_TRUE(conn::ConnectionState::current().connected()) << "missing file: connected";
    }
    std::ofstream(dir / "connectivity-settings.txt") << "connected = false\n";
    {
        engine::Engine e({.data_dir = dir});
        EXPECT_FALSE(conn::ConnectionState::current().connected());
    }
    std::filesystem::remove_all(dir);
    engine::console::clear();
}

}  // namespace
