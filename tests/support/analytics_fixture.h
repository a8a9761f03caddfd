// A fresh engine on the virtual clock with its own empty data folder, for the analytics and the event log:
// the event log's lines, the analytics kit's records, and frames run until something holds.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "game/analytics/logger.h"
#include "kits/analytics/analytics.h"
#include "support/console_lines.h"
#include "support/frames.h"
#include "support/temp_dir.h"

namespace testing_support {

// The data folder is made before the engine, which reads its settings files from it.
class DataFolder {
  protected:
    TempDir temp_{"fr-analytics"};
    std::filesystem::path dir_ = temp_.path();
};

class AnalyticsTest : public ::testing::Test, protected DataFolder {
  protected:
    static constexpr double kFrame = testing_support::kFrame;

    AnalyticsTest() { engine::console::clear(); }
    ~AnalyticsTest() override {
        Kest_Logger::Logger::IsActivated = true;
        Kest_Logger::Logger::set_clock({});
        engine::console::clear();
    }

    std::filesystem::path log_file() const { return dir_ / "EventLog.txt"; }
    // The event log's lines, without their line feeds; none when the file does not exist.
    std::vector<std::string> log_lines() const {
        std::vector<std::string> out;
        std::ifstream in(log_file(), std::ios::binary);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // The messages of the event log's lines: what follows "]<type> - ".
    std::vector<std::string> log_messages() const {
        std::vector<std::string> out;
        for (const std::string& l : log_lines()) {
            const auto at = l.find(" - ");
            out.push_back(at == std::string::npos ? l : l.substr(at + 3));
        }
        return out;
    }
    kits::analytics::AnalyticsService& kit() { return kits::analytics::AnalyticsService::current(); }

    // Runs frames until `done` holds or `seconds` of real time have passed; returns whether it holds.
    template <class F>
    bool run_until(F done, double seconds) {
        return testing_support::run_until(e, done, seconds);
    }

    static std::size_t error_count() { return testing_support::error_count(); }

    engine::Engine e{engine::EngineOptions{dir_}};
};

}  // namespace testing_support
