/*
 * Keeps two lists of bound calls and runs one of them in order when the component is enabled, the
 * other when it is disabled.
 */
#include "engine/ui/visibility_events.h"

#include <utility>

namespace engine {

void VisibilityEvents::bind_shown(Ref<Component> target, std::string method, MethodArg argument) {
    // Nothing filters duplicates: the same method bound twice runs twice.
    shown_.push_back({target, std::move(method), std::move(argument), false});
}

void VisibilityEvents::bind_hidden(Ref<Component> target, std::string method, MethodArg argument) {
    hidden_.push_back({target, std::move(method), std::move(argument), false});
}

// Over a copy: a call may bind more, or switch this object again.
void VisibilityEvents::on_enable() {
    // A call bound during this pass first runs at the next enable.
    const std::vector<BoundCall> calls = shown_;
    for (const BoundCall& c : calls) detail::run_bound_call(c, *this, c.argument);
}

void VisibilityEvents::on_disable() {
    const std::vector<BoundCall> calls = hidden_;
    for (const BoundCall& c : calls) detail::run_bound_call(c, *this, c.argument);
}

}  // namespace engine
