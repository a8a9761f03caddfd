// Events: lists of callbacks invoked in subscription order, so a callback may unsubscribe itself or others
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
        entries_.push_back(std::make_unique<Entry>(Entry{id, std::move(callback), true}));
        ++live_;
        return id;
    }
    // Removes the callback; unknown ids are ignored.
    void unsubscribe(Id id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id && (*it)->live) {
                (*it)->live = false;
                --live_;
                if (invoking_ == 0)
                    entries_.erase(it);
                else
                    dirty_ = true;  // the running invocation still walks it
                return;
            }
    }
    void clear() {
        for (auto& e : entries_) e->live = false;
        live_ = 0;
        if (invoking_ == 0)
            entries_.clear();
        else
            dirty_ = true;
    }
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    // Calls every callback subscribed when the invocation began and still subscribed when its turn comes.
    // Walks the list itself, not a copy (an event raised every frame must not allocate): entries live
    // apart and stay in place until the outermost invocation ends.
    void invoke(Args... args) const {
        if (entries_.empty()) return;
        ++invoking_;
        struct Done {
            const Event& event;
            ~Done() {
                if (--event.invoking_ == 0 && event.dirty_) {
                    event.dirty_ = false;
                    std::erase_if(event.entries_, [](const auto& e) { return !e->live; });
                }
            }
        } done{*this};
        for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
            Entry* e = entries_[i].get();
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
    mutable std::vector<std::unique_ptr<Entry>> entries_;  // swept by the invocation that ends last
    std::size_t live_ = 0;
    mutable int invoking_ = 0;    // invocations running (a callback may raise the event again)
    mutable bool dirty_ = false;  // dead entries wait for the outermost invocation to end
    Id last_id_ = 0;
};

}  // namespace engine
