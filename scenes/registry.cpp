#include "scenes/registry.h"

namespace scenes {

void register_all(engine::Engine& /*e*/) {
    // The authored scenes join here as they are written.
}

}  // namespace scenes
