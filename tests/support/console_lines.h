// What the console holds so far, for tests that count or read its error lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/console.h"

namespace testing_support {

// Error lines written since the console was last cleared.
inline std::size_t error_count() {
    return engine::console::count(engine::console::Level::Error);
}

// Their texts, oldest first.
inline std::vector<std::string> error_lines() {
    std::vector<std::string> out;
    for (const auto& l : engine::console::lines())
        if (l.level == engine::console::Level::Error) out.push_back(l.text);
    return out;
}

}  // namespace testing_support
