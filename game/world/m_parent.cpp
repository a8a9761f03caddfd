/*
 * Hangs a tool on one of three constraint sources through a pending request: on_start, hand and
 * back only store a mode, and on_frame turns it into weights and clears it.
 */
#include "game/world/m_parent.h"

#include "engine/core/console.h"
#include "engine/media/animation.h"

ENGINE_METHOD_TABLE(mParent) {
    t.method("hand", &mParent::hand);
    t.method("back", &mParent::back);
}

namespace {
constexpr int kGround = 0, kHand = 1, kBack = 2;
}

void mParent::on_start() {
    m_Mode = Mode::Ground;
    engine::console::info("ground");
}

void mParent::hand() {
    m_Mode = Mode::Hand;
    engine::console::info("hand");
}

void mParent::back() {
    m_Mode = Mode::Back;
    engine::console::info("back");
}

void mParent::on_frame() {
    if (m_Mode == Mode::Idle) return;
    engine::SceneObject& holder = *mParentCon;
    auto* constraint = holder.get_component<engine::MultiParentConstraint>();
    if (!constraint)
        throw engine::MissingReference("mParent: \"" + holder.name() +
                                       "\" carries no multi-parent constraint");
    // kBack is the highest index written below, so a count of 2 fails and 3 passes.
    if (constraint->source_count() <= kBack)
        throw engine::MissingReference("mParent: the constraint on \"" + holder.name() +
                                       "\" needs the ground, hand and back sources");
    // Written only once all three are known to exist, so a short list never leaves half a switch.
    constraint->set_source_weight(kGround, m_Mode == Mode::Ground ? 1.0f : 0.0f);
    constraint->set_source_weight(kHand, m_Mode == Mode::Hand ? 1.0f : 0.0f);
    constraint->set_source_weight(kBack, m_Mode == Mode::Back ? 1.0f : 0.0f);
    // Clearing comes last because both throws above must leave the request in place for the next
    // frame's try.
    m_Mode = Mode::Idle;
}
