// A second, stand-alone start-up component: checks the analytics kit's dependencies when its object starts
// and reports the result on the console ("Initialization succussfully" or an error line with the status).
// Nothing in the game depends on it.
//
// Threads: the kit completes this check on its worker thread, and the continuation runs there. It touches
// only the console (safe from any thread) and the handle slot, which it shares with this component under
// a lock; the slot outlives the component, so a continuation that answers after the component is gone
// writes into the slot alone.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "engine/core/object.h"
#include "kits/analytics/analytics.h"

class FirebaseIntegration : public engine::Component {
  public:
    // Begins the check with a continuation that may run on another thread.
    void on_start() override;

    // The kit's default application handle, once a good check stored it; any thread.
    std::optional<kits::analytics::AppHandle> stored_app() const;

  private:
    struct AppSlot {
        mutable std::mutex mutex;
        std::optional<kits::analytics::AppHandle> handle;  // guarded by mutex
    };
    // Stored after a good check; nothing in the game reads it.
    std::shared_ptr<AppSlot> app = std::make_shared<AppSlot>();
};
