// The window's OpenGL 3.3 drawing: the world through the main camera with depth, the sun and simple shading,
// particles as billboards, then the canvas and the overlays on top, the minimap's view inside its rectangle.
//
// It only submits what app/view built (world_view.h, particles.h, ui_view.h); it decides nothing about the
// game. It owns every GL object it makes and the fonts and text textures, all freed with it; it needs a
// current OpenGL 3.3 core context for its whole life. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/view/particles.h"
#include "app/view/ui_view.h"
#include "app/view/world_view.h"

namespace app::window {

class GlRenderer {
  public:
    // Compiles the shaders, makes the unit solids and opens the font; on failure `error` says why and
    // nullptr is returned.
    static std::unique_ptr<GlRenderer> create(const std::filesystem::path& font_file, std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws one frame into the current framebuffer of `width` x `height` pixels.
    void draw(const view::WorldView& world, const std::vector<view::Billboard>& particles,
              const std::vector<view::UiCommand>& ui, int width, int height);
    // The framebuffer as RGBA rows, top row first.
    std::vector<uint8_t> read_pixels(int width, int height) const;
    // Text textures kept (for tests of the cache).
    std::size_t cached_texts() const;

    struct Impl;

  private:
    GlRenderer();
    std::unique_ptr<Impl> impl_;
};

// Writes RGBA rows (top first) as a PNG; false with `error` set when the file cannot be written.
bool write_png(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height,
               std::string& error);

}  // namespace app::window
