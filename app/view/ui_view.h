// What the window draws over the world: the canvas's draw list turned into flat commands, the widgets'
// live parts (slider fill and knob, toggle state, stick knob, pressed and disabled faces), the minimap's
// view and route, advertisement banners as strips and a full-screen advertisement as an overlay on top.
//
// Like world_view.h this is the CPU side only, kept apart from OpenGL so that it is tested headless. It
// reads the engine's records and the ad service's screen state; it writes nothing into the game. Sprite
// names are drawn as coloured shapes: rounded blocks, circles for sticks, and a glyph for names that say a
// direction ("arrow_left", "Btn_Heli_Up", "rotate_right", ...). Screen pixels, origin bottom-left.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "engine/ui/ui.h"

namespace kits::ads {
class AdService;
struct OnScreenAd;
}  // namespace kits::ads
namespace kits::minimap {
class MinimapCamera;
}

namespace app::view {

struct UiCommand {
    enum class Kind {
        Rect,     // a filled block, rounded by `radius`
        Text,     // `text` in `rect` at `font_px`, placed by `align`
        Minimap,  // the world seen by `camera`, drawn into `rect`
        Line,     // from `from` to `to`, `width` pixels wide
    };
    Kind kind = Kind::Rect;
    engine::UiBox rect;
    std::optional<engine::UiBox> clip;  // drawn only inside this box
    engine::Color color;
    float radius = 0;   // Rect: corner radius in pixels; half the smaller side makes a circle
    float radial = -1;  // Rect: from 0 to 1, only this share of a clockwise sweep from the top shows
    std::string text;   // Text
    float font_px = 0;  // Text
    engine::TextAlign align = engine::TextAlign::Center;
    engine::Ref<kits::minimap::MinimapCamera> camera;  // Minimap
    engine::Vector2 from, to;                          // Line
    float width = 0;                                   // Line
};

// Where the parts of a full-screen advertisement sit, and what it says.
struct AdOverlayLayout {
    engine::UiBox screen;        // the whole screen: the overlay blocks every press on it
    engine::UiBox card;          // the advertisement itself (a tap there is a click on the ad)
    engine::UiBox close_button;  // meaningful when close_shown
    bool close_shown = false;    // the countdown is over: the player may close it
    std::string title;           // "Advertisement"
    std::string kind;            // what sort of advertisement it is
    std::string countdown;       // "Reward in 3", "Ends in 2", or "" once over
};
// The overlay of `ad` at real time `now` on a screen of `screen` pixels. The countdown runs to the ad's own
// end, or for a held ad `show_seconds` after it opened.
AdOverlayLayout ad_overlay_layout(const kits::ads::OnScreenAd& ad, double show_seconds, double now,
                                  engine::Vector2 screen);

// Screen rectangles of the visible banners, oldest first (sizes are device-independent pixels of a
// 732 x 412 landscape screen fitted into this one as the canvas fits its 1920 x 1080 reference).
std::vector<engine::UiBox> banner_rects(const kits::ads::AdService& ads, engine::Vector2 screen);

// Fills `out` for the current engine's UI, back to front, at real time `now` on a screen of `screen` pixels.
void build_ui_view(std::vector<UiCommand>& out, engine::Vector2 screen, double now);

// The glyph drawn for a sprite name's direction word ("" when it names none).
std::string sprite_glyph(const std::string& sprite);

}  // namespace app::view
