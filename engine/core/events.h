// Events: lists of callbacks invoked over a snapshot, so a callback may unsubscribe itself or others
// (an unsubscribed callback is not called later in the same invocation) and may subscribe new ones
// (called from the next invocation on). Each callback runs inside its own boundary: one that throws
// writes one console error line and the others still run. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/console.h"

namespace engine {

template <class... Args>
class Event {
  public:
    using Id = uint64_t;  // 0 is never returned

    Id subscribe(std::function<void(Args...)> callback) {
        Id id = ++last_id_;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(callback), true}));
        return id;
    }
    // Removes the callback; unknown ids are ignored.
    void unsubscribe(Id id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->live = false;
                entries_.erase(it);
                return;
            }
    }
    void clear() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Calls every callback subscribed when the invocation began and still subscribed when its turn comes.
    void invoke(Args... args) const {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        for (auto& e : snapshot) {
            if (!e->live) continue;
            try {
                e->callback(args...);
            } catch (const std::exception& ex) {
                console::error(std::string("event callback failed: ") + ex.what());
            } catch (...) {
                console::error("event callback failed: unknown failure");
            }
        }
    }

  private:
    struct Entry {
        Id id;
        std::function<void(Args...)> callback;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Id last_id_ = 0;
};

}  // namespace engine
