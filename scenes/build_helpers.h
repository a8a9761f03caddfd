// Small makers the scene builders share: world objects with a shape, UI elements, texts and labelled
// buttons, so that every scene puts these together the same way.
//
// Ownership: everything made belongs to the scene being built (or the active scene); the returned
// references are for wiring fields and bindings while building and must not be kept across frames (keep
// a Ref instead). Must not: bind buttons, hold game logic or read the store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"

namespace scenes {

// Anchor points of the parent's rectangle, as fractions of its width and height.
inline constexpr engine::Vector2 kCenter{0.5f, 0.5f};
inline constexpr engine::Vector2 kTop{0.5f, 1};
inline constexpr engine::Vector2 kTopLeft{0, 1};
inline constexpr engine::Vector2 kTopRight{1, 1};
inline constexpr engine::Vector2 kBottomLeft{0, 0};
inline constexpr engine::Vector2 kBottomRight{1, 0};

// The face of a button that leaves its colour to the default: the game's fire orange.
inline constexpr engine::Color kButtonFace = engine::Color::from_rgba8(214, 72, 38);
// The face of a secondary button (back, close, a switch's off face).
inline constexpr engine::Color kButtonQuiet = engine::Color::from_rgba8(70, 78, 100);
// A window's background and the shade a modal lays over the screen below it.
inline constexpr engine::Color kWindowColor = engine::Color::from_rgba8(36, 40, 56, 240);
inline constexpr engine::Color kShadeColor = engine::Color::from_rgba8(0, 0, 0, 170);

// Where the ads kit's banners lie on the 1920x1080 canvas (a 732 x 412 dp phone held sideways), so that
// nothing a player needs goes under them: the anchored banner across the top, 61 dp high, and the medium
// rectangle, 300 x 250 dp, in the bottom-left corner.
inline constexpr float kTopBannerHeight = 160;  // 61 * 1080 / 412
inline constexpr engine::Vector2 kMediumRectangleSize{787, 656};
// The first canvas unit below the top banner that a scene's top row may use (a small gap under it).
inline constexpr float kBelowTopBanner = kTopBannerHeight + 16;
// Offset from the canvas's centre of a window shown beside the medium rectangle: centred in the width the
// rectangle leaves free, on a canvas of any width.
inline constexpr float kBesideMediumRectangle = kMediumRectangleSize.x / 2;
// The widest window that fits there with a margin on both sides.
inline constexpr float kBesideMediumRectangleWidth = 1920 - kMediumRectangleSize.x - 60;

// --- World --------------------------------------------------------------------------------------------

// An object at `position` (local to `parent` when given, else world) carrying a Shape of `kind`, `size`
// (metres) and `color`.
engine::SceneObject& world_object(const std::string& name, engine::ShapeKind kind, engine::Vector3 size,
                                  engine::Color color, engine::Vector3 position,
                                  engine::SceneObject* parent = nullptr);
// A holder: placed like world_object but its Shape is kind None, so nothing is drawn.
engine::SceneObject& empty_object(const std::string& name, engine::Vector3 position,
                                  engine::SceneObject* parent = nullptr);
// Puts `o` on the named layer; an unknown layer leaves it where it is.
void put_on_layer(engine::SceneObject& o, std::string_view layer);

// --- UI -----------------------------------------------------------------------------------------------

// A UI element under `parent`: `size` canvas units, centred `center` units from `anchor` of the parent.
engine::UiRect& element(const std::string& name, engine::SceneObject& parent, engine::Vector2 center,
                        engine::Vector2 size, engine::Vector2 anchor = kCenter);
// An element (as element()) showing `value` at `font_size` canvas units.
engine::Text& text(const std::string& name, engine::SceneObject& parent, std::string value,
                   engine::Vector2 center, engine::Vector2 size, float font_size,
                   engine::Vector2 anchor = kCenter);
// An element (as element()) with a "button" image tinted `face`, a Button, and a child "Label" filling it
// with `label` centred at `label_font_size` canvas units (nullopt: 0.42 of the button's height). The
// label never takes the pointer. Unbound: the caller binds it.
engine::Button& button(const std::string& name, engine::SceneObject& parent, const std::string& label,
                       engine::Vector2 center, engine::Vector2 size, engine::Vector2 anchor = kCenter,
                       engine::Color face = kButtonFace, std::optional<float> label_font_size = std::nullopt);

// A modal: a full-screen shade `name` under `parent` that blocks what lies below, holding a centred
// "Window" of `window_size` with `title` near its top. The shade starts switched off; it is the object to
// switch. Returns the window, to which the caller adds the content.
engine::SceneObject& modal(const std::string& name, engine::SceneObject& parent, engine::Vector2 window_size,
                           const std::string& title);

// Moves `window` (centred on a full-screen parent) down, only when it must, so that its top clears the top
// banner on the shortest canvas (1080 units high).
void keep_below_top_banner(engine::UiRect& window);

}  // namespace scenes
