#include "game/analytics/firebase_integration.h"

#include <string>

#include "engine/core/console.h"
#include "engine/ui/format.h"

using kits::analytics::AnalyticsService;
using kits::analytics::DependencyStatus;

void FirebaseIntegration::on_start() {
    AnalyticsService& kit = AnalyticsService::current();
    // The kit outlives every continuation it runs (it joins its worker when it goes), so holding it is
    // safe; the component may be gone by then, so the continuation holds only the slot.
    kit.check_dependencies([&kit, slot = app](DependencyStatus status) {
        if (status == DependencyStatus::Available) {
            {
                std::lock_guard lock(slot->mutex);
                slot->handle = kit.default_app();
            }
            engine::console::info("Initialization succussfully");
        } else {
            engine::console::error(engine::format("Could not resolve all Firebase dependencies: {0}",
                                                  {kits::analytics::status_name(status)}));
        }
    });
}

std::optional<kits::analytics::AppHandle> FirebaseIntegration::stored_app() const {
    std::lock_guard lock(app->mutex);
    return app->handle;
}
