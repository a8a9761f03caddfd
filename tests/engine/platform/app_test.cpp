/*
 * Drives the application and asset services of a live engine and checks them through return values
 * and through the number of lines they leave in the shared console. The fixtures own the engine;
 * tests reach its services through engine::application() and engine::assets(), so an engine must
 * exist before either is used. Work that the engine defers, such as destroying objects, changing
 * scenes or delivering labelled assets, shows up only after step() or run_frames(). The expected
 * error and warning counts are mostly absolute totals, so they hold only when a test starts with
 * an empty console.
 */
#include "engine/platform/app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/render.h"
#include "engine/platform/assets.h"
#include "support/console_lines.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
namespace console = engine::console;
using engine::Application;
using engine::RenderPipelineAsset;
using engine::SceneObject;

namespace {

using testing_support::error_count;
std::size_t warning_count() {
    return console::count(console::Level::Warning);
}

// Creates the parent folders first, so tests can name nested paths directly. The temporary stream
// closes at the end of its statement, so the file is complete when this returns.
void write_file(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Reads through stream buffer iterators until the end of the stream, which keeps whitespace and
// also works for /proc files, whose reported size is zero. A missing file gives an empty string,
// not an exception.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AppTest : public testing_support::EngineTest {
  protected:
    // The environment belongs to the whole process, so a value set in the developer's shell would
    // otherwise take precedence over the meminfo files these tests supply.
    AppTest() { ::unsetenv("FIRE_RESCUE_MEMORY_MB"); }
    // Runs even when an ASSERT leaves the test early, so a value set by one test cannot reach the
    // next.
    ~AppTest() override { ::unsetenv("FIRE_RESCUE_MEMORY_MB"); }
    Application& app() { return engine::application(); }
};

// An engine with a data folder of its own, for the files the services touch.
class DataFolderTest : public ::testing::Test {
  protected:
    // The console is cleared in the body, after the members are built, so lines written while the
    // engine starts do not count towards a test's totals.
    DataFolderTest() : engine_(engine::EngineOptions{dir_ / "data"}) { console::clear(); }
    ~DataFolderTest() override { console::clear(); }
    // The order of these three members matters: dir_ is taken from temp_, and engine_ is given a
    // path under dir_. Destruction runs in reverse, so the engine is gone before the temporary
    // folder object is.
    testing_support::TempDir temp_{"fr-app"};
    fs::path dir_ = temp_.path();
    engine::Engine engine_;
};

// --- Links -------------------------------------------------------------------------------------------------

TEST_F(AppTest, OpensOnlySafeWebAddresses) {
    // The address is a std::string, not a C string, because one case contains a zero byte and two
    // are built to an exact length.
    struct Case {
        std::string url;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"http://example.com", true},
        {"https://example.com/privacy?x=1&y=2#top", true},
        {"HTTPS://Example.COM:8443/a", true},
        {"https://user:pw@example.com/", true},
        {"http://[::1]:8080/", true},
        {"http://127.0.0.1", true},
        {"https://example.com/" + std::string(2048 - 20, 'a'), true},  // exactly the limit
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"mailto:someone@example.com", false},
        {"example.com", false},
        {"https:example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/'single'", false},
        {"https://example.com/`cmd`", false},
        {"https://example.com\\evil", false},
        {"https://example.com/\n", false},
        {"https://example.com/\r\nX: y", false},
        {"https://example.com/\x01", false},
        {"https://example.com/\x7f", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://ex\xc3\xa4mple.com", false},
        {"https://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"http://user@/x", false},
        {"http://.../", false},
        {"https://example.com:99999/", false},
        {"https://example.com:8o/", false},
        {"http://[::1/", false},
        {"https://ex_ample.com", false},
        {"https://example.com/" + std::string(2048 - 19, 'a'), false},  // one past the limit
    };
    std::vector<std::string> expected_opened;
    std::size_t refused = 0;
    for (const Case& c : cases) {
        // Errors accumulate over the loop, so each case is judged by the difference. The
        // difference spans both calls below: open_url() and url_problem() together may add only
        // one error for a refused address and none for an accepted one.
        const std::size_t before = error_count();
        EXPECT_EQ(app().open_url(c.url), c.accepted) << c.url;
        EXPECT_EQ(Application::url_problem(c.url).empty(), c.accepted) << c.url;
        EXPECT_EQ(error_count() - before, c.accepted ? 0u : 1u) << c.url;
        if (c.accepted)
            expected_opened.push_back(c.url);
        else
            ++refused;
    }
    EXPECT_EQ(app().opened_urls(), expected_opened);
    EXPECT_EQ(error_count(), refused);
    // Refusal lines stay single lines whatever the address held.
    for (const auto& line : console::lines()) EXPECT_EQ(line.text.find_first_of("\r\n"), std::string::npos);
}

TEST(AppLauncher, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    console::clear();
    const testing_support::TempDir temp("fr-app");
    const fs::path& dir = temp.path();
    const fs::path script = dir / "opener";
    const fs::path out = dir / "opener.out";
    // The script writes its argument count and first argument to a .tmp file and then renames it
    // to "$0.out", the path held in out. The rename makes the file appear with its content
    // complete, so the wait below can go by existence alone.
    write_file(script,
               "#!/bin/sh\n"
               "printf '%s\\n%s' \"$#\" \"$1\" > \"$0.tmp\"\n"
               "mv \"$0.tmp\" \"$0.out\"\n");
    fs::permissions(script, fs::perms::owner_all);

    engine::Engine e;
    Application& app = engine::application();
    // A new engine has the launcher off; open_url() starts an external program only after a test
    // turns it on.
    EXPECT_FALSE(app.url_launcher_enabled());
    app.enable_url_launcher(script.string());
    // A shell would act on the &, $( ), ;, | and > in this address. Finding the text unchanged in
    // the output, with an argument count of 1, shows that none of them was interpreted.
    const std::string url = "https://example.com/a?x=1&y=$(touch%20pwned);z|cat>x";
    ASSERT_TRUE(app.open_url(url));

    // The opener runs on its own; wait for its answer (not a timing check, just a bounded wait).
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(read_file(out), "1\n" + url);

    // Enabling a program that does not exist is not where the failure shows; the launch in
    // open_url() fails and leaves one warning. The address is still recorded, which makes two
    // opened addresses in total.
    app.enable_url_launcher((dir / "no-such-opener").string());
    EXPECT_TRUE(app.open_url("https://example.com/"));  // still counts as opened
    EXPECT_EQ(warning_count(), 1u);
    EXPECT_EQ(app.opened_urls().size(), 2u);
    EXPECT_FALSE(app.open_url("file:///etc/passwd"));  // refused before any launch
    fs::remove_all(dir);
    console::clear();
}

TEST_F(AppTest, QuitRecordsTheRequestAndEndsTheLoop) {
    EXPECT_FALSE(engine_.quit_requested());
    // quit() returns normally and only sets a flag on the engine, so the checks after it still
    // run.
    app().quit();
    EXPECT_EQ(app().quit_requests(), 1);
    EXPECT_TRUE(engine_.quit_requested());
}

// --- Memory size -------------------------------------------------------------------------------------------

TEST(AppMemory, ParsesMemTotal) {
    struct Case {
        const char* text;
        std::optional<int> mb;
    };
    // The value is in kB and is divided by 1024, rounding down: 16303412 / 1024 gives 15921. A
    // missing unit is read as kB, but another unit such as MB gives no result. The label must
    // match in full, so "XMemTotal" is not found, and a number too large to hold gives no result
    // instead of a wrapped one.
    const std::vector<Case> cases = {
        {"MemTotal:       16303412 kB\nMemFree:  1 kB\n", 15921},
        {"MemFree:        1000 kB\nMemTotal:        2097152 kB\n", 2048},
        {"MemTotal: 4194304\n", 4096},
        {"MemTotal:\t1048576 kB\r\n", 1024},
        {"MemTotal: 100 kB", 1},  // less than a megabyte still reports one
        {"MemFree: 1000 kB\n", std::nullopt},
        {"", std::nullopt},
        {"MemTotal: lots kB\n", std::nullopt},
        {"MemTotal: -5 kB\n", std::nullopt},
        {"MemTotal: 99999999999999999999999 kB\n", std::nullopt},
        {"MemTotal: 12 MB\n", std::nullopt},
        {"XMemTotal: 1048576 kB\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Application::parse_meminfo_mb(c.text), c.mb) << c.text;
}

TEST_F(AppTest, MemorySizeComesFromOverrideThenEnvironmentThenMeminfo) {
    const testing_support::TempDir temp("fr-app");
    const fs::path& dir = temp.path();
    write_file(dir / "meminfo", "MemTotal: 3145728 kB\n");

    // A new path takes effect at the next query. A file that is missing and one whose number
    // cannot be parsed both lead to the fallback value.
    app().set_meminfo_path(dir / "missing");
    EXPECT_EQ(app().system_memory_mb(), Application::kFallbackMemoryMb);
    app().set_meminfo_path(dir / "meminfo");
    EXPECT_EQ(app().system_memory_mb(), 3072);
    write_file(dir / "broken", "MemTotal: many\n");
    app().set_meminfo_path(dir / "broken");
    EXPECT_EQ(app().system_memory_mb(), Application::kFallbackMemoryMb);
    app().set_meminfo_path(dir / "meminfo");

    ::setenv("FIRE_RESCUE_MEMORY_MB", "1500", 1);
    EXPECT_EQ(app().system_memory_mb(), 1500);
    app().set_system_memory_mb(6000);
    EXPECT_EQ(app().system_memory_mb(), 6000);
    // Zero removes the override instead of setting a size of zero, so the environment value of
    // 1500 shows through again.
    app().set_system_memory_mb(0);
    EXPECT_EQ(app().system_memory_mb(), 1500);

    // An unusable environment value is skipped, and the size comes from the meminfo file: 3145728
    // / 1024 = 3072. The number must fill the whole value, so "12abc" is not read as 12, and
    // 99999999999 is beyond the range of an int.
    for (const char* bad : {"lots", "-1", "0", "12abc", "99999999999"}) {
        ::setenv("FIRE_RESCUE_MEMORY_MB", bad, 1);
        EXPECT_EQ(app().system_memory_mb(), 3072) << bad;
    }
    EXPECT_EQ(warning_count(), 1u);  // warned once, not every frame
    EXPECT_EQ(error_count(), 0u);
    fs::remove_all(dir);
}

TEST_F(AppTest, MemorySizeOfThisMachine) {
    // On a system without /proc/meminfo the text read is empty, the parse gives nothing, and both
    // sides of the comparison become the fallback.
    const std::optional<int> expected = Application::parse_meminfo_mb(read_file("/proc/meminfo"));
    EXPECT_EQ(app().system_memory_mb(), expected.value_or(Application::kFallbackMemoryMb));
    EXPECT_GE(app().system_memory_mb(), 1);
}

// --- Quality, pipelines, screen ----------------------------------------------------------------------------

TEST_F(AppTest, QualityLevelsAreClampedIntoTheList) {
    EXPECT_EQ(app().quality_names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(app().quality_level(), 1);
    app().set_quality_level(2);
    EXPECT_EQ(app().quality_level(), 2);
    EXPECT_EQ(warning_count(), 0u);
    // Out-of-range levels go to the nearest end, 7 to 2 and -3 to 0, with one warning each.
    app().set_quality_level(7);
    EXPECT_EQ(app().quality_level(), 2);
    app().set_quality_level(-3);
    EXPECT_EQ(app().quality_level(), 0);
    EXPECT_EQ(warning_count(), 2u);

    EXPECT_FALSE(app().set_quality_names({}));
    EXPECT_EQ(error_count(), 1u);
    app().set_quality_level(2);
    // With two names left the highest level is 1, so the current level of 2 is lowered to fit the
    // new list.
    ASSERT_TRUE(app().set_quality_names({"Only", "Two"}));
    EXPECT_EQ(app().quality_level(), 1);
}

TEST_F(AppTest, CurrentPipelineIsTheLevelsOwnElseTheDefault) {
    ASSERT_NE(app().default_render_pipeline(), nullptr);
    EXPECT_EQ(app().current_render_pipeline()->name, "Default");

    auto low = std::make_shared<RenderPipelineAsset>(RenderPipelineAsset{"Low memory"});
    auto high = std::make_shared<RenderPipelineAsset>(RenderPipelineAsset{"High memory"});
    // The shared pointers are compared by identity, so the checks below need this very asset and
    // not just one with the same name.
    app().set_default_render_pipeline(low);
    EXPECT_EQ(app().current_render_pipeline(), low);

    app().set_quality_level(2);
    ASSERT_TRUE(app().set_quality_render_pipeline(2, high));
    EXPECT_EQ(app().current_render_pipeline(), high);
    app().set_quality_level(0);
    EXPECT_EQ(app().current_render_pipeline(), low);  // level 0 has none of its own

    // Three levels have the indices 0 to 2, so 3 is the first one past the end. Setting outside
    // the range is refused with an error, while the read below simply gives null.
    EXPECT_FALSE(app().set_quality_render_pipeline(3, high));
    EXPECT_FALSE(app().set_quality_render_pipeline(-1, high));
    EXPECT_EQ(error_count(), 2u);
    EXPECT_EQ(app().quality_render_pipeline(99), nullptr);

    // Fewer levels drop the pipelines of the removed ones.
    ASSERT_TRUE(app().set_quality_names({"A", "B"}));
    EXPECT_EQ(app().quality_render_pipeline(2), nullptr);
    // A null for level 2 while only two levels exist could just mean that the index is out of
    // range. Growing the list back to three shows that the old pipeline was really dropped and not
    // merely hidden.
    ASSERT_TRUE(app().set_quality_names({"A", "B", "C"}));
    EXPECT_EQ(app().quality_render_pipeline(2), nullptr);

    // Null is accepted as the default. Level 0 has no pipeline of its own, so the current pipeline
    // becomes null too, and callers have to allow for that.
    app().set_default_render_pipeline(nullptr);
    EXPECT_EQ(app().current_render_pipeline(), nullptr);
}

TEST_F(AppTest, ScreenDefaultsToLandscapeFullHd) {
    EXPECT_EQ(app().screen_width(), 1920);
    EXPECT_EQ(app().screen_height(), 1080);
    EXPECT_EQ(app().orientation(), engine::ScreenOrientation::LandscapeLeft);
    // Each bad size is refused as a whole with one error; a valid height does not get applied
    // beside an invalid width.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 100}, {100, -1}, {20000, 100}}) {
        EXPECT_FALSE(app().set_screen_size(w, h)) << w << "x" << h;
    }
    EXPECT_EQ(error_count(), 3u);
    EXPECT_EQ(app().screen_width(), 1920);
    EXPECT_TRUE(app().set_screen_size(1280, 720));
    EXPECT_EQ(app().screen_height(), 720);
}

// --- Named assets ------------------------------------------------------------------------------------------

TEST_F(AppTest, UnloadingFreesOnlyAssetsNothingHolds) {
    engine::AssetCache& cache = engine::assets();
    cache.put("held", std::make_shared<engine::Mesh>());
    cache.put("loose", std::make_shared<engine::Mesh>());
    // Entries are keyed by type as well as name, so this does not replace the mesh called "loose".
    cache.put("loose", std::make_shared<engine::Material>("same name, other type"));
    int made = 0;
    // Defining only stores the maker. It runs at the first get(), which is why made is 1 after the
    // first request for "water".
    cache.define<engine::Material>("water", [&] {
        ++made;
        return std::make_shared<engine::Material>("Water");
    });

    SceneObject& box = engine::create_object("Box");
    // The filter's shared pointer is a second owner beside the cache, and this is what keeps
    // "held" loaded in the sweep below.
    box.add_component<engine::MeshFilter>().mesh = cache.get<engine::Mesh>("held");
    ASSERT_NE(cache.get<engine::Material>("water"), nullptr);  // made, then dropped by the caller
    EXPECT_EQ(made, 1);
    EXPECT_EQ(cache.get<engine::Mesh>("unknown"), nullptr);
    EXPECT_EQ(cache.loaded_count(), 4u);

    // Four assets are loaded: "held", the two called "loose", and "water". All but "held" are
    // owned by the cache alone, so three are freed.
    EXPECT_EQ(app().unload_unused_assets(), 3u);
    EXPECT_TRUE(cache.is_loaded<engine::Mesh>("held"));
    EXPECT_FALSE(cache.is_loaded<engine::Mesh>("loose"));
    EXPECT_EQ(cache.get<engine::Mesh>("loose"), nullptr);  // no maker: gone for good
    EXPECT_EQ(cache.get<engine::Material>("loose"), nullptr);
    EXPECT_FALSE(cache.is_loaded<engine::Material>("water"));
    EXPECT_NE(cache.get<engine::Material>("water"), nullptr);  // defined: made again on demand
    EXPECT_EQ(made, 2);

    engine::destroy(box);
    engine_.step(1.0 / 60);  // the object and its filter are freed at the end of the frame
    // The two are "held", which lost its owner with the box, and "water", which was made again
    // above.
    EXPECT_EQ(app().unload_unused_assets(), 2u);
    EXPECT_EQ(cache.loaded_count(), 0u);
    EXPECT_EQ(app().unload_unused_assets(), 0u);
}

TEST_F(AppTest, AFailingMakerGivesNothingAndOneErrorLine) {
    // The return type must be spelled out: a lambda that only throws would otherwise be deduced to
    // return void. The exception is caught inside get(), which turns it into a null result.
    engine::assets().define<engine::Mesh>(
        "bad", []() -> std::shared_ptr<engine::Mesh> { throw std::runtime_error("no such file"); });
    EXPECT_EQ(engine::assets().get<engine::Mesh>("bad"), nullptr);
    EXPECT_EQ(error_count(), 1u);
}

TEST_F(AppTest, PrefabsInstantiateFreshCopies) {
    // Without the explicit reference return type the lambda would return a SceneObject by value
    // instead of the object the engine owns.
    engine::assets().register_prefab("Crate",
                                     []() -> SceneObject& { return engine::create_object("Crate"); });
    SceneObject* a = engine::assets().instantiate("Crate");
    SceneObject* b = engine::assets().instantiate("Crate");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(engine::assets().instantiate("Barrel"), nullptr);
    EXPECT_EQ(error_count(), 1u);
}

// --- Assets by label ---------------------------------------------------------------------------------------

class LabelTest : public AppTest {
  protected:
    // Registers three makers whose order fixes the order of arrival. The base fixture is built
    // first, so the engine is already there when this runs.
    LabelTest() {
        engine::assets().register_label("props",
                                        {[]() -> SceneObject& {
                                             SceneObject& crate = engine::create_object("Crate");
                                             SceneObject& lid = engine::create_object("Lid");
                                             // Only the crate is returned; the lid comes along as
                                             // its child, so it never reaches the callback as an
                                             // asset of its own.
                                             lid.transform().set_parent(&crate.transform());
                                             return crate;
                                         },
                                         []() -> SceneObject& { return engine::create_object("Barrel"); },
                                         []() -> SceneObject& { return engine::create_object("Cone"); }});
    }
    // The callback captures the fixture and logs the name and frame of each arrival. It also
    // checks that the object already belongs to the active scene when the callback runs.
    engine::LoadedCallback record() {
        return [this](SceneObject& o) {
            arrived_.push_back(o.name());
            arrival_frames_.push_back(engine_.frame_count());
            EXPECT_EQ(&o.scene(), &engine_.active_scene());
        };
    }
    int count_named(const std::string& name) {
        int n = 0;
        // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
        engine_.for_each_object([&](SceneObject& o) { n += o.name() == name; });
        return n;
    }
    std::vector<std::string> arrived_;
    std::vector<uint64_t> arrival_frames_;
};

TEST_F(LabelTest, AssetsArriveOnePerFrameAfterTheCall) {
    engine_.step(1.0 / 60);
    EXPECT_EQ(engine::assets().load_assets_by_label("props", record()), 3u);
    EXPECT_TRUE(arrived_.empty());  // never inside the call
    EXPECT_EQ(count_named("Crate"), 0);
    EXPECT_EQ(engine::assets().pending_label_assets(), 3u);

    // Five frames for three assets leave two spare, so a repeated or extra delivery would show up
    // in the lists.
    engine_.run_frames(5);
    EXPECT_EQ(arrived_, (std::vector<std::string>{"Crate", "Barrel", "Cone"}));
    ASSERT_EQ(arrival_frames_.size(), 3u);
    EXPECT_EQ(arrival_frames_[1], arrival_frames_[0] + 1);
    EXPECT_EQ(arrival_frames_[2], arrival_frames_[1] + 1);
    EXPECT_EQ(count_named("Lid"), 1);  // built whole, children included
    EXPECT_EQ(engine::assets().pending_label_assets(), 0u);

    // A second load makes new copies; the first ones stay.
    engine::assets().load_assets_by_label("props", record());
    // Three frames are just enough for three assets, so the first must arrive in the very next
    // frame after the call.
    engine_.run_frames(3);
    EXPECT_EQ(count_named("Crate"), 2);
    EXPECT_EQ(count_named("Cone"), 2);
    EXPECT_EQ(error_count(), 0u);
}

TEST_F(LabelTest, EmptyOrUnknownLabelsNeverCallBack) {
    // A label registered with no makers is valid and loads nothing without a warning; only the
    // unknown label below gives one.
    engine::assets().register_label("nothing", {});
    EXPECT_EQ(engine::assets().load_assets_by_label("nothing", record()), 0u);
    EXPECT_EQ(warning_count(), 0u);
    EXPECT_EQ(engine::assets().load_assets_by_label("no such label", record()), 0u);
    EXPECT_EQ(warning_count(), 1u);
    engine_.run_frames(5);
    EXPECT_TRUE(arrived_.empty());
}

TEST_F(LabelTest, LoadsEndWithTheirScene) {
    engine_.register_scene("A", [] {});
    engine_.register_scene("B", [] {});
    // The scene has to be open before the load is requested, because pending assets are tied to
    // the scene they were requested in.
    ASSERT_TRUE(engine_.open_scene("A"));
    engine::assets().load_assets_by_label("props", record());
    engine_.step(1.0 / 60);
    ASSERT_EQ(arrived_.size(), 1u);

    // The crate arrived in the previous frame and the barrel arrives in the frame that ends with
    // the switch to B. The cone is still pending at that point and is dropped with scene A.
    engine_.load_scene("B");  // loads at the end of the next frame, which still delivers one asset
    engine_.step(1.0 / 60);
    ASSERT_EQ(engine_.active_scene_name(), "B");
    EXPECT_EQ(arrived_.size(), 2u);
    engine_.run_frames(5);
    EXPECT_EQ(arrived_.size(), 2u);
    EXPECT_EQ(count_named("Cone"), 0);
    EXPECT_EQ(engine::assets().pending_label_assets(), 0u);

    // A load asked for in the new scene runs normally.
    engine::assets().load_assets_by_label("props", record());
    engine_.run_frames(5);
    // Two arrivals from the interrupted load plus three from the new one.
    EXPECT_EQ(arrived_.size(), 5u);
}

TEST_F(LabelTest, AFailureSkipsOnlyThatAsset) {
    engine::assets().register_label("mixed",
                                    {[]() -> SceneObject& { throw std::runtime_error("broken prefab"); },
                                     []() -> SceneObject& { return engine::create_object("Good"); },
                                     []() -> SceneObject& { return engine::create_object("Better"); }});
    int calls = 0;
    // The broken prefab produces no object, so the callback runs only for "Good" and "Better". It
    // counts before it throws, which gives two calls, and the exception does not stop the delivery
    // of "Better".
    engine::assets().load_assets_by_label("mixed", [&](SceneObject& o) {
        ++calls;
        if (o.name() == "Good") throw std::runtime_error("callback failed");
    });
    engine_.run_frames(5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(error_count(), 2u);  // one for the prefab, one for the callback
    EXPECT_EQ(count_named("Better"), 1);
}

// --- Files -------------------------------------------------------------------------------------------------

TEST_F(DataFolderTest, DataFolderIsTheEnginesOwn) {
    EXPECT_EQ(engine::application().data_dir(), dir_ / "data");
    EXPECT_EQ(engine::assets().download_cache_dir(), dir_ / "data" / "download-cache");
}

TEST_F(DataFolderTest, ClearingTheDownloadCacheEmptiesOnlyItsFolder) {
    const fs::path cache = engine::assets().download_cache_dir();
    // Asking for the cache path does not create the folder; the first clear does, and returns 0
    // because there was nothing to remove.
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_EQ(engine::application().clear_download_cache(), 0u);
    EXPECT_TRUE(fs::is_directory(cache));  // made when missing

    write_file(cache / "a.bin", "a");
    write_file(cache / "sub" / "b.bin", "b");
    write_file(cache / "sub" / "deeper" / "c.bin", "c");
    write_file(dir_ / "data" / "keep.txt", "keep");
    write_file(dir_ / "outside" / "precious.txt", "precious");
    // The link must be removed as an entry and not followed; otherwise clearing would delete
    // precious.txt, which lies outside the cache.
    fs::create_directory_symlink(dir_ / "outside", cache / "link");

    // a.bin; sub, b.bin, deeper, c.bin; the link itself.
    EXPECT_EQ(engine::application().clear_download_cache(), 6u);
    EXPECT_TRUE(fs::is_directory(cache));
    EXPECT_TRUE(fs::is_empty(cache));
    EXPECT_EQ(read_file(dir_ / "data" / "keep.txt"), "keep");
    EXPECT_EQ(read_file(dir_ / "outside" / "precious.txt"), "precious");
    EXPECT_EQ(console::count(console::Level::Error), 0u);
}

TEST_F(DataFolderTest, ACacheFolderThatIsALinkIsLeftAlone) {
    write_file(dir_ / "elsewhere" / "precious.txt", "precious");
    fs::create_directories(dir_ / "data");
    // Here the cache folder itself is the link, so clearing its contents would empty the target.
    // The call removes nothing and reports one error.
    fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "data" / "download-cache");
    EXPECT_EQ(engine::application().clear_download_cache(), 0u);
    EXPECT_EQ(console::count(console::Level::Error), 1u);
    EXPECT_EQ(read_file(dir_ / "elsewhere" / "precious.txt"), "precious");
}

TEST_F(AppTest, WithoutADataFolderThereIsNoDownloadCache) {
    EXPECT_TRUE(engine::assets().download_cache_dir().empty());
    // An empty data folder joined with the cache name would give a relative path in the working
    // directory. The folder might already exist there, so the test compares before and after
    // instead of requiring it to be absent.
    const bool existed = fs::exists("download-cache");
    EXPECT_EQ(app().clear_download_cache(), 0u);
    EXPECT_EQ(fs::exists("download-cache"), existed);
    EXPECT_EQ(error_count(), 0u);
}

}  // namespace
