// Per-class tables of named methods.
//
// Delayed and repeating calls by name, sequences started by name and buttons bound in a scene all name
// a method of a component class. Each class that offers such methods declares its table with
// ENGINE_METHODS(Self, Base) in its body and fills it with ENGINE_METHOD_TABLE(Self) in its source;
// a lookup walks from the class to its bases. Tables are built once, on first use, and never change.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace engine {

// The one argument a scene binding may pass to a method: none, a number, a flag, a text or a component.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Ref<Component>>;

struct MethodEntry {
    std::string name;
    // Calls the method with the bound argument; throws std::invalid_argument for a wrong argument kind.
    std::function<void(Component&, const MethodArg&)> call;
    // For sequence methods: makes the sequence (not yet started). Empty for plain methods.
    std::function<Sequence(Component&)> make_sequence;
    bool takes_argument = false;
};

class MethodTable {
  public:
    explicit MethodTable(const MethodTable* base) : base_(base) {}
    // The entry named `name` in this class or its bases; nullptr when there is none.
    const MethodEntry* find(std::string_view name) const;
    std::vector<MethodEntry>& entries() { return entries_; }

    template <class Self>
    class Builder {
      public:
        explicit Builder(MethodTable& t) : t_(t) {}
        // A method without arguments; also callable by delayed and repeating calls.
        Builder& method(std::string name, void (Self::*m)()) {
            t_.entries_.push_back({std::move(name),
                                   [m](Component& c, const MethodArg&) { (static_cast<Self&>(c).*m)(); },
                                   {},
                                   false});
            return *this;
        }
        // A method taking one bound argument (int, float, bool, std::string, or a component type).
        template <class A>
        Builder& method(std::string name, void (Self::*m)(A)) {
            using Plain = std::remove_cvref_t<std::remove_pointer_t<A>>;
            t_.entries_.push_back({std::move(name),
                                   [m](Component& c, const MethodArg& arg) {
                                       (static_cast<Self&>(c).*m)(unpack<A, Plain>(arg));
                                   },
                                   {},
                                   true});
            return *this;
        }
        // A method returning a sequence; starting it by name runs it on the component.
        Builder& sequence(std::string name, Sequence (Self::*m)()) {
            t_.entries_.push_back(
                {std::move(name),
                 [m](Component& c, const MethodArg&) { detail_start(c, (static_cast<Self&>(c).*m)()); },
                 [m](Component& c) { return (static_cast<Self&>(c).*m)(); }, false});
            return *this;
        }

      private:
        template <class A, class Plain>
        static decltype(auto) unpack(const MethodArg& arg) {
            if constexpr (std::is_same_v<Plain, std::string> || std::is_same_v<Plain, std::string_view>) {
                if (auto* s = std::get_if<std::string>(&arg)) return static_cast<const std::string&>(*s);
                throw std::invalid_argument("the method needs a text argument");
            } else if constexpr (std::is_same_v<Plain, int> || std::is_same_v<Plain, float> ||
                                 std::is_same_v<Plain, bool>) {
                if (auto* v = std::get_if<Plain>(&arg)) return Plain(*v);
                if (auto* i = std::get_if<int>(&arg)) return static_cast<Plain>(*i);
                if (auto* f = std::get_if<float>(&arg)) return static_cast<Plain>(*f);
                throw std::invalid_argument("the method needs a number argument");
            } else {
                static_assert(std::is_base_of_v<Component, Plain>, "unsupported bound argument type");
                auto* ref = std::get_if<Ref<Component>>(&arg);
                Plain* p = ref ? dynamic_cast<Plain*>(ref->get()) : nullptr;
                if constexpr (std::is_pointer_v<A>) {
                    return p;
                } else {
                    if (!p) throw MissingReference("the bound " + type_name<Plain>() + " argument is absent");
                    return static_cast<A>(*p);
                }
            }
        }
        MethodTable& t_;
    };

  private:
    static void detail_start(Component& c, Sequence s);
    const MethodTable* base_;
    std::vector<MethodEntry> entries_;
};

}  // namespace engine

// In a component class body: declares its table of named methods.
#define ENGINE_METHODS(Self, Base)                                         \
  public:                                                                  \
    static const ::engine::MethodTable& class_methods();                   \
    const ::engine::MethodTable& methods() const override {                \
        return Self::class_methods();                                      \
    }                                                                      \
                                                                           \
  private:                                                                 \
    static void describe_methods(::engine::MethodTable::Builder<Self>& t); \
    using MethodsBase_ = Base;                                             \
                                                                           \
  public:

// In the class's source file, followed by a body that fills `t`: t.method("Name", &Self::Name);
#define ENGINE_METHOD_TABLE(Self)                                    \
    const ::engine::MethodTable& Self::class_methods() {             \
        static const ::engine::MethodTable table = [] {              \
            ::engine::MethodTable t(&MethodsBase_::class_methods()); \
            ::engine::MethodTable::Builder<Self> b(t);               \
            describe_methods(b);                                     \
            return t;                                                \
        }();                                                         \
        return table;                                                \
    }                                                                \
    void Self::describe_methods([[maybe_unused]] ::engine::MethodTable::Builder<Self>& t)
