/*
 * Holds engine::fast_cast to the answers of dynamic_cast, which serves as the reference
 * throughout. Small class hierarchies give it the cases that matter: an interface reached by a
 * cross cast, a type without the interface, an object too large for its memory, and a null
 * pointer. The tests repeat their casts because a first answer is worked out and later ones may
 * come from what was remembered, and both must agree. The last two tests put that memory under
 * load, with many types and with several threads at once.
 */
#include "engine/core/cast.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace {

struct Base {
    virtual ~Base() = default;
    int base_data = 0;
};
// Shares no base with Base, so getting from a Base* to a Listener* takes a cross cast that depends
// on the object's full type.
struct Listener {
    virtual ~Listener() = default;
    virtual int heard() const = 0;
};
struct Plain : Base {};
struct Padded {
    virtual ~Padded() = default;
    std::array<char, 40> bytes{};
};
// The interface after a padded base, so the cross cast moves the pointer.
struct LoudWithPadding : Padded, Base, Listener {
    int heard() const override { return 1; }
};
struct Loud : Base, Listener {
    int heard() const override { return 2; }
};
// Casting a Louder to Loud must succeed although its dynamic type is not Loud, so comparing exact
// types would not be enough.
struct Louder final : Loud {
    int heard() const override { return 3; }
};
// Too far from its base to remember: still answered right.
struct Far : std::array<char, 40000>, Base, Listener {
    int heard() const override { return 4; }
};

TEST(FastCastTest, AnswersAsDynamicCastDoesEveryTime) {
    LoudWithPadding padded;
    Loud loud;
    Louder louder;
    Plain plain;
    Far* far = new Far();  // too big for the stack of a test thread
    const std::vector<Base*> objects = {&padded, &loud, &louder, &plain, far, nullptr};
    for (int round = 0; round < 3; ++round) {  // the first round fills the memory, the rest read it
        for (Base* b : objects) {
            EXPECT_EQ(engine::fast_cast<Listener>(b), dynamic_cast<Listener*>(b));
            EXPECT_EQ(engine::fast_cast<Loud>(b), dynamic_cast<Loud*>(b));
            // The const form must find the same address as the plain one.
            EXPECT_EQ(engine::fast_cast<const Listener>(static_cast<const Base*>(b)),
                      dynamic_cast<const Listener*>(b));
            // Calling through the result checks more than the address: a pointer to the wrong
            // subobject would reach the wrong virtual table.
            if (Listener* l = engine::fast_cast<Listener>(b)) {
                EXPECT_EQ(l->heard(), dynamic_cast<Listener*>(b)->heard());
            }
        }
    }
    // Shows that the cast really moves the pointer here; a memory that kept just yes or no would
    // return the wrong address.
    EXPECT_NE(static_cast<void*>(engine::fast_cast<Listener>(static_cast<Base*>(&padded))),
              static_cast<void*>(&padded));
    delete far;
}

// Each N makes a distinct dynamic type, so one template yields as many entries to remember as a
// test wants.
template <int N>
struct Many : Base {};

template <int... N>
std::vector<Base*> make_many(std::integer_sequence<int, N...>) {
    // The objects are allocated here and owned by the caller, which deletes them through Base's
    // virtual destructor.
    return {new Many<N>()...};
}

TEST(FastCastTest, MoreTypesThanItRemembersStillAnswer) {
    std::vector<Base*> many = make_many(std::make_integer_sequence<int, 200>{});
    Loud loud;
    many.push_back(&loud);
    for (int round = 0; round < 2; ++round)
        for (Base* b : many) EXPECT_EQ(engine::fast_cast<Listener>(b), dynamic_cast<Listener*>(b));
    // loud lives on the stack, so it has to leave the list before the loop deletes the rest.
    many.pop_back();
    for (Base* b : many) delete b;
}

TEST(FastCastTest, ThreadsFillingTheMemoryAtOnceAgree) {
    std::vector<Base*> many = make_many(std::make_integer_sequence<int, 64>{});
    Loud loud;
    many.push_back(&loud);
    std::vector<std::thread> threads;
    std::array<int, 4> wrong{};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread counts in its own element of wrong, so the tally itself needs no lock
            // and is read after the joins.
            for (Base* b : many)
                if (engine::fast_cast<Loud>(b) != dynamic_cast<Loud*>(b)) ++wrong[std::size_t(t)];
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong, (std::array<int, 4>{}));
    many.pop_back();
    for (Base* b : many) delete b;
}

}  // namespace
