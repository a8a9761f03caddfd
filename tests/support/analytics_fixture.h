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

namespace testing_support {

// The data folder is made before the engine, which reads its settings files from it.
class DataFolder {
  protected:
    DataFolder() {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("fr-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~DataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;
};

class AnalyticsTest : public ::testing::Test, protected DataFolder {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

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
        const double end = e.real_time() + seconds;
        while (!done() && e.real_time() < end) e.step(kFrame);
        return done();
    }

    static std::size_t error_count() { return engine::console::count(engine::console::Level::Error); }

    engine::Engine e{engine::EngineOptions{dir_}};
};

}  // namespace testing_support
