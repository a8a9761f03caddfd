/*
 * Forks a child that runs three engine frames, each storing a larger coin total, and then kills
 * itself with SIGKILL; the parent rereads store.txt and expects the third frame's value.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/engine.h"

namespace {

struct Writer : engine::Component {
    int frames = 0;
    void on_frame() override { engine::store().set("totalcoins", ++frames * 100); }
};

TEST(EngineStoreTest, EveryFinishedFrameIsOnDiskWhenTheProcessIsKilledAfterIt) {
    auto dir = std::filesystem::temp_directory_path() / ("fr-engine-store-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            engine::EngineOptions o;
            o.data_dir = dir;
            engine::Engine e(o);
            engine::create_object("W").add_component<Writer>();
            e.run_frames(3);
            kill(getpid(), SIGKILL);  // no destructor, no shutdown flush
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    engine::KeyValueStore reread(dir / "store.txt");
    // The frames store 100, 200 and then 300, so 300 shows that even the last frame was flushed
    // before the kill.
    EXPECT_EQ(reread.get("totalcoins"), 300);
    std::filesystem::remove_all(dir);
}

}  // namespace
