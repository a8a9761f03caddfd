// The application and the device it runs on: graphics quality and render pipelines, memory size, the screen,
// the data folder, opening web links, quitting, and freeing assets and cached downloads.
//
// One Application exists per engine, made on first use (application() or Engine::service<Application>())
// and destroyed with it; all its state is per engine. It owns only small records (names, pipeline assets
// by shared_ptr, the list of opened links). Opening a link never runs a shell: an accepted address is
// recorded and, only when the launcher has been switched on (the window front end does; tests and headless
// runs leave it off), handed as one argument to a separate program. Nothing here may block the frame, throw
// out of a call, or delete files anywhere but the asset cache's download folder. Main thread only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

// A render pipeline configuration, chosen per device; only its name matters headless.
struct RenderPipelineAsset {
    std::string name;
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Application : public FrameService {
  public:
    // Three quality levels at level 1, the "Default" pipeline, a 1920 x 1080 landscape screen, launcher off.
    Application();

    // --- Graphics quality ----------------------------------------------------------------------------------
    // Current quality level, an index into quality_names() (starts at 1, "Medium").
    int quality_level() const { return quality_level_; }
    // Values outside 0..count-1 are clamped into it with a warning line.
    void set_quality_level(int level);
    // Names of the quality levels, lowest first (default "Low", "Medium", "High").
    const std::vector<std::string>& quality_names() const { return quality_names_; }
    // Replaces the levels (project settings); an empty list is refused with an error line. The current level
    // is clamped and per-level pipelines beyond the new count are dropped.
    bool set_quality_names(std::vector<std::string> names);

    // --- Render pipelines ----------------------------------------------------------------------------------
    // The pipeline used when the current level has none of its own; starts as one named "Default". May be set
    // to nullptr (no pipeline).
    std::shared_ptr<RenderPipelineAsset> default_render_pipeline() const { return default_pipeline_; }
    void set_default_render_pipeline(std::shared_ptr<RenderPipelineAsset> pipeline);
    // The pipeline of quality level `level`; nullptr when none is set or the level does not exist.
    std::shared_ptr<RenderPipelineAsset> quality_render_pipeline(int level) const;
    // Sets (or with nullptr clears) a level's pipeline; a level that does not exist is refused with an error.
    bool set_quality_render_pipeline(int level, std::shared_ptr<RenderPipelineAsset> pipeline);
    // The current quality level's pipeline if it has one, else the default one (may be nullptr).
    std::shared_ptr<RenderPipelineAsset> current_render_pipeline() const;

    // --- Device --------------------------------------------------------------------------------------------
    // System memory in megabytes, >= 1. In order: the value given to set_system_memory_mb, else the
    // environment variable FIRE_RESCUE_MEMORY_MB when it holds a whole number 1..2^30 (other values are
    // ignored with one warning line), else MemTotal from the meminfo file (read once, /proc/meminfo unless
    // changed), else kFallbackMemoryMb. Never throws.
    int system_memory_mb();
    // A value >= 1 overrides the memory size; 0 or less removes the override.
    void set_system_memory_mb(int mb);
    // Where MemTotal is read from; the next system_memory_mb() reads it afresh.
    void set_meminfo_path(std::filesystem::path path);
    // MemTotal of a meminfo text in whole megabytes (kB / 1024, at least 1); nullopt when the line is
    // missing or malformed or the value does not fit.
    static std::optional<int> parse_meminfo_mb(std::string_view text);
    static constexpr int kFallbackMemoryMb = 4096;

    // --- Screen --------------------------------------------------------------------------------------------
    // Screen size in pixels (default 1920 x 1080; the window front end reports its real size).
    int screen_width() const { return screen_width_; }
    int screen_height() const { return screen_height_; }
    // Each side 1..16384; anything else is refused with an error line.
    bool set_screen_size(int width, int height);
    // The game runs in landscape (LandscapeLeft by default).
    ScreenOrientation orientation() const { return orientation_; }
    void set_orientation(ScreenOrientation o) { orientation_ = o; }

    // --- Files ---------------------------------------------------------------------------------------------
    // The engine's data folder (empty when the engine keeps everything in memory).
    const std::filesystem::path& data_dir() const;

    // --- Links ---------------------------------------------------------------------------------------------
    // Opens a web address. Accepted: http or https (scheme in any case) followed by "//" and a host of
    // letters, digits, '-' and '.' (or a bracketed IPv6 address), an optional numeric port, at most 2048
    // bytes, no control characters (0x00-0x1f, 0x7f), spaces, quotes (' " `), backslashes or bytes above
    // 0x7f. A refused address writes one error line and returns false. An accepted one is appended to
    // opened_urls() and, when the launcher is on, handed to it; returns true (a launcher that fails to start
    // writes a warning line but the address still counts as opened).
    bool open_url(std::string_view url);
    // Why an address would be refused ("" when it would be accepted).
    static std::string url_problem(std::string_view url);
    // Every accepted address, oldest first.
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    // Switches the launcher on: `program` (found on PATH unless it contains '/') is started without a shell,
    // with the address as its only argument, and reaped in the background.
    void enable_url_launcher(std::string program = "xdg-open");
    void disable_url_launcher() { launcher_.clear(); }
    bool url_launcher_enabled() const { return !launcher_.empty(); }
    static constexpr std::size_t kMaxUrlLength = 2048;

    // --- Quitting ------------------------------------------------------------------------------------------
    // Records the request, then asks the engine to end its loop after this frame.
    void quit();
    // How many times quit() was called.
    int quit_requests() const { return quit_requests_; }

    // --- Memory --------------------------------------------------------------------------------------------
    // Frees every named asset of the asset cache that nothing else references; returns how many were freed.
    std::size_t unload_unused_assets();
    // Empties the asset cache's download folder; returns how many files and folders were removed.
    std::size_t clear_download_cache();

  private:
    int quality_level_ = 1;
    std::vector<std::string> quality_names_;
    std::vector<std::shared_ptr<RenderPipelineAsset>> quality_pipelines_;  // one slot per level
    std::shared_ptr<RenderPipelineAsset> default_pipeline_;

    int memory_override_mb_ = 0;
    std::filesystem::path meminfo_path_ = "/proc/meminfo";
    std::optional<int> meminfo_mb_;  // cached read; nullopt until read
    bool meminfo_read_ = false;
    bool warned_env_ = false;

    int screen_width_ = 1920;
    int screen_height_ = 1080;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;

    std::vector<std::string> opened_urls_;
    std::string launcher_;  // empty: off
    int quit_requests_ = 0;
};

// The current engine's application service.
inline Application& application() {
    return Engine::current().service<Application>();
}

}  // namespace engine
