#include "engine/core/paths.h"

#include <cstdlib>

namespace engine {

std::filesystem::path default_data_dir() {
    // A relative XDG_DATA_HOME is ignored, as the XDG rules say: it would depend on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "fire-rescue";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "fire-rescue";
    }
    return std::filesystem::path(".") / "fire-rescue-data";
}

}  // namespace engine
