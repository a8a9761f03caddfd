/*
 * Checks how the component picks one of two render pipelines by comparing device memory with a
 * threshold, and what happens when the picked one is missing. The fixture sets the memory, builds
 * the checker and runs one frame, in which the choice is made; the tests then read the pipelines
 * back from the application and the lines from the console. Application and console outlive a
 * single checker, so the looped cases reset them first.
 */
#include "game/frontend/device_checker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/platform/app.h"
#include "support/engine_fixture.h"

namespace {

using Pipeline = std::shared_ptr<engine::RenderPipelineAsset>;

const std::string kMemoryLine = "---------------------- Device Memory-------------- ";
const std::string kPipelineLine = "Default render pipeline asset is: ";

class DeviceCheckerTest : public testing_support::EngineTest {
  protected:
    Pipeline low_ = std::make_shared<engine::RenderPipelineAsset>(engine::RenderPipelineAsset{"Low"});
    Pipeline high_ = std::make_shared<engine::RenderPipelineAsset>(engine::RenderPipelineAsset{"High"});

    // A checker with the threshold 3072 MB on a device of `memory` MB, started by one frame.
    DeviceChecker& start_checker(int memory, std::vector<Pipeline> assets) {
        // Memory, threshold and assets must all be in place before the step, because the component
        // uses them when it starts in that frame.
        engine::application().set_system_memory_mb(memory);
        auto& checker = engine::create_object("DeviceChecker").add_component<DeviceChecker>();
        checker.DesireMemory = 3072;
        checker.assets = engine::Array<Pipeline>(std::move(assets));
        engine_.step(1.0 / 60);
        return checker;
    }
};

TEST_F(DeviceCheckerTest, ChoosesThePipelineByMemoryAgainstTheThreshold) {
    struct Case {
        int memory;
        const char* expected;
    };
    // The threshold itself counts as enough memory: 3071 gives element 0, 3072 gives element 1.
    const std::vector<Case> cases = {
        {1, "Low"}, {3071, "Low"}, {3072, "High"}, {3073, "High"}, {16384, "High"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory);
        engine::console::clear();
        engine::Application& app = engine::application();
        // Cleared so that a pipeline left by the previous case cannot pass for this one's result.
        app.set_default_render_pipeline(nullptr);
        app.set_quality_render_pipeline(app.quality_level(), nullptr);

        DeviceChecker& checker = start_checker(c.memory, {low_, high_});
        EXPECT_EQ(checker.deviceMemory, c.memory);
        ASSERT_NE(app.default_render_pipeline(), nullptr);
        EXPECT_EQ(app.default_render_pipeline()->name, c.expected);
        EXPECT_EQ(app.quality_render_pipeline(app.quality_level()), app.default_render_pipeline());
        EXPECT_EQ(app.current_render_pipeline()->name, c.expected);

        const auto lines = engine::console::lines();
        // Exactly two lines also shows that the checkers of earlier cases, still in the engine, do
        // not start again.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, kMemoryLine + std::to_string(c.memory));
        EXPECT_EQ(lines[1].text, kPipelineLine + c.expected);
    }
}

TEST_F(DeviceCheckerTest, PipelineGoesToTheQualityLevelInForceOnly) {
    engine::Application& app = engine::application();
    app.set_quality_level(2);
    start_checker(8192, {low_, high_});
    // Level 2 is in force, so its slot alone is filled.
    EXPECT_EQ(app.quality_render_pipeline(2), high_);
    EXPECT_EQ(app.quality_render_pipeline(0), nullptr);
    EXPECT_EQ(app.quality_render_pipeline(1), nullptr);
}

TEST_F(DeviceCheckerTest, MissingChosenElementEndsWithOneErrorBeforeAnyPipelineIsSet) {
    struct Case {
        const char* what;
        int memory;
        std::vector<Pipeline> assets;
    };
    // Each case lacks the very element its memory picks: 2048 is below 3072 and picks element 0,
    // 4096 picks element 1. An array that is too short and a null element end alike.
    const std::vector<Case> cases = {
        {"no elements, low memory", 2048, {}},
        {"only element 0, high memory", 4096, {low_}},
        {"element 1 unset, high memory", 4096, {low_, nullptr}},
        {"element 0 unset, low memory", 2048, {nullptr, high_}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::console::clear();
        engine::Application& app = engine::application();
        const Pipeline before =
            std::make_shared<engine::RenderPipelineAsset>(engine::RenderPipelineAsset{"Before"});
        // A known default shows that the failure keeps the old pipeline instead of clearing it.
        app.set_default_render_pipeline(before);
        app.set_quality_render_pipeline(app.quality_level(), nullptr);

        start_checker(c.memory, c.assets);
        EXPECT_EQ(errors().size(), 1u);
        // The memory line is written before the element is looked up, so it appears even when the
        // choice fails.
        EXPECT_TRUE(engine::console::contains(kMemoryLine + std::to_string(c.memory)));
        EXPECT_FALSE(engine::console::contains_substring(kPipelineLine));
        EXPECT_EQ(app.default_render_pipeline(), before);
        EXPECT_EQ(app.quality_render_pipeline(app.quality_level()), nullptr);
    }
}

TEST_F(DeviceCheckerTest, CheckerCanBeCalledByNameWithAMemorySize) {
    DeviceChecker& checker = start_checker(8192, {low_, high_});
    const engine::MethodEntry* entry = checker.methods().find("Checker");
    ASSERT_NE(entry, nullptr);
    // 1024 is below 3072, so this call replaces the High pipeline chosen at the start with Low.
    entry->call(checker, engine::MethodArg{1024});
    EXPECT_EQ(engine::application().default_render_pipeline(), low_);
    // The stored size is the device's, not the one handed in.
    EXPECT_EQ(checker.deviceMemory, 8192);
}

}  // namespace
