// The UI toolkit: canvases, rectangles, the widgets the game's screens are made of, and pointer input.
//
// Index of this header:
//   1. Boxes and the screen        UiBox, ui::set_screen_size, ui::screen_size
//   2. Canvas                      a root of UI laid out on a 1920x1080 reference, scaled to the screen
//   3. UiRect                      an element's anchored rectangle, its screen rectangle and screen position
//   4. Listeners                   GuardedEvent (code-added callbacks), BoundCall (calls bound in a scene)
//   5. Pointer handlers            PointerEvent, PointerHandler (the small base of pointer-driven components)
//   6. Widgets                     Panel, Text, Image, Button, Slider, Toggle, ScrollView
//   7. ui:: input                  pointer_down/up (at a point or on an object), press_button_at, scroll_at
//   8. ui:: queries                hit_test, visible_buttons, visible_texts, visible_controls, screen_items,
//                                  draw_list
//   9. ui:: building helpers       create_canvas, create_element, rect_of
//
// Coordinates: canvas units have x to the right and y up, origin at the canvas's bottom-left; screen pixels
// likewise, origin at the screen's bottom-left. A root canvas covers the whole screen. Its scale is the
// largest that fits the whole reference size on the screen, so a 1920x1080 layout is never cut off; on a
// screen of another aspect the canvas is wider (or taller) than the reference, and anchors decide where
// elements go.
//
// Hierarchy and order: an element's parent rectangle is that of its transform's parent. Elements draw
// depth first in child order, so later siblings and children are on top; among root canvases, a higher
// sort order is on top (equal orders: persistent scene first, then creation order). Only objects active
// in the hierarchy under an enabled root canvas are drawn, hit or listed.
//
// Ownership: every widget is a component owned by its object. Nothing here keeps raw pointers across
// calls; pointer captures are held as Ref<SceneObject>. Main thread only.
//
// Delivery: pointer events and presses are delivered at once, inside the ui:: call that makes them, each
// handler and listener inside the engine's exception boundary. Front ends and the autopilot call them
// between frames; a handler that only records state (a hold button) is read by game code at the next
// frame's calls.
//
// What this module must not do: know anything of the game, draw (the window front end draws from
// draw_list()), or read the transform's position, rotation or scale for layout.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/events.h"
#include "engine/core/methods.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/math.h"

namespace engine {

class Canvas;
class UiRect;
class Button;

// --- 1. Boxes and the screen -------------------------------------------------------------------------------

// An axis-aligned box: bottom-left corner (x, y) and size; in canvas units or screen pixels as stated.
struct UiBox {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    // Corners, size and centre, in the box's own units.
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // True when p lies inside: left and bottom edges included, right and top excluded; never for an empty
    // box.
    bool contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    // True when the box has no area.
    bool empty() const { return !(width > 0 && height > 0); }
    // The common part of two boxes (empty, at a's corner, when they do not overlap).
    static UiBox intersect(const UiBox& a, const UiBox& b);
    bool operator==(const UiBox&) const = default;
};

namespace ui {
// The reference size every root canvas is laid out on unless it sets its own: 1920x1080 canvas units.
inline constexpr Vector2 kReferenceSize{1920, 1080};
// Sets the real screen size in pixels (both at least 1; other values are refused with an error line).
// Default 1920x1080. Belongs to the current engine.
void set_screen_size(int width, int height);
// The real screen size in pixels.
Vector2 screen_size();
}  // namespace ui

// --- 2. Canvas ---------------------------------------------------------------------------------------------

// The root of a UI tree. A root canvas (no canvas above it) covers the screen; a canvas under another
// canvas is laid out like any other element.
class Canvas : public Component {
  public:
    // Making or dropping a canvas tells the pointer's hit test to look for canvases again.
    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Reference size in canvas units (default 1920x1080); non-positive or non-finite sizes are refused.
    void set_reference_size(Vector2 size);
    Vector2 reference_size() const { return reference_size_; }
    // Draw order among root canvases: higher on top. Any int.
    void set_sort_order(int order) { sort_order_ = order; }
    int sort_order() const { return sort_order_; }
    // Screen pixels per canvas unit: min(screen width / reference width, screen height / reference height).
    float scale() const;
    // The canvas's size in canvas units: the screen size divided by scale(); at least the reference size.
    Vector2 size() const;

  private:
    Vector2 reference_size_ = ui::kReferenceSize;
    int sort_order_ = 0;
};

// --- 3. UiRect ---------------------------------------------------------------------------------------------

// An element's rectangle inside its parent's rectangle.
//
// Layout, all in canvas units: the anchors are fractions (0..1) of the parent's rectangle. Let lo and hi be
// the parent points at anchor_min and anchor_max. The element's size is (hi - lo) + size(), so with equal
// anchors size() is simply the size, and with anchors (0,0)-(1,1) it is what is added to the parent's size
// (negative values leave margins). The pivot (a fraction of the element's own size) sits at
// lo + (hi - lo) * pivot + position(). Sizes that come out negative count as 0.
//
// A new UiRect covers its parent (anchors 0,0 to 1,1, size 0), as an object without a UiRect does; a root
// canvas's rectangle is always the whole canvas.
// An element under no canvas is laid out on a virtual root canvas of the reference size.
class UiRect : public Component {
    ENGINE_METHODS(UiRect, Component)
  public:
    // Fractions of the parent's rectangle, each held in 0..1 (NaN becomes 0).
    void set_anchor_min(Vector2 a);
    void set_anchor_max(Vector2 a);
    // Both anchors at one point of the parent (0,0 bottom-left, 0.5,0.5 centre, 1,1 top-right).
    void set_anchor(Vector2 a) {
        set_anchor_min(a);
        set_anchor_max(a);
    }
    Vector2 anchor_min() const { return anchor_min_; }
    Vector2 anchor_max() const { return anchor_max_; }
    // Fraction of the own size that `position` places (default 0.5,0.5); non-finite components become 0.
    void set_pivot(Vector2 p);
    Vector2 pivot() const { return pivot_; }
    // Offset of the pivot from its anchor point, canvas units; non-finite components become 0.
    void set_position(Vector2 p);
    Vector2 position() const { return position_; }
    // Size, or growth beyond the anchor span, canvas units; non-finite components become 0.
    void set_size(Vector2 s);
    Vector2 size() const { return size_; }

    // Shorthands. Bottom-left corner and size in parent units, anchored at the parent's bottom-left:
    // on a root canvas these are 1920x1080 reference coordinates.
    void set_frame(Vector2 bottom_left, Vector2 size);
    // Centre and size, anchored at `anchor` of the parent (default: its centre), pivot at the centre;
    // `center` is the offset from that anchor point.
    void set_centered(Vector2 center, Vector2 size, Vector2 anchor = {0.5f, 0.5f});
    // Covers the parent's rectangle, inset by `margin` canvas units on every side.
    void fill_parent(float margin = 0);

    // The rectangle in canvas units of its root canvas (origin at the canvas's bottom-left).
    UiBox rect() const;
    // The rectangle in screen pixels (origin bottom-left); width and height are its pixel size.
    UiBox screen_rect() const;
    // The pivot's screen point, pixels.
    Vector2 screen_position() const;
    // Moves the element so its pivot lands on `pixels` (changes position(); anchors and size stay).
    // Non-finite components are refused with an error line.
    void set_screen_position(Vector2 pixels);
    // True when the screen point (pixels) lies in screen_rect(); ignores clipping and activity.
    bool contains_screen_point(Vector2 pixels) const { return screen_rect().contains(pixels); }
    // Screen pixels per canvas unit for this element (its root canvas's scale).
    float scale() const;
    // The root canvas above (or on) this object, or nullptr.
    Canvas* canvas() const;

    // Whether the element takes pointer hits and blocks those below it (default true). Only elements with
    // an Image, a Panel with a background or a PointerHandler take hits at all; a Text never does.
    void set_hit_target(bool on) { hit_target_ = on; }
    bool hit_target() const { return hit_target_; }

    // Bindable: switch this element's object on or off.
    void show();
    void hide();

  private:
    // A new element covers its parent, like an object without a UiRect.
    Vector2 anchor_min_{0, 0};
    Vector2 anchor_max_{1, 1};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 position_;
    Vector2 size_;
    bool hit_target_ = true;
};

// --- 4. Listeners ------------------------------------------------------------------------------------------

// An Event whose every callback runs inside the engine's exception boundary: a callback that throws ends
// only itself, with one console error line, and the next one still runs. Same snapshot rules as Event.
template <class... Args>
class GuardedEvent {
  public:
    using Id = typename Event<Args...>::Id;  // 0 is never returned for a real callback
    // `what` names the callbacks in error lines (a string literal); `owner` is named with it, or nullptr.
    explicit GuardedEvent(const char* what, const Component* owner = nullptr) : what_(what), owner_(owner) {}
    GuardedEvent(const GuardedEvent&) = delete;
    GuardedEvent& operator=(const GuardedEvent&) = delete;

    // Adds a callback; an empty function is ignored and returns 0.
    Id subscribe(std::function<void(Args...)> callback) {
        if (!callback) return 0;
        return event_.subscribe([what = what_, owner = owner_, f = std::move(callback)](Args... args) {
            Engine::guarded(what, owner, [&] { f(args...); });
        });
    }
    // Removes one callback; unknown ids are ignored.
    void unsubscribe(Id id) { event_.unsubscribe(id); }
    void clear() { event_.clear(); }
    std::size_t size() const { return event_.size(); }
    bool empty() const { return event_.empty(); }
    // Calls every callback, each guarded.
    void invoke(Args... args) const { event_.invoke(args...); }

  private:
    Event<Args...> event_;
    const char* what_;
    const Component* owner_;
};

// A call bound in a scene: a method of the target's table of named methods (methods.h), with a fixed
// argument. A missing target or method, or a wrong argument kind, ends the call with one error line.
struct BoundCall {
    Ref<Component> target;
    std::string method;
    MethodArg argument;
    // Slider and toggle only: pass the new value (float or bool) instead of `argument`.
    bool pass_value = false;
};

namespace detail {
// Runs one bound call inside the exception boundary; `source` names the widget when the target is absent.
void run_bound_call(const BoundCall& call, const Component& source, const MethodArg& argument);
}  // namespace detail

// --- 5. Pointer handlers -----------------------------------------------------------------------------------

struct PointerEvent {
    // Screen pixels, origin bottom-left; for deliveries made on an object, the element's centre.
    Vector2 position;
    // Which pointer (0 for the mouse or the first touch).
    int pointer = 0;
    // Pointer up only: the pointer is over the element that took the down (always true on an object).
    bool inside = true;
};

// The small base of components that take pointer events. The events go to every enabled handler on the
// nearest object, from the element hit upwards, that has one; a pointer's up goes to the object that took
// its down, wherever the pointer is then. Handlers that are not active and enabled get nothing.
class PointerHandler : public Component {
  public:
    // A pointer went down on this handler's element (or straight on its object); runs guarded.
    virtual void on_pointer_down(const PointerEvent& /*event*/) {}
    // The pointer that went down here came up; runs guarded.
    virtual void on_pointer_up(const PointerEvent& /*event*/) {}
};

// --- 6. Widgets --------------------------------------------------------------------------------------------

// A plain container, optionally filled with a background colour (only then does it draw and take hits).
class Panel : public Component {
  public:
    // Sets the background colour; a panel with one draws and blocks the pointer.
    void set_background(Color c) { background_ = c; }
    // Removes the background: the panel is only a container.
    void clear_background() { background_.reset(); }
    const std::optional<Color>& background() const { return background_; }

  private:
    std::optional<Color> background_;
};

// Where a text sits inside its rectangle.
enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A line or block of text.
class Text : public Component {
    ENGINE_METHODS(Text, Component)
  public:
    Text() = default;
    explicit Text(std::string text) : text_(std::move(text)) {}
    // The current text, UTF-8.
    const std::string& text() const { return text_; }
    // Bindable as "set_text" (a text argument).
    void set_text(std::string_view text) { text_ = text; }
    // Adds to the end of the current text.
    void append(std::string_view more) { text_ += more; }
    // Bindable as "clear".
    void clear() { text_.clear(); }
    // Font size in canvas units, held in 1..1000; NaN is ignored. Default 36.
    void set_font_size(float size);
    float font_size() const { return font_size_; }
    // Colour, channels nominally 0..1 (the window clamps).
    void set_color(Color c) { color_ = c; }
    Color color() const { return color_; }
    // Placement of the text inside the element's rectangle (default centred).
    void set_alignment(TextAlign a) { alignment_ = a; }
    TextAlign alignment() const { return alignment_; }

  private:
    std::string text_;
    float font_size_ = 36;
    Color color_ = Color::white();
    TextAlign alignment_ = TextAlign::Center;
};

// How an image is cut by its fill amount.
enum class ImageFill {
    None,        // drawn whole; fill_amount is kept but not used
    Horizontal,  // the left fill_amount of its width
    Radial,      // a clockwise sweep from the top covering fill_amount of a full turn
};

// A picture named by its sprite (the window front end maps names to pictures), tinted by a colour.
class Image : public Component {
  public:
    Image() = default;
    explicit Image(std::string sprite) : sprite_(std::move(sprite)) {}
    // The sprite's name ("" for a plain block).
    const std::string& sprite() const { return sprite_; }
    // Any name; empty draws a plain block of the colour.
    void set_sprite(std::string name) { sprite_ = std::move(name); }
    // Tint, channels nominally 0..1 (the window clamps).
    void set_color(Color c) { color_ = c; }
    Color color() const { return color_; }
    // Held in 0..1: below 0 gives 0, above 1 gives 1, NaN gives 0. Default 1.
    void set_fill_amount(float amount);
    float fill_amount() const { return fill_amount_; }
    void set_fill(ImageFill f) { fill_ = f; }
    ImageFill fill() const { return fill_; }

  private:
    std::string sprite_;
    Color color_ = Color::white();
    float fill_amount_ = 1;
    ImageFill fill_ = ImageFill::None;
};

// A clickable button. Two kinds of listeners: calls bound in the scene (run first, in binding order) and
// callbacks added by code (run after, in the order added). A click is a pointer down and up on it.
class Button : public PointerHandler {
    ENGINE_METHODS(Button, PointerHandler)
  public:
    using ListenerId = GuardedEvent<>::Id;

    // Default true; a non-interactable button still blocks the pointer but refuses presses.
    void set_interactable(bool on) { interactable_ = on; }
    bool interactable() const { return interactable_; }
    // Enabled, interactable, not destroyed and on an object active in the hierarchy.
    bool can_press() const;
    // Runs every listener (scene-bound first, then code-added), each inside the exception boundary.
    // Returns false and runs nothing when can_press() is false. Bindable as "press".
    bool press();
    // The bool-less form for method tables.
    void click() { press(); }
    // True while a pointer that went down on it has not come up (the front end draws it pressed).
    bool held() const { return held_; }

    // Binds a method of `target`'s table with a fixed argument; kept by remove_all_listeners().
    void bind(Ref<Component> target, std::string method, MethodArg argument = {});
    const std::vector<BoundCall>& bound_calls() const { return bound_; }
    // Removes the scene-bound calls (code-added listeners stay).
    void clear_bound_calls() { bound_.clear(); }

    // Adds a code listener; returns its id (0 for an empty function, which is ignored).
    ListenerId add_listener(std::function<void()> callback) {
        return listeners_.subscribe(std::move(callback));
    }
    // Removes one code listener; unknown ids are ignored.
    void remove_listener(ListenerId id) { listeners_.unsubscribe(id); }
    // Removes every code-added listener; scene-bound calls stay.
    void remove_all_listeners() { listeners_.clear(); }
    std::size_t listener_count() const { return listeners_.size(); }

    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_up(const PointerEvent& event) override;
    void on_disable() override { held_ = false; }

  private:
    bool interactable_ = true;
    bool held_ = false;  // a pointer went down on it and has not come up
    std::vector<BoundCall> bound_;
    GuardedEvent<> listeners_{"button listener", this};
};

// A value in a range, set by code or by a pointer down on it (left edge min, right edge max).
class Slider : public PointerHandler {
    ENGINE_METHODS(Slider, PointerHandler)
  public:
    // Sets the range; NaN bounds are refused, a max below min is raised to min. Re-clamps the value.
    void set_range(float min, float max);
    float min() const { return min_; }
    float max() const { return max_; }
    // Rounds values to whole numbers from now on (re-applies to the current value).
    void set_whole_numbers(bool on);
    bool whole_numbers() const { return whole_numbers_; }
    // Sets the value, held in min..max (NaN gives min), rounded when whole_numbers(); notifies only when it
    // changed. Bindable as "set_value".
    void set_value(float v);
    // The current value, within min()..max().
    float value() const { return value_; }
    // The value as a fraction of the range (0 when the range is empty).
    float normalized_value() const;
    // Sets the value at fraction t (held in 0..1, NaN gives 0) of the range.
    void set_normalized_value(float t);
    // Default true; a non-interactable slider ignores the pointer (code may still set it).
    void set_interactable(bool on) { interactable_ = on; }
    bool interactable() const { return interactable_; }

    // Scene bindings, run first on every change: with a fixed argument, or passed the new value (float).
    void bind(Ref<Component> target, std::string method, MethodArg argument = {});
    void bind_value(Ref<Component> target, std::string method);
    const std::vector<BoundCall>& bound_calls() const { return bound_; }
    // Code listeners, run after the bindings on every change, with the new value.
    GuardedEvent<float> on_value_changed{"slider listener", this};

    void on_pointer_down(const PointerEvent& event) override;

  private:
    void apply(float v);
    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool whole_numbers_ = false;
    bool interactable_ = true;
    std::vector<BoundCall> bound_;
};

// An on/off switch, set by code or flipped by a click on it.
class Toggle : public PointerHandler {
    ENGINE_METHODS(Toggle, PointerHandler)
  public:
    // The current state (default off).
    bool is_on() const { return is_on_; }
    // Sets the state; notifies only when it changed. Bindable as "set_is_on".
    void set_is_on(bool on);
    // A player's flip: refused (false) unless enabled, interactable and active in the hierarchy.
    bool press();
    // True while a pointer that went down on it has not come up.
    bool held() const { return held_; }
    // Default true; a non-interactable toggle refuses the player's flips (code may still set it).
    void set_interactable(bool on) { interactable_ = on; }
    bool interactable() const { return interactable_; }

    // Scene bindings, run first on every change: with a fixed argument, or passed the new state (bool).
    void bind(Ref<Component> target, std::string method, MethodArg argument = {});
    void bind_value(Ref<Component> target, std::string method);
    const std::vector<BoundCall>& bound_calls() const { return bound_; }
    // Code listeners, run after the bindings on every change, with the new state.
    GuardedEvent<bool> on_value_changed{"toggle listener", this};

    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_up(const PointerEvent& event) override;
    void on_disable() override { held_ = false; }

  private:
    bool is_on_ = false;
    bool interactable_ = true;
    bool held_ = false;
    std::vector<BoundCall> bound_;
};

// A viewport onto a larger content rectangle. Its descendants are clipped to its rectangle (drawing, hits
// and the visible lists). The scroll view owns the content's anchors, pivot and position: the content is
// pinned by its top-left corner to the top-left of the content's parent, shifted by the scroll position.
class ScrollView : public Component {
  public:
    // The content element (usually a child of the scroll view); re-applies the scroll position.
    void set_content(Ref<UiRect> content);
    // The content element, or empty.
    Ref<UiRect> content() const { return content_; }
    // Axes that dragging moves (default vertical only); set_normalized_position sets both regardless.
    void set_axes(bool horizontal, bool vertical);
    bool horizontal() const { return horizontal_; }
    bool vertical() const { return vertical_; }
    // Scroll position, each axis in 0..1 (NaN gives 0): x 0 left .. 1 right, y 1 top .. 0 bottom.
    // Default (0, 1): the content's top-left corner in view. Moves the content at once.
    void set_normalized_position(Vector2 p);
    Vector2 normalized_position() const { return normalized_; }
    // Drags the content by a screen distance in pixels (content follows the pointer); clamped at the ends.
    void scroll_by_pixels(Vector2 delta);
    // Re-applies the scroll position after the content's size changed.
    void refresh();

  private:
    Vector2 overflow() const;  // canvas units by which the content exceeds the viewport, never negative
    Ref<UiRect> content_;
    Vector2 normalized_{0, 1};
    bool horizontal_ = false;
    bool vertical_ = true;
};

// --- 7-9. Free functions -----------------------------------------------------------------------------------

namespace ui {

// --- 7. Input: each returns true when some handler got the event (or the press ran).

// A pointer goes down at a screen point (pixels): delivered to the top-most hit element's handlers, which
// capture that pointer. A pointer already down is released first (up with inside false).
bool pointer_down(Vector2 screen_point, int pointer = 0);
// The pointer comes up: delivered to the object that captured it; `inside` tells whether it is still over
// it. False when that pointer took no down (or its object is gone).
bool pointer_up(Vector2 screen_point, int pointer = 0);
// Down and up at the same point.
bool click(Vector2 screen_point, int pointer = 0);
// Presses the button that the top-most hit element at the point belongs to; false when that is no button
// or the press is refused. Covered buttons are not reached.
bool press_button_at(Vector2 screen_point);
// Pointer down or up straight on an object's handlers (the on-screen controls the autopilot holds); the
// object must be active in the hierarchy. No hit test, no capture.
bool pointer_down(SceneObject& object, int pointer = 0);
bool pointer_up(SceneObject& object, int pointer = 0);
// Scrolls the scroll view under the point by a screen distance (pixels); false when there is none.
bool scroll_at(Vector2 screen_point, Vector2 delta);

// --- 8. Queries, each a fresh walk of the live UI (results are valid until the UI changes).

// The top-most element at the screen point that takes hits, or nullptr.
SceneObject* hit_test(Vector2 screen_point);

struct ButtonInfo {
    Ref<Button> button;
    std::string name;   // the button object's name
    std::string label;  // the first Text on the button or its active children ("" when none)
    UiBox rect;         // screen pixels, clipped to any scroll view around it
    bool reachable;     // a press at the rectangle's centre reaches this button (nothing covers it)
};
// Every button that can be pressed and shows on screen (not clipped away), in draw order.
std::vector<ButtonInfo> visible_buttons();
// The label of a button: its own Text, else the first Text below it (depth first, active objects only);
// "" when none.
std::string label_of(const Button& button);

struct TextInfo {
    Ref<Text> text_component;
    std::string text;
    UiBox rect;  // screen pixels, clipped
};
// Every enabled, non-empty Text that shows on screen, in draw order.
std::vector<TextInfo> visible_texts();

struct ControlInfo {
    Ref<SceneObject> object;  // the element carrying the live pointer handlers
    UiBox rect;               // screen pixels, clipped to the screen and any scroll view around it
    bool reachable;           // a pointer down at the rectangle's centre reaches this element's handlers
};
// Every element with a live pointer handler (buttons, sliders, toggles and any hold button, stick or pad)
// that shows on screen, in draw order: all a player can put a finger on, in one walk of the UI.
std::vector<ControlInfo> visible_controls();
struct ScreenItems {
    std::vector<ControlInfo> controls;
    std::vector<TextInfo> texts;
};
// visible_controls() and visible_texts() from one walk of the UI, for readers that want both each time.
ScreenItems screen_items();
// True when some visible text contains `fragment`.
bool is_text_visible(std::string_view fragment);

struct DrawItem {
    enum class Kind { Panel, Image, Text };
    Kind kind;
    Ref<SceneObject> object;
    UiBox rect;                 // screen pixels, unclipped
    std::optional<UiBox> clip;  // screen pixels to clip to (a scroll view around it), if any
    Color color;                // panel background, image tint or text colour
    std::string sprite;         // images
    ImageFill fill = ImageFill::None;
    float fill_amount = 1;  // images, 0..1
    std::string text;       // texts
    float font_size = 0;    // texts, pixels
    TextAlign alignment = TextAlign::Center;
    bool dimmed = false;   // on a button, slider or toggle that is not interactable
    bool pressed = false;  // on a button or toggle that a pointer holds down
};
// Everything to draw this moment, back to front.
std::vector<DrawItem> draw_list();

// --- 9. Building helpers for scene builders and tests.

// A new root object with a Canvas (and the given sort order).
Canvas& create_canvas(std::string name, int sort_order = 0);
// A new object with a UiRect under `parent` (which keeps it in the parent's scene).
UiRect& create_element(std::string name, SceneObject& parent);
// The object's UiRect, added when it has none.
UiRect& rect_of(SceneObject& object);

}  // namespace ui

// The engine-owned state of the UI: the screen size and which object each pointer went down on.
// Reached through the ui:: functions; game code never needs it.
class UiService : public FrameService {
  public:
    std::map<int, Ref<SceneObject>> captures;  // pointer id -> object that took its down
};

}  // namespace engine
