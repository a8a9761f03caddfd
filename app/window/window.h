// The game in a window: SDL2 for the window, input and the frame clock, OpenGL 3.3 for the drawing.
//
// A Window turns mouse presses into touches on the canvas (through view::PointerRouter), keys into the
// engine's keys, and a resize into the engine's screen size; it draws in the engine's drawing step and
// shows the frame after it. It writes nothing into the game but input. One Window at a time; it must be
// made and destroyed on the main thread, and the engine it is attached to must outlive the attachment.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/view/particles.h"
#include "app/view/pointer_router.h"
#include "app/view/ui_view.h"
#include "app/view/world_view.h"
#include "engine/core/engine.h"

namespace app::window {

class GlRenderer;

struct WindowOptions {
    int width = 1280;  // client area in pixels, 1..16384
    int height = 720;
    bool vsync = true;       // off for benchmarks
    bool open_links = true;  // the game's web links start the browser (tests leave it off)
    std::string title = "Fire Rescue";
};

// How long the last drawn frame took on the front end's CPU side, milliseconds.
struct DrawTimes {
    double build_ms = 0;   // walking the engine's records into the draw lists (world, particles, canvas)
    double submit_ms = 0;  // handing them to OpenGL
};

class Window {
  public:
    // Opens the window; on failure returns nullptr and `error` is one line saying why (no display: it names
    // --headless).
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Draws in `engine`'s drawing step from now on, and sets its screen size to the window's.
    void attach(engine::Engine& engine);
    void detach();

    // Takes the window's pending events into the game (call between frames). False once the player closed
    // the window.
    bool pump_events();
    // Shows the frame drawn in the last drawing step.
    void present();
    // The last drawn frame as RGBA rows, top first (call before present()).
    std::vector<uint8_t> capture() const;
    // Writes the last drawn frame as a PNG (call before present()); false with `error` on failure.
    bool save_screenshot(const std::filesystem::path& file, std::string& error) const;

    // Resizes the window, as a player dragging its border would; the new size shows from the next events.
    void set_size(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const DrawTimes& last_draw_times() const { return times_; }
    // Makes the GPU finish the frame (benchmarks measure the whole frame with it).
    void finish_gpu() const;

    // The drawing step; called by the engine through the attached service.
    void draw();

  private:
    Window() = default;
    class DrawService;
    void handle_key(int sdl_key, bool down);
    bool open_links_ = true;
    void press_pause_button();

    struct SdlHandles;
    std::unique_ptr<SdlHandles> sdl_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<DrawService> service_;
    engine::Engine* engine_ = nullptr;
    int width_ = 1, height_ = 1;
    view::PointerRouter router_;
    view::ParticleField particles_;
    view::WorldView world_;
    std::vector<view::Billboard> billboards_;
    std::vector<view::UiCommand> ui_;
    DrawTimes times_;
    bool mouse_down_ = false;
};

// The font the window uses: DejaVu Sans Bold from fonts-dejavu-core (or the regular face).
std::filesystem::path find_font();

}  // namespace app::window
