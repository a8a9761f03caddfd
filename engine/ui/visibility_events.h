// Calls bound in a scene to an object being shown or hidden: the way a panel tells others that it opened
// or closed, without the code that opens it knowing who listens.
//
// "Shown" runs each time the component becomes enabled on an object active in the hierarchy (the scene
// starts with it active, or it or a parent is switched on); "hidden" each time that ends (switched off,
// destroyed, or its scene unloading). Calls run in binding order, each inside the engine's exception
// boundary, like a button's bound calls (a missing target or method is one console error line).
//
// Ownership: holds only checked handles to its targets. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/ui.h"

namespace engine {

class VisibilityEvents : public Component {
  public:
    // Binds `method` of `target`'s table of named methods to the object being shown.
    void bind_shown(Ref<Component> target, std::string method, MethodArg argument = {});
    // Binds `method` of `target`'s table of named methods to the object being hidden.
    void bind_hidden(Ref<Component> target, std::string method, MethodArg argument = {});
    const std::vector<BoundCall>& shown_calls() const { return shown_; }
    const std::vector<BoundCall>& hidden_calls() const { return hidden_; }

    void on_enable() override;
    void on_disable() override;

  private:
    std::vector<BoundCall> shown_;
    std::vector<BoundCall> hidden_;
};

}  // namespace engine
