#include "engine/core/paths.h"

#include <cstdlib>
#include <string>

#include "engine/core/console.h"

namespace engine {

std::filesystem::path default_data_dir(std::string_view folder) {
    // The name becomes one path element: anything that could climb out of or past the base is refused.
    if (folder.empty() || folder == "." || folder == ".." || folder.find('/') != std::string_view::npos ||
        folder.find('\0') != std::string_view::npos) {
        console::error("default_data_dir: \"" + std::string(folder) + "\" is not a plain folder name");
        return {};
    }
    // A relative XDG_DATA_HOME is ignored, as the XDG rules say: it would depend on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / folder;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / folder;
    }
    return std::filesystem::path(".") / (std::string(folder) + "-data");
}

}  // namespace engine
