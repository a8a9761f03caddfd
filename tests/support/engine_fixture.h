// A fresh engine on the virtual clock for each test, on a fresh process state (see process_state.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "support/process_state.h"

namespace testing_support {

class EngineTest : public FreshProcessTest {
  protected:
    // Error lines written so far.
    static std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : engine::console::lines())
            if (l.level == engine::console::Level::Error) out.push_back(l.text);
        return out;
    }

    engine::Engine engine_;
};

}  // namespace testing_support
