// The UI toolkit. Every query walks the live UI tree afresh (collect() below) rather than caching a layout,
// so there is no stale state to invalidate when game code switches panels or moves elements.
#include "engine/ui/ui.h"

#include "engine/platform/app.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

UiService& state() {
    return Engine::current().service<UiService>();
}

// NaN and infinities become 0, so one bad coordinate does not spread through layout() into the
// boxes of all the children.
float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
float unit_or_zero(float v) {
    // NaN needs its own test because std::clamp would hand it back unchanged; infinities clamp to
    // 0 or 1.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Scale that fits `reference` on the current screen.
float fit_scale(Vector2 reference) {
    Vector2 screen = ui::screen_size();
    // The smaller ratio wins, so the whole reference area fits and the other axis gets spare room.
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

UiBox to_pixels(const UiBox& b, float scale) {
    return {b.x * scale, b.y * scale, b.width * scale, b.height * scale};
}

bool has_canvas_above(const SceneObject& o) {
    // The search starts at the parent, so a Canvas on the object itself does not count.
    for (Transform* t = o.transform().parent(); t; t = t->parent())
        if (t->object().get_component<Canvas>()) return true;
    return false;
}

Canvas* root_canvas(const SceneObject& o) {
    Canvas* found = o.get_component<Canvas>();
    // Each canvas met on the way up replaces the last, so the topmost one wins; the result is null
    // when there is none.
    for (Transform* t = o.transform().parent(); t; t = t->parent())
        if (Canvas* c = t->object().get_component<Canvas>()) found = c;
    return found;
}

bool is_root_canvas(const SceneObject& o) {
    return o.get_component<Canvas>() && !has_canvas_above(o);
}

// The box an element under no canvas is laid out in.
UiBox virtual_canvas_box() {
    float s = fit_scale(ui::kReferenceSize);
    Vector2 screen = ui::screen_size();
    return {0, 0, screen.x / s, screen.y / s};
}

// The anchors pick an area of the parent, size() is added to that area's extent, and position()
// moves the pivot away from the matching point in the area. On one axis, with a parent of 0..200,
// both anchors 0.5, size 50, pivot 1 and position 10, the pivot point is 110 and the box covers
// 60..110.
UiBox layout(const UiRect& r, const UiBox& p) {
    const Vector2 lo{p.x + p.width * r.anchor_min().x, p.y + p.height * r.anchor_min().y};
    const Vector2 hi{p.x + p.width * r.anchor_max().x, p.y + p.height * r.anchor_max().y};
    const Vector2 span = hi - lo;
    // A negative size is legal and shrinks a stretched box; the floor at 0 keeps it from turning
    // inside out when it shrinks by more than the span.
    const Vector2 size{std::max(0.0f, span.x + r.size().x), std::max(0.0f, span.y + r.size().y)};
    const Vector2 pivot_point{lo.x + span.x * r.pivot().x + r.position().x,
                              lo.y + span.y * r.pivot().y + r.position().y};
    return {pivot_point.x - size.x * r.pivot().x, pivot_point.y - size.y * r.pivot().y, size.x, size.y};
}

// An object's box in canvas units, walking up to its root canvas.
UiBox box_of(const SceneObject& o) {
    // The recursion ends at a root canvas, whose own UiRect is ignored. A nested canvas is laid
    // out like any other element.
    if (is_root_canvas(o)) {
        Vector2 s = o.get_component<Canvas>()->size();
        return {0, 0, s.x, s.y};
    }
    Transform* parent = o.transform().parent();
    UiBox parent_box = parent ? box_of(parent->object()) : virtual_canvas_box();
    if (const UiRect* r = o.get_component<UiRect>()) return layout(*r, parent_box);
    // An object without a UiRect passes its parent's box through. visit() follows the same rule,
    // and the two must agree or hit tests and rect() would give different boxes.
    return parent_box;
}

float scale_of(const SceneObject& o) {
    if (Canvas* c = root_canvas(o)) return c->scale();
    return fit_scale(ui::kReferenceSize);
}

bool live_handler(const Component& c) {
    return !c.destroyed() && c.is_active_and_enabled() && dynamic_cast<const PointerHandler*>(&c);
}

// Takes pointer hits: an Image, a Panel with a background or a PointerHandler, unless switched off.
bool takes_hits(const SceneObject& o) {
    // Switching the hit target off beats everything else on the object, even a pointer handler.
    // Children are judged separately and can still be hit.
    if (const UiRect* r = o.get_component<UiRect>(); r && !r->hit_target()) return false;
    for (const auto& c : o.components()) {
        // enabled() is enough here because the nodes being tested come from collect(), which has
        // already left out inactive objects.
        if (c->destroyed() || !c->enabled()) continue;
        if (dynamic_cast<const Image*>(c.get()) || dynamic_cast<const PointerHandler*>(c.get())) return true;
        if (auto* p = dynamic_cast<const Panel*>(c.get()); p && p->background()) return true;
    }
    return false;
}

// The nearest object from `o` upwards that has a live pointer handler.
SceneObject* handler_object(SceneObject* o) {
    // Walking up lets an Image placed inside a button pass its hit on to the button.
    for (; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        for (const auto& c : o->components())
            if (live_handler(*c)) return o;
    return nullptr;
}

// One element of the walk, in draw order.
struct Node {
    SceneObject* object;
    UiBox box;  // canvas units
    float scale;
    std::optional<UiBox> clip;  // pixels

    UiBox pixels() const { return to_pixels(box, scale); }
    // Cut by the enclosing scroll views but not by the screen edges; controls_in() does that cut
    // itself.
    UiBox visible() const { return clip ? UiBox::intersect(pixels(), *clip) : pixels(); }
};

// Parents are added before their children and siblings in child order, so a later node is drawn
// over an earlier one. hit_in() relies on this when it reads the list backwards.
void visit(SceneObject& o, const UiBox& box, float scale, const std::optional<UiBox>& clip,
           std::vector<Node>& out) {
    out.push_back({&o, box, scale, clip});
    std::optional<UiBox> child_clip = clip;
    if (const ScrollView* sv = o.get_component<ScrollView>(); sv && sv->is_active_and_enabled()) {
        UiBox px = to_pixels(box, scale);
        // Nested scroll views clip to their common area. If they do not overlap, intersect() gives
        // a box of zero size, so the children count as invisible rather than unclipped.
        child_clip = clip ? UiBox::intersect(*clip, px) : px;
    }
    for (Transform* t : o.transform().children()) {
        SceneObject& child = t->object();
        // Skipping the child here drops its whole subtree.
        if (child.destroyed() || !child.active_in_hierarchy()) continue;
        const UiRect* r = child.get_component<UiRect>();
        visit(child, r ? layout(*r, box) : box, scale, child_clip, out);
    }
}

// Bumped whenever a canvas is made or dropped, so the list of canvases is searched for again only then.
uint64_t g_canvas_generation = 0;

// An engine's canvases, in the order its objects are kept, as of the last search.
class CanvasList final : public FrameService {
  public:
    std::vector<Canvas*> active() {
        if (generation_ != g_canvas_generation) {
            all_.clear();
            Engine::current().for_each_object([&](SceneObject& o) {
                for (Canvas* c : o.get_components<Canvas>()) all_.emplace_back(*c);
            });
            generation_ = g_canvas_generation;
        }
        std::vector<Canvas*> out;
        // Activity is tested on each call because switching an object on or off does not change
        // the generation. The weak references let a canvas that has gone since the search drop
        // out.
        for (const Ref<Canvas>& ref : all_)
            if (Canvas* c = ref.get(); c && c->object().active_in_hierarchy()) out.push_back(c);
        return out;
    }

  private:
    // Starts at a value the counter does not begin with, so the first call to active() performs a
    // search.
    uint64_t generation_ = ~uint64_t{0};
    std::vector<Ref<Canvas>> all_;
};

std::vector<Node> collect() {
    std::vector<Canvas*> roots;
    // A nested canvas is left out because its root's walk reaches it, so its sort order has no
    // effect. This holds even when the canvas above is disabled, so disabling a root hides
    // everything beneath it.
    for (Canvas* c : Engine::current().service<CanvasList>().active())
        if (!c->destroyed() && c->is_active_and_enabled() && !c->object().destroyed() &&
            !has_canvas_above(c->object()))
            roots.push_back(c);
    // The sort must be stable: canvases with equal sort order keep their object order, so which
    // one is on top does not flicker between calls.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sort_order() < b->sort_order(); });
    std::vector<Node> out;
    for (Canvas* c : roots) {
        Vector2 size = c->size();
        visit(c->object(), {0, 0, size.x, size.y}, c->scale(), std::nullopt, out);
    }
    return out;
}

// Searches from the topmost node down and returns the object that was hit, not its handler. A
// plain Image or a Panel with a background therefore blocks a button lying under it.
SceneObject* hit_in(const std::vector<Node>& nodes, Vector2 point) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->visible().contains(point) && takes_hits(*it->object)) return it->object;
    return nullptr;
}

enum class Phase { Down, Up };

// Delivers to every live handler on `target`; true when at least one got it.
bool deliver(SceneObject& target, const PointerEvent& event, Phase phase) {
    // The handlers are gathered as references first, since a handler may add or destroy components
    // while it runs and that would upset a loop over the live list.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target.components())
        if (live_handler(*c)) handlers.emplace_back(c.get());
    bool any = false;
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        if (!c || !live_handler(*c)) continue;  // an earlier handler may have switched it off
        auto* h = dynamic_cast<PointerHandler*>(c);
        // Set before the call: what counts is that a live handler was reached, not how its code
        // ended.
        any = true;
        if (phase == Phase::Down)
            Engine::guarded("on_pointer_down", h, [&] { h->on_pointer_down(event); });
        else
            Engine::guarded("on_pointer_up", h, [&] { h->on_pointer_up(event); });
    }
    return any;
}

// Runs the calls in the order they were bound. Calls made with bind_value() receive `value`; the
// rest receive the argument stored when they were bound.
void notify(const std::vector<BoundCall>& bound, const Component& source, const MethodArg& value) {
    const std::vector<BoundCall> snapshot = bound;  // a call may bind or unbind others
    for (const BoundCall& call : snapshot)
        detail::run_bound_call(call, source, call.pass_value ? value : call.argument);
}

// An object with none of these widgets counts as interactable, so plain images and panels are not
// dimmed in the draw list.
bool interactable_widget(const SceneObject& o) {
    if (auto* b = o.get_component<Button>(); b && !b->interactable()) return false;
    if (auto* s = o.get_component<Slider>(); s && !s->interactable()) return false;
    if (auto* t = o.get_component<Toggle>(); t && !t->interactable()) return false;
    return true;
}

bool held_widget(const SceneObject& o) {
    if (auto* b = o.get_component<Button>(); b && b->held()) return true;
    if (auto* t = o.get_component<Toggle>(); t && t->held()) return true;
    return false;
}

}  // namespace

// --- Boxes and the screen ----------------------------------------------------------------------------------

UiBox UiBox::intersect(const UiBox& a, const UiBox& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Boxes that merely touch count as empty: 0..10 and 10..20 give zero width, while 0..10 and
    // 5..20 give 5..10.
    if (!(x1 > x0 && y1 > y0)) return {a.x, a.y, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace ui {
// The screen belongs to the application service, so the UI and camera projection always agree.
void set_screen_size(int width, int height) {
    application().set_screen_size(width, height);
}

Vector2 screen_size() {
    const Application& app = application();
    return {static_cast<float>(app.screen_width()), static_cast<float>(app.screen_height())};
}
}  // namespace ui

// --- Canvas ------------------------------------------------------------------------------------------------

Canvas::Canvas() {
    ++g_canvas_generation;
}

Canvas::~Canvas() {
    ++g_canvas_generation;
}

void Canvas::set_reference_size(Vector2 size) {
    // fit_scale() divides by this size, so a zero would give an infinite or NaN scale. A refused
    // call keeps the previous size.
    if (!(std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0 && size.y > 0)) {
        console::error("Canvas::set_reference_size on \"" + object().name() +
                       "\" refused: the size must be finite and positive");
        return;
    }
    reference_size_ = size;
}

float Canvas::scale() const {
    return fit_scale(reference_size_);
}

Vector2 Canvas::size() const {
    // One axis matches the reference and the other is at least as large. A reference of 800x600 on
    // a 1600x900 screen has scale 1.5 and a size of about 1067x600.
    return ui::screen_size() / scale();
}

// --- UiRect ------------------------------------------------------------------------------------------------

ENGINE_METHOD_TABLE(UiRect) {
    // Bound calls look methods up by these strings, so renaming an entry breaks the bindings that
    // use it.
    t.method("show", &UiRect::show);
    t.method("hide", &UiRect::hide);
}

void UiRect::set_anchor_min(Vector2 a) {
    anchor_min_ = {unit_or_zero(a.x), unit_or_zero(a.y)};
}
void UiRect::set_anchor_max(Vector2 a) {
    anchor_max_ = {unit_or_zero(a.x), unit_or_zero(a.y)};
}
void UiRect::set_pivot(Vector2 p) {
    // Unlike the anchors, the pivot is not held in 0..1 and may lie outside the element's box.
    pivot_ = {finite_or_zero(p.x), finite_or_zero(p.y)};
}
void UiRect::set_position(Vector2 p) {
    position_ = {finite_or_zero(p.x), finite_or_zero(p.y)};
}
void UiRect::set_size(Vector2 s) {
    size_ = {finite_or_zero(s.x), finite_or_zero(s.y)};
}

// With anchor and pivot both at the parent's lower left, the position is simply the corner of the
// box in the parent's units.
void UiRect::set_frame(Vector2 bottom_left, Vector2 size) {
    set_anchor({0, 0});
    set_pivot({0, 0});
    set_position(bottom_left);
    set_size(size);
}

// The center is measured from the anchor point, not from the parent's corner: anchor {0.5, 0.5}
// with center {0, 0} sits in the middle of the parent.
void UiRect::set_centered(Vector2 center, Vector2 size, Vector2 anchor) {
    set_anchor(anchor);
    set_pivot({0.5f, 0.5f});
    set_position(center);
    set_size(size);
}

void UiRect::fill_parent(float margin) {
    margin = finite_or_zero(margin);
    set_anchor_min({0, 0});
    set_anchor_max({1, 1});
    set_pivot({0.5f, 0.5f});
    set_position({0, 0});
    // The size is added to the full parent span, so a margin of 10 in a parent 800 wide gives -20
    // and a box from 10 to 790. A negative margin reaches beyond the parent.
    set_size({-2 * margin, -2 * margin});
}

UiBox UiRect::rect() const {
    // Each call climbs to the root canvas again, so the result follows changes at once but costs
    // more in deep trees.
    return box_of(object());
}
UiBox UiRect::screen_rect() const {
    return to_pixels(rect(), scale());
}
float UiRect::scale() const {
    return scale_of(object());
}
Canvas* UiRect::canvas() const {
    return root_canvas(object());
}

Vector2 UiRect::screen_position() const {
    UiBox r = rect();
    return Vector2{r.x + r.width * pivot_.x, r.y + r.height * pivot_.y} * scale();
}

void UiRect::set_screen_position(Vector2 pixels) {
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
        console::error("UiRect::set_screen_position on \"" + object().name() +
                       "\" refused: not a finite point");
        return;
    }
    Transform* parent = object().transform().parent();
    const UiBox p = parent ? box_of(parent->object()) : virtual_canvas_box();
    const Vector2 lo{p.x + p.width * anchor_min_.x, p.y + p.height * anchor_min_.y};
    const Vector2 hi{p.x + p.width * anchor_max_.x, p.y + p.height * anchor_max_.y};
    // This is the point from which layout() measures the position, so the two formulas must change
    // together.
    const Vector2 anchor_point{lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
    // Solves layout() for the position, in canvas units: pixel 300 at scale 1.5 is 200, and with
    // the anchor point at 50 the position becomes 150.
    set_position(pixels / scale() - anchor_point);
}

void UiRect::show() {
    object().set_active(true);
}
void UiRect::hide() {
    // This switches off the whole object, so its children leave drawing and hit testing along with
    // it.
    object().set_active(false);
}

// --- Bound calls -------------------------------------------------------------------------------------------

void detail::run_bound_call(const BoundCall& call, const Component& source, const MethodArg& argument) {
    Component* target = call.target.get();
    const std::string what = "bound call \"" + call.method + "\"";
    // The call is reported against the target, or against the component that fired it when the
    // target is gone.
    Engine::guarded(what.c_str(), target ? target : &source, [&] {
        // A lost target and an unknown method are thrown inside the guard, so they take the same
        // path as an exception from the called method.
        if (!target) throw MissingReference("the target of the bound call \"" + call.method + "\" is absent");
        const MethodEntry* m = target->methods().find(call.method);
        if (!m) {
            // typeid on a reference to a polymorphic object gives its real class, so the message
            // names the derived component.
            const Component& t = *target;
            throw std::invalid_argument("no method \"" + call.method + "\" in the table of " +
                                        type_name(typeid(t)));
        }
        m->call(*target, argument);
    });
}

// --- Text and Image ----------------------------------------------------------------------------------------

ENGINE_METHOD_TABLE(Text) {
    t.method("set_text", &Text::set_text);
    t.method("clear", &Text::clear);
}

void Text::set_font_size(float size) {
    // NaN keeps the old size, because std::clamp would let it through.
    if (std::isnan(size)) return;
    font_size_ = std::clamp(size, 1.0f, 1000.0f);
}

void Image::set_fill_amount(float amount) {
    fill_amount_ = unit_or_zero(amount);
}

// --- Button ------------------------------------------------------------------------------------------------

ENGINE_METHOD_TABLE(Button) {
    t.method("press", &Button::click);
}

bool Button::can_press() const {
    return !destroyed() && is_active_and_enabled() && interactable_;
}

bool Button::press() {
    if (!can_press()) return false;
    // Bound calls run before the listeners added in code. The return value says that the press was
    // accepted, even if nothing was bound.
    notify(bound_, *this, {});
    listeners_.invoke();
    return true;
}

void Button::bind(Ref<Component> target, std::string method, MethodArg argument) {
    bound_.push_back({target, std::move(method), std::move(argument), false});
}

void Button::on_pointer_down(const PointerEvent&) {
    held_ = can_press();
}

void Button::on_pointer_up(const PointerEvent& event) {
    // The hold is cleared before press() runs, so listeners already see the button as released,
    // and a release outside clears it too.
    const bool was_held = std::exchange(held_, false);
    // Releasing outside cancels the press. press() checks can_press() again, so a button switched
    // off between down and up does not fire.
    if (was_held && event.inside) press();
}

// --- Slider ------------------------------------------------------------------------------------------------

ENGINE_METHOD_TABLE(Slider) {
    t.method("set_value", &Slider::set_value);
}

void Slider::set_range(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max)) {
        console::error("Slider::set_range refused: the bounds must be finite");
        return;
    }
    min_ = min;
    // A reversed range collapses to its lower argument: set_range(5, 2) gives 5..5.
    max_ = std::max(min, max);
    // Brings the current value into the new range, which notifies the bindings if the value moves.
    apply(value_);
}

void Slider::set_whole_numbers(bool on) {
    whole_numbers_ = on;
    // Turning this on may round the current value and notify; turning it off does not bring the
    // lost fraction back.
    apply(value_);
}

void Slider::set_value(float v) {
    apply(v);
}

float Slider::normalized_value() const {
    // An empty range reads as 0 rather than dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::set_normalized_value(float t) {
    // In the range 10..20, t = 0.25 gives 12.5, which apply() rounds to 13 when whole numbers are
    // on.
    apply(min_ + (max_ - min_) * unit_or_zero(t));
}

void Slider::apply(float v) {
    if (std::isnan(v)) v = min_;
    if (whole_numbers_) v = std::round(v);
    // Clamping comes last because rounding can leave the range: in 0..2.5 the value 2.5 rounds to
    // 3 and is brought back to 2.5.
    v = std::clamp(v, min_, max_);
    // An unchanged value notifies nobody, which also ends the loop when two sliders are bound to
    // each other and settle on the same value.
    if (v == value_) return;
    // Stored before anyone is told, so callbacks that read the slider see the new value.
    value_ = v;
    notify(bound_, *this, MethodArg(value_));
    on_value_changed.invoke(value_);
}

void Slider::bind(Ref<Component> target, std::string method, MethodArg argument) {
    bound_.push_back({target, std::move(method), std::move(argument), false});
}

void Slider::bind_value(Ref<Component> target, std::string method) {
    // The stored argument stays empty because the flag makes notify() send the current value
    // instead.
    bound_.push_back({target, std::move(method), {}, true});
}

void Slider::on_pointer_down(const PointerEvent& event) {
    if (destroyed() || !is_active_and_enabled() || !interactable_) return;
    // The event position is in pixels, so the box is converted to match. A slider covering
    // 100..300 px and pressed at 150 goes to 0.25.
    const UiBox r = to_pixels(box_of(object()), scale_of(object()));
    if (r.width > 0) set_normalized_value((event.position.x - r.x) / r.width);
}

// --- Toggle ------------------------------------------------------------------------------------------------

ENGINE_METHOD_TABLE(Toggle) {
    t.method("set_is_on", &Toggle::set_is_on);
}

void Toggle::set_is_on(bool on) {
    // Setting the same state again is silent, so bindings hear about real changes and two toggles
    // bound to each other do not loop.
    if (on == is_on_) return;
    is_on_ = on;
    notify(bound_, *this, MethodArg(is_on_));
    on_value_changed.invoke(is_on_);
}

bool Toggle::press() {
    if (destroyed() || !is_active_and_enabled() || !interactable_) return false;
    // The interactable check guards player presses; game code may still call set_is_on() directly
    // on a switched-off toggle.
    set_is_on(!is_on_);
    return true;
}

void Toggle::bind(Ref<Component> target, std::string method, MethodArg argument) {
    bound_.push_back({target, std::move(method), std::move(argument), false});
}

void Toggle::bind_value(Ref<Component> target, std::string method) {
    bound_.push_back({target, std::move(method), {}, true});
}

void Toggle::on_pointer_down(const PointerEvent&) {
    held_ = !destroyed() && is_active_and_enabled() && interactable_;
}

void Toggle::on_pointer_up(const PointerEvent& event) {
    const bool was_held = std::exchange(held_, false);
    // As with a button, the state flips on release, and a release outside leaves it as it was.
    if (was_held && event.inside) press();
}

// --- ScrollView --------------------------------------------------------------------------------------------

void ScrollView::set_content(Ref<UiRect> content) {
    content_ = content;
    refresh();
}

void ScrollView::set_axes(bool horizontal, bool vertical) {
    // The axes limit scroll_by_pixels(); set_normalized_position() still moves both.
    horizontal_ = horizontal;
    vertical_ = vertical;
}

void ScrollView::set_normalized_position(Vector2 p) {
    normalized_ = {unit_or_zero(p.x), unit_or_zero(p.y)};
    refresh();
}

Vector2 ScrollView::overflow() const {
    UiRect* c = content_.get();
    if (!c) return {};
    const UiBox view = box_of(object());
    const UiBox inner = c->rect();
    // The hidden part of the content in canvas units, 0 on an axis where it fits and there is
    // nothing to scroll.
    return {std::max(0.0f, inner.width - view.width), std::max(0.0f, inner.height - view.height)};
}

void ScrollView::refresh() {
    UiRect* c = content_.get();
    if (!c) return;
    // The content's own anchors and pivot are overwritten to hang it from the top left, which the
    // position formula below assumes.
    c->set_anchor({0, 1});
    c->set_pivot({0, 1});
    // Measured after the anchors are set, since changing them can change the size of stretched
    // content.
    const Vector2 over = overflow();
    // Vertical 1 is the top and 0 the bottom. Content 500 high in a view of 200 overflows by 300,
    // so 1 gives offset 0, 0.5 gives 150 and 0 gives 300 upwards.
    c->set_position({-over.x * normalized_.x, over.y * (1 - normalized_.y)});
}

void ScrollView::scroll_by_pixels(Vector2 delta) {
    const Vector2 over = overflow();
    const float s = scale_of(object());
    Vector2 p = normalized_;
    // The delta is how far the content moves in pixels, turned into canvas units and then into a
    // share of the overflow. At scale 1.5 with an overflow of 200, 30 px is 20 units, or 0.1.
    if (horizontal_ && over.x > 0) p.x -= finite_or_zero(delta.x) / s / over.x;
    if (vertical_ && over.y > 0) p.y -= finite_or_zero(delta.y) / s / over.y;
    // Clamps at both ends, so scrolling past the edge stops there, and repositions the content.
    set_normalized_position(p);
}

// --- Free functions ----------------------------------------------------------------------------------------

namespace ui {

bool pointer_down(Vector2 screen_point, int pointer) {
    UiService& s = state();
    // A second down without an up first ends the old capture with an outside release, so the
    // previous widget lets go without being pressed.
    if (auto it = s.captures.find(pointer); it != s.captures.end()) {
        // Copied before the erase, which destroys the map entry. The entry goes before delivery
        // because handlers may call pointer functions themselves.
        Ref<SceneObject> previous = it->second;
        s.captures.erase(it);
        if (SceneObject* p = previous.get()) deliver(*p, {screen_point, pointer, false}, Phase::Up);
    }
    SceneObject* target = handler_object(hit_test(screen_point));
    if (!target) return false;
    // Captured before the event is delivered, so the matching up finds this object even if its
    // handler moves or covers it.
    s.captures[pointer] = target->ref();
    return deliver(*target, {screen_point, pointer, true}, Phase::Down);
}

bool pointer_up(Vector2 screen_point, int pointer) {
    UiService& s = state();
    auto it = s.captures.find(pointer);
    if (it == s.captures.end()) return false;
    Ref<SceneObject> captured = it->second;
    s.captures.erase(it);
    // The release goes to the object that took the down, wherever the pointer is now; if that
    // object is gone, nothing is delivered.
    SceneObject* target = captured.get();
    if (!target) return false;
    // Inside means that the point still leads to the same handler object, so a release over an
    // Image within the button counts.
    const bool inside = handler_object(hit_test(screen_point)) == target;
    return deliver(*target, {screen_point, pointer, inside}, Phase::Up);
}

bool click(Vector2 screen_point, int pointer) {
    const bool down = pointer_down(screen_point, pointer);
    // The up runs even when the down failed, so no capture is left behind.
    const bool up = pointer_up(screen_point, pointer);
    return down && up;
}

bool press_button_at(Vector2 screen_point) {
    SceneObject* target = handler_object(hit_test(screen_point));
    Button* b = target ? target->get_component<Button>() : nullptr;
    // Presses directly, without pointer events or a capture. Going through the hit test means a
    // covered button is not pressed.
    return b && b->press();
}

namespace {
// Skips the hit test, so a covered or off-screen object responds too. No capture is stored, and an
// up sent this way counts as inside.
bool deliver_on(SceneObject& object, int pointer, Phase phase) {
    if (object.destroyed() || !object.active_in_hierarchy()) return false;
    SceneObject* target = handler_object(&object);
    if (!target) return false;
    // Events land at the middle of the handler's box, so a slider pressed this way goes to half
    // its range.
    const Vector2 center = to_pixels(box_of(*target), scale_of(*target)).center();
    return deliver(*target, {center, pointer, true}, phase);
}
}  // namespace

bool pointer_down(SceneObject& object, int pointer) {
    return deliver_on(object, pointer, Phase::Down);
}
bool pointer_up(SceneObject& object, int pointer) {
    return deliver_on(object, pointer, Phase::Up);
}

bool scroll_at(Vector2 screen_point, Vector2 delta) {
    for (SceneObject* o = hit_test(screen_point); o;
         o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        if (ScrollView* sv = o->get_component<ScrollView>(); sv && sv->is_active_and_enabled()) {
            // The nearest active scroll view takes the scroll even when it is already at its end;
            // outer views do not get the rest.
            sv->scroll_by_pixels(delta);
            return true;
        }
    return false;
}

SceneObject* hit_test(Vector2 screen_point) {
    // Walks the whole UI on each call. Loops should collect once and use hit_in(), as
    // visible_buttons() does.
    return hit_in(collect(), screen_point);
}

std::string label_of(const Button& button) {
    if (const Text* t = button.object().get_component_in_children<Text>()) return t->text();
    return "";
}

std::vector<ButtonInfo> visible_buttons() {
    const std::vector<Node> nodes = collect();
    std::vector<ButtonInfo> out;
    for (const Node& n : nodes) {
        Button* b = n.object->get_component<Button>();
        if (!b || !b->can_press()) continue;
        const UiBox vis = n.visible();
        if (vis.empty()) continue;
        // Tests the centre of the visible part, not of the full box, so a half-clipped button is
        // still judged by a point the player can see.
        const bool reachable = handler_object(hit_in(nodes, vis.center())) == n.object;
        out.push_back({Ref<Button>(b), n.object->name(), label_of(*b), vis, reachable});
    }
    return out;
}

namespace {
void texts_in(const std::vector<Node>& nodes, std::vector<TextInfo>& out) {
    for (const Node& n : nodes) {
        const UiBox vis = n.visible();
        if (vis.empty()) continue;
        for (Text* t : n.object->get_components<Text>())
            if (t->enabled() && !t->text().empty()) out.push_back({Ref<Text>(t), t->text(), vis});
    }
}

void controls_in(const std::vector<Node>& nodes, std::vector<ControlInfo>& out) {
    const Vector2 screen = ui::screen_size();
    for (const Node& n : nodes) {
        bool live = false;
        for (const auto& c : n.object->components()) live = live || live_handler(*c);
        if (!live) continue;
        // Cut to the screen first, so the point tested for reachability is one the pointer can get
        // to.
        const UiBox vis = UiBox::intersect(n.visible(), {0, 0, screen.x, screen.y});
        if (vis.empty()) continue;
        const bool reachable = handler_object(hit_in(nodes, vis.center())) == n.object;
        out.push_back({n.object->ref(), vis, reachable});
    }
}
}  // namespace

std::vector<TextInfo> visible_texts() {
    std::vector<TextInfo> out;
    texts_in(collect(), out);
    return out;
}

std::vector<ControlInfo> visible_controls() {
    std::vector<ControlInfo> out;
    controls_in(collect(), out);
    return out;
}

ScreenItems screen_items() {
    // Both lists come from a single walk, so they describe the same moment and the tree is walked
    // once.
    const std::vector<Node> nodes = collect();
    ScreenItems out;
    controls_in(nodes, out.controls);
    texts_in(nodes, out.texts);
    return out;
}

// Matches within single texts and is case-sensitive; an empty fragment matches as soon as one text
// is visible.
bool is_text_visible(std::string_view fragment) {
    for (const TextInfo& t : visible_texts())
        if (t.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::vector<DrawItem> draw_list() {
    std::vector<DrawItem> out;
    for (const Node& n : collect()) {
        if (n.visible().empty()) continue;
        // The full box is kept and the clip is passed separately, so a half-hidden image can be
        // cut rather than squeezed into its visible part.
        const UiBox px = n.pixels();
        // Both flags are worked out per object and shared by its items. A label on a child object
        // does not take them from the button above it.
        const bool dimmed = !interactable_widget(*n.object);
        const bool pressed = held_widget(*n.object);
        for (const auto& c : n.object->components()) {
            if (c->destroyed() || !c->enabled()) continue;
            DrawItem item{};
            item.object = n.object->ref();
            item.rect = px;
            item.clip = n.clip;
            item.dimmed = dimmed;
            item.pressed = pressed;
            if (auto* p = dynamic_cast<const Panel*>(c.get())) {
                if (!p->background()) continue;
                item.kind = DrawItem::Kind::Panel;
                item.color = *p->background();
            } else if (auto* img = dynamic_cast<const Image*>(c.get())) {
                item.kind = DrawItem::Kind::Image;
                item.color = img->color();
                item.sprite = img->sprite();
                item.fill = img->fill();
                item.fill_amount = img->fill_amount();
            } else if (auto* t = dynamic_cast<const Text*>(c.get())) {
                if (t->text().empty()) continue;
                item.kind = DrawItem::Kind::Text;
                item.color = t->color();
                item.text = t->text();
                // Font sizes are in canvas units: 20 at scale 1.5 is drawn at 30 pixels.
                item.font_size = t->font_size() * n.scale;
                item.alignment = t->alignment();
            } else {
                continue;
            }
            out.push_back(std::move(item));
        }
    }
    return out;
}

Canvas& create_canvas(std::string name, int sort_order) {
    Canvas& c = create_object(std::move(name)).add_component<Canvas>();
    c.set_sort_order(sort_order);
    return c;
}

UiRect& create_element(std::string name, SceneObject& parent) {
    SceneObject& o = create_object(std::move(name));
    o.transform().set_parent(&parent.transform(), false);
    return o.add_component<UiRect>();
}

UiRect& rect_of(SceneObject& object) {
    // Reuses an existing UiRect, so repeated calls on one object do not add a second.
    if (UiRect* r = object.get_component<UiRect>()) return *r;
    return object.add_component<UiRect>();
}

}  // namespace ui

}  // namespace engine
