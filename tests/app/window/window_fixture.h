// A real window on the test's own virtual X server (tools/with-xvfb), drawing a fresh engine's scenes.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/window/gl_renderer.h"
#include "app/window/window.h"
#include "engine/math/color.h"
#include "engine/ui/ui.h"
#include "scenes/registry.h"
#include "support/engine_fixture.h"

namespace testing_support {

class WindowTest : public EngineTest {
  protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    void SetUp() override {
        app::window::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.vsync = false;
        o.open_links = false;
        std::string error;
        window = app::window::Window::open(o, error);
        ASSERT_TRUE(window) << error;
        window->attach(engine_);
    }
    void TearDown() override { window.reset(); }

    // One frame of `dt` seconds: the window's events, then the engine's frame (which draws).
    void frame(double dt = 1.0 / 60.0) {
        window->pump_events();
        engine_.step(dt);
        pixels = window->capture();
        window->present();
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    // The colour of the last frame at a screen point (pixels, origin bottom-left).
    engine::Color pixel(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, window->width() - 1);
        const int py = std::clamp(window->height() - 1 - static_cast<int>(y), 0, window->height() - 1);
        const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(window->width()) +
                               static_cast<std::size_t>(px)) *
                              4;
        return engine::Color::from_rgba8(pixels[i], pixels[i + 1], pixels[i + 2]);
    }
    // True when the two colours differ by at most `tolerance` (0..1) in each of red, green and blue.
    static bool near(engine::Color a, engine::Color b, float tolerance = 0.03f) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    // `over` drawn with its alpha on top of the opaque `under`.
    static engine::Color blend(engine::Color over, engine::Color under) {
        const float a = over.a;
        return {over.r * a + under.r * (1 - a), over.g * a + under.g * (1 - a),
                over.b * a + under.b * (1 - a), 1};
    }
    // How many distinct colours the last frame has (a blank frame has one).
    std::size_t distinct_colours() const {
        std::vector<uint32_t> seen;
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4 * 97)
            seen.push_back(uint32_t(pixels[i]) << 16 | uint32_t(pixels[i + 1]) << 8 | pixels[i + 2]);
        std::sort(seen.begin(), seen.end());
        return static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
    }
    // Keeps the last frame as a PNG beside the other test pictures, for a person to look at.
    void keep_screenshot(const std::string& name) const {
        const auto dir = std::filesystem::temp_directory_path() / "fire-rescue-window-tests";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(
            app::window::write_png(dir / (name + ".png"), pixels, window->width(), window->height(), error))
            << error;
    }

    // A mouse press and release injected into the window's event queue at a screen point (origin
    // bottom-left).
    void mouse(Uint32 type, engine::Vector2 at) const {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(at.x);
        e.button.y = window->height() - 1 - static_cast<int>(at.y);
        SDL_PushEvent(&e);
    }
    void click(engine::Vector2 at) {
        mouse(SDL_MOUSEBUTTONDOWN, at);
        frame();
        mouse(SDL_MOUSEBUTTONUP, at);
        frame();
    }

    std::unique_ptr<app::window::Window> window;
    std::vector<uint8_t> pixels;
};

}  // namespace testing_support
