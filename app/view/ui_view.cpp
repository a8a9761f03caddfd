/*
 * Turns the engine's UI draw list and the ad service's state into a flat list of commands in which
 * later entries lie over earlier ones. build_ui_view() walks the draw list first, then adds the
 * banners, then the full-screen ad, so push order alone decides what covers what.
 * ad_overlay_layout() and banner_rects() work out geometry without drawing, which lets press
 * handling test the same boxes that are painted. Sizes given for a 1920 x 1080 screen pass through
 * one scale factor.
 */
#include "app/view/ui_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/engine.h"
#include "kits/ads/ads.h"
#include "kits/minimap/minimap.h"
#include "kits/touch/touch_input.h"

namespace app::view {

using engine::Color;
using engine::UiBox;
using engine::Vector2;
using engine::ui::DrawItem;

namespace {

// The overlay's and the widgets' own colours.
const Color kOverlayShade{0.03f, 0.03f, 0.05f, 0.96f};
const Color kOverlayCard{0.93f, 0.93f, 0.95f, 1};
const Color kOverlayInk{0.12f, 0.12f, 0.16f, 1};
const Color kCloseFace{0.85f, 0.2f, 0.15f, 1};
const Color kAccent{1, 0.78f, 0.2f, 1};
const Color kToggleOn{0.25f, 0.75f, 0.35f, 1};
const Color kBannerFace{0.96f, 0.96f, 0.9f, 1};
const Color kBannerEmpty{0.35f, 0.35f, 0.38f, 0.9f};

// The smaller ratio wins, so a layout made for 1920 x 1080 fits both ways: 1280 x 720 gives 0.667,
// and 1920 x 540 gives 0.5. The floor keeps sizes above zero when the window has no area.
float ui_scale(Vector2 screen) {
    return std::max(0.01f, std::min(screen.x / 1920.0f, screen.y / 1080.0f));
}

Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Moves the colour halfway to its own grey and cuts its alpha to 55%: pure red (1, 0, 0, 1) has
// grey 0.333 and becomes (0.667, 0.167, 0.167, 0.55).
Color dim(Color c) {
    const float grey = (c.r + c.g + c.b) / 3;
    return {(c.r + grey) * 0.5f, (c.g + grey) * 0.5f, (c.b + grey) * 0.5f, c.a * 0.55f};
}

// The margin is capped at half the smaller side so that width and height can't turn negative: a 10
// x 4 box inset by 3 uses 2 and becomes 6 x 0.
UiBox inset(UiBox b, float by) {
    by = std::min(by, std::min(b.width, b.height) * 0.5f);
    return {b.x + by, b.y + by, b.width - 2 * by, b.height - 2 * by};
}

UiBox centred(Vector2 c, float w, float h) {
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

std::string lower(std::string s) {
    // The cast to unsigned char is required: tolower is undefined for a negative char, which a
    // UTF-8 byte can be.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// `word` must be in lower case, since only the name's words are lowered. Whole words are compared,
// so "backup" does not contain "up".
bool has_word(const std::string& name, const char* word) {
    // Words of a sprite name are split by '_', '-', ' ' or a change to upper case ("BtnHeliUp").
    std::string w;
    auto check = [&] {
        const bool hit = lower(w) == word;
        // The word is cleared on a miss too, so that the next one starts empty. Two separators in
        // a row just check an empty word, which equals none of the words asked for.
        w.clear();
        return hit;
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char ch = name[i];
        if (ch == '_' || ch == '-' || ch == ' ') {
            if (check()) return true;
            continue;
        }
        // A capital starts a new word only after a character that is not a capital. "BtnHeliUp" is
        // checked as "btn", "heli" and "up", while "UIUp" stays one word, "uiup".
        if (std::isupper(static_cast<unsigned char>(ch)) && !w.empty() &&
            !std::isupper(static_cast<unsigned char>(w.back())) && check())
            return true;
        w += ch;
    }
    // The last word has no separator after it, so it is checked here.
    return check();
}

void rect(std::vector<UiCommand>& out, UiBox box, Color color, float radius,
          const std::optional<UiBox>& clip) {
    UiCommand c;
    c.kind = UiCommand::Kind::Rect;
    c.rect = box;
    c.color = color;
    c.radius = radius;
    c.clip = clip;
    out.push_back(std::move(c));
}

void text(std::vector<UiCommand>& out, UiBox box, std::string s, float px, Color color,
          engine::TextAlign align, const std::optional<UiBox>& clip) {
    UiCommand c;
    c.kind = UiCommand::Kind::Text;
    c.rect = box;
    c.text = std::move(s);
    c.font_px = px;
    c.color = color;
    c.align = align;
    c.clip = clip;
    out.push_back(std::move(c));
}

// Both sides must reach 90% of the screen: at 1920 x 1080 that is 1728 x 972, so a full-width bar
// is not a backdrop.
bool is_backdrop(const DrawItem& item, Vector2 screen) {
    return item.rect.width >= screen.x * 0.9f && item.rect.height >= screen.y * 0.9f;
}

bool has_text_below(const engine::SceneObject& o) {
    return o.get_component_in_children<engine::Text>() != nullptr;
}

// A disabled button dims its label too; a pressed one shows its label as it is.
bool label_of_disabled_button(const engine::SceneObject& o) {
    // The search starts at the parent and the nearest button decides, even if another one further
    // up is disabled.
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        if (auto* b = t->object().get_component<engine::Button>()) return !b->interactable();
    return false;
}

void add_image(std::vector<UiCommand>& out, const DrawItem& item, Vector2 screen, float s) {
    engine::SceneObject* o = item.object.get();
    if (!o) return;
    UiBox box = item.rect;
    Color c = item.color.clamped();
    // This return also skips the live parts below, so a fully transparent joystick or slider image
    // shows no knob.
    if (c.a <= 0) return;
    // Sticks, wheels and coin pictures are round.
    const bool stick = o->get_component<kits::touch::Joystick>() != nullptr ||
                       has_word(item.sprite, "joystick") || has_word(item.sprite, "circle") ||
                       has_word(item.sprite, "wheel") || has_word(item.sprite, "coins");
    const bool button = o->get_component<engine::Button>() != nullptr;
    // Taken before the pressed and fill changes to the box, so corners and knobs keep their size
    // while a button is held or a bar empties.
    const float small = std::min(box.width, box.height);
    // At scale 1 a 200 x 60 image gets a radius of 12, and one 300 pixels high stops at 18.
    float radius = is_backdrop(item, screen) ? 0 : std::min(small * 0.2f, 18 * s);
    if (stick) radius = small * 0.5f;

    // A press shrinks the face by 4% of its smaller side on each edge, 4 pixels for a 100 pixel
    // button, and darkens it.
    if (item.pressed) {
        box = inset(box, small * 0.04f);
        c = shade(c, 0.72f);
    }
    if (item.dimmed) c = dim(c);

    // The left edge stays put: a fill of 0.25 turns a 200 pixel bar into 50. Only `box` is cut;
    // the widget parts further down measure from the whole item.rect.
    if (item.fill == engine::ImageFill::Horizontal) box.width *= std::clamp(item.fill_amount, 0.0f, 1.0f);
    // Buttons stand a little off the screen: a darker edge below their face.
    if (button && !item.pressed && box.width > 0) {
        // The edge is the face's box moved down and pushed first, so the face hides all but a
        // strip at the bottom. It is left out while pressed, which makes the button look pushed
        // in.
        UiBox edge = box;
        edge.y -= std::max(2.0f, 5 * s);
        rect(out, edge, shade(c, 0.55f).with_alpha(c.a * 0.9f), radius, item.clip);
    }
    UiCommand face;
    face.kind = UiCommand::Kind::Rect;
    face.rect = box;
    face.color = c;
    face.radius = radius;
    face.clip = item.clip;
    // A radial fill keeps the full box and passes its share on in the command; other images keep
    // the default of -1, which is outside the 0 to 1 range of a sweep.
    if (item.fill == engine::ImageFill::Radial) face.radial = std::clamp(item.fill_amount, 0.0f, 1.0f);
    if (box.width > 0) out.push_back(std::move(face));

    // Live parts of the widgets drawn by this image.
    if (const auto* slider = o->get_component<engine::Slider>()) {
        const float t = std::clamp(slider->normalized_value(), 0.0f, 1.0f);
        // For a 200 x 20 slider at 0.5 the inset is 4, so the track is 192 x 12 and its filled
        // part 96 wide. The knob is a circle 26 across, centred 100 pixels from the left.
        UiBox fill = inset(item.rect, item.rect.height * 0.2f);
        fill.width *= t;
        if (fill.width > 0)
            rect(out, fill, item.dimmed ? dim(kAccent) : kAccent, fill.height * 0.5f, item.clip);
        // The knob's centre runs over the full width, so at either end half of it reaches past the
        // slider's box.
        const float knob = item.rect.height * 1.3f;
        rect(out, centred({item.rect.x + item.rect.width * t, item.rect.center().y}, knob, knob),
             item.dimmed ? dim(Color::white()) : Color::white(), knob * 0.5f, item.clip);
    }
    if (const auto* toggle = o->get_component<engine::Toggle>(); toggle && toggle->is_on()) {
        const UiBox mark = inset(item.rect, small * 0.22f);
        rect(out, mark, item.dimmed ? dim(kToggleOn) : kToggleOn, std::min(mark.width, mark.height) * 0.2f,
             item.clip);
    }
    if (const auto* joystick = o->get_component<kits::touch::Joystick>()) {
        const Vector2 v = joystick->value();
        // A value of 1 on an axis puts the knob's centre on the edge of the image and 0 keeps it
        // in the middle.
        const Vector2 centre{item.rect.center().x + v.x * item.rect.width * 0.5f,
                             item.rect.center().y + v.y * item.rect.height * 0.5f};
        const float knob = small * 0.42f;
        rect(out, centred(centre, knob, knob), Color{1, 1, 1, joystick->held() ? 0.95f : 0.75f}, knob * 0.5f,
             item.clip);
    }
    // The glyph stands in for a missing label, so an image with a Text on itself or among its
    // children goes without one.
    if (!has_text_below(*o)) {
        const std::string glyph = sprite_glyph(item.sprite);
        if (!glyph.empty())
            text(out, item.rect, glyph, small * 0.5f, Color{0.1f, 0.1f, 0.12f, 0.75f},
                 engine::TextAlign::Center, item.clip);
    }
    if (const auto* map = o->get_component<kits::minimap::MinimapRenderer>(); map && map->visible()) {
        const engine::Ref<kits::minimap::MinimapCamera> camera = map->current_camera();
        if (camera) {
            UiCommand view;
            view.kind = UiCommand::Kind::Minimap;
            // The margin leaves the image showing as a frame around the map.
            view.rect = inset(item.rect, 4 * s);
            view.clip = item.clip;
            view.camera = camera;
            out.push_back(std::move(view));
        }
        // The route is pushed after the map view so that it lies on top of it. Its line and icons
        // are clipped to the image's own box, because their positions can fall outside the map.
        const kits::minimap::RouteLayout route = map->route_layout();
        if (route.line_visible) {
            UiCommand line;
            line.kind = UiCommand::Kind::Line;
            line.from = route.line_from;
            line.to = route.line_to;
            // The lower bounds here and for the icons keep the route readable in a small window,
            // where the scaled sizes would shrink away.
            line.width = std::max(2.0f, 8 * s);
            line.color = kAccent;
            line.clip = item.rect;
            out.push_back(std::move(line));
        }
        const float icon = std::max(8.0f, 30 * s);
        if (route.start_icon)
            rect(out, centred(route.start_icon->position, icon, icon), Color{0.3f, 0.7f, 1, 1}, icon * 0.5f,
                 item.rect);
        if (route.destination_icon)
            rect(out, centred(route.destination_icon->position, icon, icon), Color{1, 0.25f, 0.2f, 1},
                 icon * 0.5f, item.rect);
    }
}

std::string countdown_text(const kits::ads::OnScreenAd& ad, double left) {
    // Rounding up means 2.1 seconds left reads 3 and 0.2 reads 1, so 0 is never shown while time
    // remains. The caller asks for this text only when `left` is above zero.
    const int seconds = static_cast<int>(std::ceil(left));
    return (ad.pays_reward ? "Reward in " : "Ends in ") + std::to_string(seconds);
}

std::string kind_text(kits::ads::Format f) {
    switch (f) {
        case kits::ads::Format::Rewarded:
            return "Rewarded video";
        case kits::ads::Format::RewardedInterstitial:
            return "Rewarded break";
        case kits::ads::Format::AppOpen:
            return "Welcome back";
        case kits::ads::Format::Interstitial:
        case kits::ads::Format::Banner:
            break;
    }
    return "A short break";
}

}  // namespace

std::string sprite_glyph(const std::string& sprite) {
    // The order of the tests settles names with several words. "rotate_left" must be caught here
    // before the plain "left" test, and "up_left" gets the up glyph. A rotate name without "left"
    // turns clockwise.
    if (has_word(sprite, "rotate")) return has_word(sprite, "left") ? "\u21BA" : "\u21BB";
    if (has_word(sprite, "up") || has_word(sprite, "forward") || has_word(sprite, "accelerate"))
        return "\u25B2";
    if (has_word(sprite, "down") || has_word(sprite, "back") || has_word(sprite, "brake")) return "\u25BC";
    if (has_word(sprite, "left")) return "\u25C0";
    if (has_word(sprite, "right")) return "\u25B6";
    return "";
}

AdOverlayLayout ad_overlay_layout(const kits::ads::OnScreenAd& ad, double show_seconds, double now,
                                  Vector2 screen) {
    AdOverlayLayout l;
    const float s = ui_scale(screen);
    l.screen = {0, 0, screen.x, screen.y};
    // At 1920 x 1080 the card is 1300 x 760 and spans x 310 to 1610 and y 160 to 920. The close
    // button starts at x 1780 and y 940, clear of the card, so a tap on it is not also a tap on
    // the card.
    l.card = centred({screen.x * 0.5f, screen.y * 0.5f}, std::min(screen.x - 40 * s, 1300 * s),
                     std::min(screen.y - 40 * s, 760 * s));
    const float close = 110 * s;
    l.close_button = {screen.x - close - 30 * s, screen.y - close - 30 * s, close, close};
    l.title = "Advertisement";
    l.kind = kind_text(ad.format);
    // An ad without a finite end is timed from its opening: opened at 10 with 5 seconds to show,
    // it has 2.6 left at 12.4 and reads 3. A show time that is not finite counts as zero, so the
    // button appears at once.
    const double end = std::isfinite(ad.ends_at)
                           ? ad.ends_at
                           : ad.opened_at + (std::isfinite(show_seconds) ? show_seconds : 0);
    const double left = end - now;
    // Written as a negation so that a NaN also shows the button instead of keeping the player
    // behind the overlay. It also keeps a NaN away from the conversion to int in countdown_text().
    l.close_shown = !(left > 0);
    l.countdown = l.close_shown ? "" : countdown_text(ad, left);
    return l;
}

// Returns one box for each visible banner in the service's order; build_ui_view() relies on this
// to match boxes to banners by index.
std::vector<UiBox> banner_rects(const kits::ads::AdService& ads, Vector2 screen) {
    std::vector<UiBox> out;
    const bool portrait = ads.current_orientation() == kits::ads::Orientation::Portrait;
    // The phone's 732 x 412 dp fitted into the window as the canvas fits its reference: a banner covers
    // the same part of the canvas whatever the window's shape.
    const Vector2 dp = portrait ? Vector2{412, 732} : Vector2{732, 412};
    // On a 1920 x 1080 landscape screen the ratios are 2.623 and 2.621, and the smaller is used. A
    // 320 x 50 banner then comes to about 839 x 131 pixels.
    const float px_per_dp = std::min(screen.x / dp.x, screen.y / dp.y);
    for (const kits::ads::VisibleBanner& b : ads.visible_banners()) {
        const float w = b.size.full_width() ? screen.x : std::min(screen.x, float(b.size.width) * px_per_dp);
        const float h = std::min(screen.y, float(b.size.height) * px_per_dp);
        // Bottom centre is the starting place, and each case changes only the axis that differs.
        // The origin is at the bottom, so a banner at the top has y at screen.y - h.
        float x = (screen.x - w) * 0.5f, y = 0;
        using P = kits::ads::AdPosition;
        switch (b.position) {
            case P::Top:
                y = screen.y - h;
                break;
            case P::Bottom:
                break;
            case P::TopLeft:
                x = 0, y = screen.y - h;
                break;
            case P::TopRight:
                x = screen.x - w, y = screen.y - h;
                break;
            case P::BottomLeft:
                x = 0;
                break;
            case P::BottomRight:
                x = screen.x - w;
                break;
            case P::Center:
                y = (screen.y - h) * 0.5f;
                break;
        }
        out.push_back({x, y, w, h});
    }
    return out;
}

void build_ui_view(std::vector<UiCommand>& out, Vector2 screen, double now) {
    // The caller's vector is emptied and refilled, so its storage can be reused from frame to
    // frame.
    out.clear();
    const float s = ui_scale(screen);
    for (const DrawItem& item : engine::ui::draw_list()) {
        switch (item.kind) {
            case DrawItem::Kind::Panel: {
                Color c = item.color.clamped();
                if (item.dimmed) c = dim(c);
                // Full-screen shades stay square; windows and boxes get softened corners.
                const float radius =
                    is_backdrop(item, screen)
                        ? 0
                        : std::min(std::min(item.rect.width, item.rect.height) * 0.05f, 16 * s);
                if (c.a > 0) rect(out, item.rect, c, radius, item.clip);
                break;
            }
            case DrawItem::Kind::Image:
                add_image(out, item, screen, s);
                break;
            case DrawItem::Kind::Text: {
                Color c = item.color.clamped();
                const engine::SceneObject* o = item.object.get();
                // A label is dimmed once, whether the draw list marks it or its button is
                // disabled; dimming twice would fade it further.
                if (item.dimmed || (o && label_of_disabled_button(*o))) c = dim(c);
                text(out, item.rect, item.text, item.font_size, c, item.alignment, item.clip);
                break;
            }
        }
    }

    const auto* ads = engine::Engine::current().find_service<kits::ads::AdService>();
    if (!ads) return;
    const auto banners = ads->visible_banners();
    const auto rects = banner_rects(*ads, screen);
    // Boxes and banners come from two separate queries, so the loop stops at the shorter list.
    for (std::size_t i = 0; i < rects.size() && i < banners.size(); ++i) {
        const UiBox& r = rects[i];
        // A banner that has not loaded still gets its box, as a plain grey strip without text.
        if (!banners[i].loaded) {
            rect(out, r, kBannerEmpty, 0, std::nullopt);
            continue;
        }
        // The "Ad" tag in the top-left corner, the word beside it: a strip reads as one line, a big
        // rectangle as a card with the same top line.
        rect(out, r, kBannerFace, 0, std::nullopt);
        // The tag keeps a 1.6 to 1 shape and takes at most a quarter of the width. A 300 x 250 box
        // gets a tag 75 wide and about 47 high in its top corner, not one as tall as the banner.
        const float tag_w = std::min(r.height * 1.6f, r.width * 0.25f);
        const float tag_h = std::min(r.height, tag_w / 1.6f);
        const UiBox tag{r.x, r.y + r.height - tag_h, tag_w, tag_h};
        rect(out, tag, kAccent, 0, std::nullopt);
        text(out, tag, "Ad", tag_h * 0.45f, kOverlayInk, engine::TextAlign::Center, std::nullopt);
        // The word is about nine of its heights wide: small enough to fit beside the tag on any banner.
        const UiBox word = inset({r.x + tag_w * 1.1f, tag.y, r.width - tag_w * 1.1f, tag_h}, 2);
        text(out, word, "Advertisement", std::min(tag_h * 0.4f, word.width / 9), kOverlayInk,
             engine::TextAlign::Left, std::nullopt);
    }

    // Pushed last so that the overlay covers both the canvas and the banners.
    if (const auto ad = ads->on_screen()) {
        const double show = ads->settings().answer(ad->format).show_duration;
        const AdOverlayLayout l = ad_overlay_layout(*ad, show, now, screen);
        rect(out, l.screen, kOverlayShade, 0, std::nullopt);
        rect(out, l.card, kOverlayCard, 24 * s, std::nullopt);
        const UiBox c = l.card;
        // Heights are shares of the card measured up from its bottom: the title fills 62% to 87%,
        // the kind 42% to 60%, and the countdown is centred at 20%, so the lines do not overlap.
        text(out, {c.x, c.y + c.height * 0.62f, c.width, c.height * 0.25f}, l.title, 96 * s, kOverlayInk,
             engine::TextAlign::Center, std::nullopt);
        text(out, {c.x, c.y + c.height * 0.42f, c.width, c.height * 0.18f}, l.kind, 54 * s,
             Color{0.35f, 0.35f, 0.42f, 1}, engine::TextAlign::Center, std::nullopt);
        // The countdown is empty exactly when close_shown is true, so the pill and the close
        // button replace each other and never show together.
        if (!l.countdown.empty()) {
            const UiBox pill = centred({c.center().x, c.y + c.height * 0.2f}, 460 * s, 110 * s);
            rect(out, pill, kAccent, pill.height * 0.5f, std::nullopt);
            text(out, pill, l.countdown, 54 * s, kOverlayInk, engine::TextAlign::Center, std::nullopt);
        }
        if (l.close_shown) {
            rect(out, l.close_button, kCloseFace, l.close_button.width * 0.5f, std::nullopt);
            text(out, l.close_button, "\u2715", l.close_button.height * 0.55f, Color::white(),
                 engine::TextAlign::Center, std::nullopt);
        }
    }
}

}  // namespace app::view
