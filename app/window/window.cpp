/*
 * Carries each frame between SDL and the engine. pump_events() turns queued SDL events into input
 * and size changes, the engine's drawing step reaches Window::draw() through DrawService, and
 * present() swaps the result onto the screen. width_ and height_ tie these together: open() and
 * pump_events() set them, while drawing, capture and the pointer mapping read them. attach() must
 * come before events are pumped, and teardown goes service first, then renderer, then GL context
 * and window.
 */
#include "app/window/window.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "app/window/gl_renderer.h"
#include "engine/platform/app.h"
#include "engine/ui/ui.h"

namespace app::window {

namespace {

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// The engine's key for an SDL key; None for keys the game never reads.
engine::Key engine_key(SDL_Keycode k) {
    // SDL numbers letter and digit keys by their ASCII characters, so this cast relies on
    // engine::Key using the same values: SDLK_a is 97 and becomes the key with value 97.
    if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<engine::Key>(k);
    switch (k) {
        case SDLK_SPACE:
            return engine::Key::Space;
        case SDLK_ESCAPE:
            return engine::Key::Escape;
        case SDLK_RETURN:
            return engine::Key::Return;
        case SDLK_BACKSPACE:
            return engine::Key::Backspace;
        case SDLK_TAB:
            return engine::Key::Tab;
        case SDLK_UP:
            return engine::Key::UpArrow;
        case SDLK_DOWN:
            return engine::Key::DownArrow;
        case SDLK_LEFT:
            return engine::Key::LeftArrow;
        case SDLK_RIGHT:
            return engine::Key::RightArrow;
        case SDLK_LSHIFT:
            return engine::Key::LeftShift;
        case SDLK_RSHIFT:
            return engine::Key::RightShift;
        case SDLK_LCTRL:
            return engine::Key::LeftControl;
        case SDLK_RCTRL:
            return engine::Key::RightControl;
        default:
            return engine::Key::None;
    }
}

}  // namespace

// Can be destroyed at any stage of a failed open(), because handles not yet made are null. The
// context goes before its window, and SDL as a whole shuts down only when no subsystem is left in
// use.
struct Window::SdlHandles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~SdlHandles() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (TTF_WasInit()) TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(0) == 0) SDL_Quit();
    }
};

// The engine gets this object as a raw pointer, so it must be removed there before service_ lets
// it go. Loading a scene clears the particles, so none carry over from the scene before.
class Window::DrawService final : public engine::FrameService {
  public:
    explicit DrawService(Window& w) : window_(w) {}
    void draw() override { window_.draw(); }
    void scene_loaded(const engine::Scene&) override { window_.particles_.clear(); }

  private:
    Window& window_;
};

// Tries the bold face first. An empty path means neither file exists, which open() turns into an
// error.
std::filesystem::path find_font() {
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(f)) return f;
    return {};
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as missing; either one being filled is enough to go
    // on.
    if ((!display || !*display) && (!wayland || !*wayland)) {
        error =
            "no display to open a window on (DISPLAY is not set); run with --headless to play without one";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window (") + SDL_GetError() +
                "); run with --headless to play without one";
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it. From here on an early
    // return destroys w, which releases whatever has been made so far.
    std::unique_ptr<Window> w(new Window());
    w->open_links_ = options.open_links;
    w->sdl_ = std::make_unique<SdlHandles>();
    // SDL applies these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const int width = std::clamp(options.width, 1, 16384), height = std::clamp(options.height, 1, 16384);
    w->sdl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!w->sdl_->window) {
        error = std::string("cannot open a window (") + SDL_GetError() +
                "); run with --headless to play without one";
        return nullptr;
    }
    w->sdl_->context = SDL_GL_CreateContext(w->sdl_->window);
    if (!w->sdl_->context) {
        error = std::string("no OpenGL 3.3 for the window (") + SDL_GetError() +
                "); run with --headless to play without one";
        return nullptr;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    const std::filesystem::path font = find_font();
    if (font.empty()) {
        error = "no DejaVu font found (install fonts-dejavu-core); run with --headless to play without one";
        return nullptr;
    }
    // Needs the context that SDL_GL_CreateContext has just made current. On failure it fills in
    // error itself.
    w->renderer_ = GlRenderer::create(font, error);
    if (!w->renderer_) return nullptr;
    // The system may grant a different size from the one requested, so the real pixel size is read
    // back.
    SDL_GL_GetDrawableSize(w->sdl_->window, &w->width_, &w->height_);
    return w;
}

Window::~Window() {
    detach();
    renderer_.reset();  // GL objects go while the context is still there
}

void Window::attach(engine::Engine& engine) {
    // An engine attached earlier has to drop its pointer to the old service before service_ is
    // replaced below.
    detach();
    engine_ = &engine;
    service_ = std::make_unique<DrawService>(*this);
    engine.add_service(service_.get());
    engine::application().set_screen_size(width_, height_);
    // The game's links open in the player's browser.
    if (open_links_) engine::application().enable_url_launcher();
}

void Window::detach() {
    // Removal comes before the reset, while the engine's pointer is still valid. The test makes a
    // second detach(), or one without an attach(), do nothing; attach() and the destructor rely on
    // that.
    if (engine_ && service_) engine_->remove_service(service_.get());
    engine_ = nullptr;
    service_.reset();
}

void Window::press_pause_button() {
    // Escape is the phone's back key: it presses the pause button on screen, whatever the scene calls it.
    for (const engine::ui::ButtonInfo& b : engine::ui::visible_buttons()) {
        std::string name = b.name;
        // Lowering the case lets "PauseButton" match "pause". The cast to unsigned char matters
        // because std::tolower is undefined for negative char values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (b.reachable && name.find("pause") != std::string::npos) {
            // The reference can come back null, in which case nothing is pressed. The search ends
            // at the first match either way, so one Escape presses at most one button.
            if (engine::Button* button = b.button.get()) button->press();
            return;
        }
    }
}

void Window::handle_key(int sdl_key, bool down) {
    const engine::Key key = engine_key(sdl_key);
    if (key == engine::Key::None) return;
    engine::Input& input = engine::input();
    if (down) {
        // A full-screen advertisement takes the keys too, as it takes the touches.
        if (view::PointerRouter::blocked_by_ad()) return;
        input.press(key);
        if (key == engine::Key::Escape) press_pause_button();
    } else {
        // Releases go through even while an advertisement blocks presses, so a key held when it
        // appeared does not stay down.
        input.release(key);
    }
}

bool Window::pump_events() {
    // Without an engine there is no clock or input to feed, so an unattached window reports itself
    // as closed.
    if (!engine_) return false;
    bool open = true;
    // Read once, so all presses and releases in this batch carry the same time.
    const double now = engine_->real_time();
    auto point = [&](int x, int y) {
        // SDL counts from the top; the canvas from the bottom.
        return engine::Vector2{static_cast<float>(x) + 0.5f, static_cast<float>(height_ - y) - 0.5f};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop keeps draining the queue after a quit, so events behind it are still
                // handled.
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    SDL_GL_GetDrawableSize(sdl_->window, &width_, &height_);
                    width_ = std::max(1, width_);
                    height_ = std::max(1, height_);
                    engine::application().set_screen_size(width_, height_);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Once focus is lost, key releases go to another window; without this, held
                    // keys would stay down.
                    engine::input().release_all();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // mouse_down_ keeps the touch paired: a second press is ignored until the release,
                // and a release without a press never reaches the router.
                if (e.button.button == SDL_BUTTON_LEFT && !mouse_down_) {
                    mouse_down_ = true;
                    router_.down(point(e.button.x, e.button.y), now);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouse_down_) {
                    mouse_down_ = false;
                    router_.up(point(e.button.x, e.button.y), now);
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouse_down_) router_.move(point(e.motion.x, e.motion.y));
                break;
            case SDL_KEYDOWN:
                // Holding a key makes SDL send repeated key-downs; only the first counts as a
                // press.
                if (!e.key.repeat) handle_key(e.key.keysym.sym, true);
                break;
            case SDL_KEYUP:
                handle_key(e.key.keysym.sym, false);
                break;
            default:
                break;
        }
    }
    return open;
}

// Builds the three draw lists first and submits them afterwards, so the two costs can be timed
// apart. Particles advance by the engine's delta time, so they follow its clock rather than the
// time spent here.
void Window::draw() {
    const auto start = std::chrono::steady_clock::now();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    view::build_world_view(world_, w, h);
    particles_.update(engine::Engine::current().delta_time(), billboards_);
    view::build_ui_view(ui_, {w, h}, engine::Engine::current().real_time());
    times_.build_ms = ms_since(start);
    const auto submit = std::chrono::steady_clock::now();
    renderer_->draw(world_, billboards_, ui_, width_, height_);
    // OpenGL may queue the commands and run them later, so this is the CPU's share and not the
    // GPU's drawing time.
    times_.submit_ms = ms_since(submit);
}

void Window::set_size(int width, int height) {
    // width_ and height_ stay as they are until pump_events() sees the resize event.
    SDL_SetWindowSize(sdl_->window, std::clamp(width, 1, 16384), std::clamp(height, 1, 16384));
}

void Window::present() {
    SDL_GL_SwapWindow(sdl_->window);
}

void Window::finish_gpu() const {
    glFinish();
}

std::vector<uint8_t> Window::capture() const {
    // Uses the current size, so capture before pump_events() can change it; otherwise the size may
    // no longer match the drawn frame.
    return renderer_->read_pixels(width_, height_);
}

bool Window::save_screenshot(const std::filesystem::path& file, std::string& error) const {
    return write_png(file, capture(), width_, height_, error);
}

}  // namespace app::window
