// The campaign as a player starts it: the game's own binary, headless, with --autopilot from the splash and
// an empty (or damaged) data folder, bounded to the first levels so the suite stays quick. The whole run of
// every level is CI's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Levels each run plays: the first has the opening cut-scene the campaign skips with an advertisement, the
// third is played with the truck the first two pay for.
constexpr const char* kLevels = "3";

struct GameRun {
    int exit_code = -1;
    std::string out, err;
    std::vector<std::string> lines;  // of standard output

    bool shows(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : lines) n += l == line;
        return n;
    }
    bool shows_start(const std::string& start) const {
        for (const std::string& l : lines)
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class CampaignRunTest : public ::testing::Test {
  protected:
    // A fresh data folder of its own for each run.
    fs::path data_folder(const std::string& name) {
        const fs::path d = root_ / name;
        fs::create_directories(d);
        return d;
    }

    GameRun play(const fs::path& data, const std::string& seed) {
        const fs::path out = data.string() + ".out", err = data.string() + ".err";
        const std::string cmd = std::string("'") + FR_GAME_BINARY +
                                "' --headless --autopilot --autopilot-levels " + kLevels + " --seed " + seed +
                                " --data-dir '" + data.string() + "' >'" + out.string() + "' 2>'" +
                                err.string() + "'";
        GameRun r;
        const int status = std::system(cmd.c_str());
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read_file(out);
        r.err = read_file(err);
        std::istringstream s(r.out);
        for (std::string l; std::getline(s, l);) r.lines.push_back(l);
        return r;
    }

    testing_support::TempDir temp_{"fr-campaign"};
    fs::path root_ = temp_.path();
};

TEST_F(CampaignRunTest, OneSeedGivesOneTranscriptAndAnotherSeedStillCompletes) {
    // Three players at once, each in a process and a data folder of its own.
    auto run_a = std::async(std::launch::async, [&, d = data_folder("a")] { return play(d, "5"); });
    auto run_b = std::async(std::launch::async, [&, d = data_folder("b")] { return play(d, "5"); });
    auto run_c = std::async(std::launch::async, [&, d = data_folder("c")] { return play(d, "6"); });
    const GameRun first = run_a.get(), again = run_b.get(), other = run_c.get();
    ASSERT_EQ(first.exit_code, 0) << first.err
                                  << first.out.substr(first.out.size() > 3000 ? first.out.size() - 3000 : 0);

    ASSERT_FALSE(first.lines.empty());
    EXPECT_EQ(first.lines.back().rfind("[campaign] transcript hash ", 0), 0u) << first.lines.back();
    EXPECT_EQ(first.lines.back().size(), std::string("[campaign] transcript hash ").size() + 16);
    EXPECT_TRUE(first.shows("[campaign] passed"));
    EXPECT_TRUE(first.err.empty()) << first.err;
    // The paths a new player takes on the way: the 200 coins, the skipped cut-scene (and level 2's skipped
    // too: the flag holds), a truck bought and played, every level completed.
    EXPECT_TRUE(first.shows("[campaign] earned 200 coins by watching an advertisement in the main menu"));
    EXPECT_TRUE(first.shows("[campaign] Mission Mode level 1 starts again without its opening cut-scene"));
    EXPECT_EQ(first.count("Cutscene Play"), 1) << "only the one cut short by the advertisement";
    EXPECT_TRUE(first.shows("[campaign] bought truck 1 for 2500 coins"));
    EXPECT_TRUE(first.shows("[campaign] Mission Mode level 3 with truck 1"));
    for (const char* level : {"1", "2", "3"})
        EXPECT_TRUE(
            first.shows_start(std::string("[campaign] Mission Mode level ") + level + ": completed, "));
    EXPECT_TRUE(first.shows_start("[campaign] totals: 3 of 3 levels completed, "));

    EXPECT_EQ(again.exit_code, 0);
    EXPECT_EQ(again.out, first.out) << "the same seed must give the same transcript, byte for byte";
    EXPECT_EQ(again.lines.back(), first.lines.back());

    EXPECT_EQ(other.exit_code, 0) << other.err;
    EXPECT_TRUE(other.shows("[campaign] passed"));
    EXPECT_TRUE(other.shows("[campaign] seed 6, 3 levels"));
}

TEST_F(CampaignRunTest, ADamagedStoreFileAtStartStillLetsTheCampaignRun) {
    const fs::path data = data_folder("damaged");
    // A file cut short and scribbled over: a wrong header, a line without its value, a torn last line.
    {
        std::ofstream f(data / "store.txt", std::ios::binary);
        f << "\x7f\x01garbage\nUnlockedLevels\n" << std::string(40, '\xff') << "\ntotalcoins\t12";
    }
    const GameRun r = play(data, "5");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.shows("[campaign] passed"));
    EXPECT_TRUE(r.shows_start("[warning] store: ")) << "the damage is reported";
    EXPECT_TRUE(r.shows_start("[campaign] totals: 3 of 3 levels completed, "));
}

}  // namespace
