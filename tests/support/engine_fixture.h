// A fresh engine on the virtual clock for each test, on a fresh process state (see process_state.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "support/console_lines.h"
#include "support/process_state.h"

namespace testing_support {

class EngineTest : public FreshProcessTest {
  protected:
    // Error lines written so far.
    static std::vector<std::string> errors() { return error_lines(); }

    engine::Engine engine_;
};

}  // namespace testing_support
