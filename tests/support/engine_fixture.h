// A fresh engine on the virtual clock for each test, with the console emptied.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() { engine::console::clear(); }
    ~EngineTest() override { engine::console::clear(); }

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
