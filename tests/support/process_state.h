// The process-wide values the engine and the game keep outside any engine (the console, the listener, the
// random generator, the run variables, the static instances, the control scheme), put back as a fresh
// launch has them. Every test starts with the game's facts registered (layer names), as the app does at
// start-up; a test that changes process-wide values derives from FreshProcessTest (EngineTest does) so
// the next test does not inherit them.
#pragma once

#include <gtest/gtest.h>

namespace testing_support {

// Back to a fresh launch: the console emptied, the listener at full volume and unpaused, the random
// generator at seed 0, the run variables and static flags at their start values, the static instances
// empty, touch-button driving, and the game's facts registered.
void reset_process_state();

// Resets the process-wide values when made and when gone: the first member of a holder that makes one
// engine per table row, so each row starts from launch.
struct FreshProcess {
    FreshProcess() { reset_process_state(); }
    ~FreshProcess() { reset_process_state(); }
    FreshProcess(const FreshProcess&) = delete;
    FreshProcess& operator=(const FreshProcess&) = delete;
};

// Resets the process-wide values before and after each test.
class FreshProcessTest : public ::testing::Test {
  private:
    FreshProcess fresh_;
};

}  // namespace testing_support
