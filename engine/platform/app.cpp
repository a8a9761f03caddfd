// Application and device services: quality, pipelines, memory size, screen, links, quitting.
#include "engine/platform/app.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/core/console.h"
#include "engine/platform/assets.h"

// POSIX leaves it to the program to declare this; open_url passes it on so the opener gets the
// same environment.
extern char** environ;

namespace engine {

namespace {

// 2^30 fits in an int, and the same limit in kB (2^40) fits in a long long, so the conversions
// below cannot overflow.
constexpr int kMaxMemoryMb = 1 << 30;
constexpr int kMaxScreenSide = 16384;

// Parses a whole decimal number in [lo, hi]; nothing else may be in `text`.
std::optional<long long> whole_number(std::string_view text, long long lo, long long hi) {
    long long v = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, v);
    // from_chars skips no blanks and takes no plus sign, and `end != last` refuses anything after
    // the digits. So "007" gives 7, while "+5", " 5" and "5 MB" give nothing; a number too large
    // for long long is refused through ec.
    if (text.empty() || ec != std::errc() || end != last || v < lo || v > hi) return std::nullopt;
    return v;
}

// The address as it may appear in one console line: control and non-ASCII bytes escaped, long ones cut.
std::string printable(std::string_view url) {
    std::string out;
    // The limit counts input bytes. An escaped byte takes four characters, so the text can reach
    // 480 before the note about the full length is added.
    const std::size_t shown = std::min<std::size_t>(url.size(), 120);
    for (std::size_t i = 0; i < shown; ++i) {
        // Without the unsigned cast, a byte such as 0xc3 could be negative and print as
        // \xffffffc3, which would not fit in buf.
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < url.size()) out += "... (" + std::to_string(url.size()) + " bytes)";
    return out;
}

// Sizes are compared first because std::equal reads as many characters from b as a has. The
// unsigned casts are needed since tolower is undefined for negative values other than EOF.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Ranges are spelled out instead of using isalnum, whose answer depends on the locale.
bool host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Only for hosts in brackets, where colons belong to the address; the dot allows forms that end in
// dotted IPv4 notation.
bool ipv6_char(char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

}  // namespace

// The pipeline list must have one entry per quality name, hence the 3. The entries start as null,
// so every level uses the default pipeline until it is given its own.
Application::Application()
    : quality_names_{"Low", "Medium", "High"},
      quality_pipelines_(3),
      default_pipeline_(std::make_shared<RenderPipelineAsset>(RenderPipelineAsset{"Default"})) {}

// --- Quality and pipelines ---------------------------------------------------------------------------------

void Application::set_quality_level(int level) {
    // top is at least 0 because set_quality_names refuses an empty list; clamp needs its lower
    // bound not to exceed the upper one. With three names, level 7 becomes 2.
    const int top = static_cast<int>(quality_names_.size()) - 1;
    const int clamped = std::clamp(level, 0, top);
    if (clamped != level)
        console::warning("set_quality_level: level " + std::to_string(level) + " is outside 0.." +
                         std::to_string(top) + "; using " + std::to_string(clamped));
    quality_level_ = clamped;
}

bool Application::set_quality_names(std::vector<std::string> names) {
    if (names.empty()) {
        console::error(
            "set_quality_names: at least one quality level is needed; the levels were not changed");
        return false;
    }
    quality_names_ = std::move(names);
    // Pipelines belong to positions, not names: a renamed level keeps its pipeline and an added
    // one starts with null. Going from three levels to two while at level 2 moves the current
    // level to 1, without a warning.
    quality_pipelines_.resize(quality_names_.size());
    quality_level_ = std::clamp(quality_level_, 0, static_cast<int>(quality_names_.size()) - 1);
    return true;
}

void Application::set_default_render_pipeline(std::shared_ptr<RenderPipelineAsset> pipeline) {
    default_pipeline_ = std::move(pipeline);
}

std::shared_ptr<RenderPipelineAsset> Application::quality_render_pipeline(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= quality_pipelines_.size()) return nullptr;
    return quality_pipelines_[static_cast<std::size_t>(level)];
}

bool Application::set_quality_render_pipeline(int level, std::shared_ptr<RenderPipelineAsset> pipeline) {
    if (level < 0 || static_cast<std::size_t>(level) >= quality_pipelines_.size()) {
        console::error("set_quality_render_pipeline: there is no quality level " + std::to_string(level));
        return false;
    }
    quality_pipelines_[static_cast<std::size_t>(level)] = std::move(pipeline);
    return true;
}

std::shared_ptr<RenderPipelineAsset> Application::current_render_pipeline() const {
    // A null entry means the level has no pipeline of its own, so clearing one brings the default
    // back.
    if (auto own = quality_render_pipeline(quality_level_)) return own;
    return default_pipeline_;
}

// --- Memory size -------------------------------------------------------------------------------------------

std::optional<int> Application::parse_meminfo_mb(std::string_view text) {
    // Walks the text line by line and stops at the first line that begins with the key. "MemTotal:
    // 2048000 kB" is trimmed to "2048000" and gives 2000.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t eol = text.find('\n', at);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(at, eol - at);
        // For a last line without a newline this lands one past the end, which the loop condition
        // handles.
        at = eol + 1;
        constexpr std::string_view kKey = "MemTotal:";
        if (!line.starts_with(kKey)) continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        // The unit is optional. Any other unit stays in the text and makes whole_number refuse the
        // line.
        if (line.ends_with("kB")) {
            line.remove_suffix(2);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        }
        const auto kb = whole_number(line, 0, static_cast<long long>(kMaxMemoryMb) * 1024);
        // A malformed MemTotal line ends the search; later lines are not tried.
        if (!kb) return std::nullopt;
        // The limit above keeps the quotient within an int. Sizes under 1024 kB would round down
        // to 0, so they are raised to 1.
        return std::max(1, static_cast<int>(*kb / 1024));
    }
    return std::nullopt;
}

int Application::system_memory_mb() {
    // 0 stands for no override, which is why set_system_memory_mb stores 0 for all values below 1.
    if (memory_override_mb_ > 0) return memory_override_mb_;
    // Looked up on each call and not cached, so a change to the variable takes effect at once. An
    // empty value counts as unset and causes no warning.
    if (const char* env = std::getenv("FIRE_RESCUE_MEMORY_MB"); env != nullptr && env[0] != '\0') {
        if (const auto v = whole_number(env, 1, kMaxMemoryMb)) return static_cast<int>(*v);
        if (!warned_env_) {
            console::warning("FIRE_RESCUE_MEMORY_MB=\"" + printable(env) +
                             "\" is not a whole number of megabytes "
                             "from 1 to " +
                             std::to_string(kMaxMemoryMb) + "; ignored");
            warned_env_ = true;
        }
    }
    if (!meminfo_read_) {
        // Set before the file is opened, so a missing or unreadable file is tried once and not on
        // every call.
        meminfo_read_ = true;
        std::ifstream in(meminfo_path_, std::ios::binary);
        if (in) {
            // /proc files report size 0, so read to the end rather than by size; a few kB at most.
            std::string text;
            char buf[4096];
            // The last, short read sets the fail state but still delivers bytes, so gcount decides
            // whether to go on. A 5000-byte file comes as 4096, then 904, then 0, which ends the
            // loop.
            while (in.read(buf, sizeof buf) || in.gcount() > 0) {
                text.append(buf, static_cast<std::size_t>(in.gcount()));
                // Bounds the read at a little over 1 MiB, since set_meminfo_path can name any
                // file, even one without an end.
                if (text.size() > (1u << 20)) break;
            }
            meminfo_mb_ = parse_meminfo_mb(text);
        }
    }
    return meminfo_mb_ ? *meminfo_mb_ : kFallbackMemoryMb;
}

void Application::set_system_memory_mb(int mb) {
    memory_override_mb_ = mb > 0 ? std::min(mb, kMaxMemoryMb) : 0;
}

void Application::set_meminfo_path(std::filesystem::path path) {
    meminfo_path_ = std::move(path);
    meminfo_read_ = false;
    // Needed as well as the flag: if the new file cannot be opened, nothing is assigned, and the
    // old file's value would be returned instead of the fallback.
    meminfo_mb_.reset();
}

// --- Screen and files --------------------------------------------------------------------------------------

bool Application::set_screen_size(int width, int height) {
    // Both sides are checked before either is stored, so a refused call cannot leave a mix of old
    // and new size.
    if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide) {
        console::error("set_screen_size: " + std::to_string(width) + " x " + std::to_string(height) +
                       " is outside 1..16384 pixels per side; the size was not changed");
        return false;
    }
    screen_width_ = width;
    screen_height_ = height;
    return true;
}

const std::filesystem::path& Application::data_dir() const {
    return Engine::current().data_dir();
}

// --- Links -------------------------------------------------------------------------------------------------

std::string Application::url_problem(std::string_view url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > kMaxUrlLength)
        return "the address is longer than " + std::to_string(kMaxUrlLength) + " bytes";
    // The bytes are checked before the address is taken apart, so the later steps and the scheme
    // quoted in a message deal with printable ASCII only.
    for (char ch : url) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return "the address holds a control character";
        if (c >= 0x80) return "the address holds a byte outside ASCII";
        if (c == ' ' || c == '"' || c == '\'' || c == '`' || c == '\\')
            return "the address holds a space, a quote or a backslash";
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return "the address has no scheme";
    const std::string_view scheme = url.substr(0, colon);
    if (!iequals(scheme, "http") && !iequals(scheme, "https"))
        return "only http and https addresses are opened, not \"" + std::string(scheme) + "\"";
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return "the address has no host";
    rest.remove_prefix(2);
    // The authority ends at the first '/', '?' or '#', or at the end of the text. From "u@h:80/p"
    // it is "u@h:80"; dropping the part up to '@' leaves host "h" and port "80".
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Searches from the right, so in "a@b@h" the host checked is "h" and not "b@h".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority, port;
    // An IPv6 host contains colons itself, so the port can only be looked for after the closing
    // bracket.
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return "the address has a malformed host";
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return "the address has a malformed host";
            port = after.substr(1);
        }
        if (host.empty()) return "the address has no host";
        if (!std::all_of(host.begin(), host.end(), ipv6_char)) return "the address has a malformed host";
    } else {
        if (const std::size_t c = authority.find(':'); c != std::string_view::npos) {
            host = authority.substr(0, c);
            port = authority.substr(c + 1);
        }
        if (host.empty()) return "the address has no host";
        if (!std::all_of(host.begin(), host.end(), host_char)) return "the address has a malformed host";
        // A host made only of dots passes the character check but names nothing.
        if (host.find_first_not_of('.') == std::string_view::npos) return "the address has no host";
    }
    // A colon with nothing after it is accepted as no port. "80a" and "65536" are refused.
    if (!port.empty() && !whole_number(port, 0, 65535)) return "the address has a malformed port";
    return "";
}

bool Application::open_url(std::string_view url) {
    const std::string problem = url_problem(url);
    if (!problem.empty()) {
        console::error("open_url: refused (" + problem + "): " + printable(url));
        return false;
    }
    // Recorded before the launcher is considered, so the list is the same whether the launcher is
    // on, off or fails to start.
    opened_urls_.emplace_back(url);
    if (launcher_.empty()) return true;

    // An argument list, no shell: the address cannot be read as anything but one argument.
    std::string program = launcher_;
    // argv needs writable, null-terminated strings, and a string_view promises neither, so both
    // arguments are copied.
    std::string arg(url);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        // posix_spawnp returns the error number itself and need not set errno, so rc goes to
        // strerror.
        console::warning("open_url: could not start " + launcher_ + ": " + std::strerror(rc));
        return true;
    }
    // Reap the opener when it ends so it leaves no zombie; it may outlive the engine.
    std::thread([pid] {
        // The thread is detached, so open_url returns without waiting for the opener. It holds
        // only a copy of pid and touches nothing of the Application, which may be gone before the
        // opener ends. A wait broken off by a signal is repeated; any other failure ends the
        // thread.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void Application::enable_url_launcher(std::string program) {
    // An empty name switches the launcher off, just as disable_url_launcher does.
    launcher_ = std::move(program);
}

// --- Quitting and memory -----------------------------------------------------------------------------------

void Application::quit() {
    ++quit_requests_;
    Engine::current().quit();
}

std::size_t Application::unload_unused_assets() {
    return Engine::current().service<AssetCache>().unload_unused();
}

std::size_t Application::clear_download_cache() {
    return Engine::current().service<AssetCache>().clear_download_cache();
}

}  // namespace engine
