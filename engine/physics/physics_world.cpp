// The world: membership of colliders and bodies, the step that runs everything in order, and the
// delivery of enters and exits.
#include "engine/physics/physics_internal.h"

#include <string>
#include "engine/core/console.h"

namespace engine {

// Links the slot to the body its collider is attached to at this moment. When the link changes,
// the old and the new body are both marked for a mass update and woken, because one loses the
// collider and the other gains it; either may be null. The slot is then stamped with body_gen,
// which add_body and remove_body raise, so an older stamp shows that the set of bodies has changed
// since the link was made.
void PhysicsWorld::State::resolve_body(Slot& s) {
    Rigidbody* b = s.collider->attached_rigidbody();
    if (b != s.body) {
        for (Rigidbody* touched : {s.body, b})
            if (touched) {
                touched->mass_dirty_ = true;
                touched->wake_up();
            }
        s.body = b;
    }
    s.body_gen = body_gen;
    s.chain = chain_of(*s.tf);
}

// Gives the collider a slot, reusing a free one before growing the list, and starts it in the
// loose list. A collider that already holds a slot is left alone, so adding twice does no harm.
void PhysicsWorld::State::add_collider(Collider& c) {
    if (c.slot_ >= 0) return;
    uint32_t idx;
    if (!free_slots.empty()) {
        idx = free_slots.back();
        free_slots.pop_back();
    } else {
        idx = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[idx];
    // A reused slot still holds the last occupant's values, such as its still count, so everything
    // is reset before filling it.
    s = Slot{};
    s.collider = &c;
    s.serial = next_serial;
    // Wraps to 1 and not to 0, because remove_collider writes serial 0 into a vacated slot and
    // into the collider that left. After kMaxSerial is handed out, the next collider gets 1.
    next_serial = next_serial >= kMaxSerial ? 1 : next_serial + 1;
    c.slot_ = static_cast<int32_t>(idx);
    c.serial_ = s.serial;
    s.tf = &c.transform();
    resolve_body(s);
    read_pose(s);
    to_loose(idx);
    fresh.push_back(idx);
    ++collider_members;
}

// Takes the collider out at once but leaves its index in the loose or fixed list; step() drops
// such entries later by looking at `where`. The call does nothing for a collider without a slot or
// when the slot belongs to another one, so repeated removal is harmless.
void PhysicsWorld::State::remove_collider(Collider& c) {
    if (c.slot_ < 0 || static_cast<std::size_t>(c.slot_) >= slots.size()) return;
    const uint32_t idx = static_cast<uint32_t>(c.slot_);
    Slot& s = slots[idx];
    if (s.collider != &c) return;
    if (s.body) {
        s.body->mass_dirty_ = true;
        s.body->wake_up();
    }
    if (s.where == kFixed) tree_dirty = true;
    // Copied before the slot is cleared, since end_pairs_of finds the pairs by this number.
    const uint32_t serial = s.serial;
    s.where = kNowhere;
    s.collider = nullptr;
    s.body = nullptr;
    s.serial = 0;
    c.slot_ = -1;
    c.serial_ = 0;
    // Goes to freed and not to free_slots: the lists and the tree may still name this index.
    // Handing it out now would let an old entry stand for a new collider.
    freed.push_back(idx);
    --collider_members;
    // Comes last because it can run game code through the exit callbacks. By then the collider is
    // fully out, so code that adds or removes colliders meets a consistent state.
    end_pairs_of(serial);
}

// Takes up an edit to a collider: the slot is marked dirty and its pose read again, and its body
// is woken with its mass to be worked out anew. A settled collider goes back to the loose list, as
// the tree was built from its old box.
void PhysicsWorld::State::collider_changed(Collider& c) {
    if (c.slot_ < 0 || static_cast<std::size_t>(c.slot_) >= slots.size()) return;
    const uint32_t idx = static_cast<uint32_t>(c.slot_);
    Slot& s = slots[idx];
    s.dirty = true;
    if (s.body) {
        s.body->mass_dirty_ = true;
        s.body->wake_up();
    }
    read_pose(s);
    if (s.where == kFixed) to_loose(idx);
}

// Appends the body and raises body_gen, which puts every slot's stamp out of date so that links to
// bodies can be looked up again. index_ is the body's place in the list and, during a step, also
// its place in sbodies.
void PhysicsWorld::State::add_body(Rigidbody& b) {
    if (b.index_ >= 0) return;
    b.index_ = static_cast<int32_t>(bodies.size());
    bodies.push_back(&b);
    b.mass_dirty_ = true;
    b.has_previous_ = false;
    ++body_gen;
    ++body_members;
}

void PhysicsWorld::State::remove_body(Rigidbody& b) {
    if (b.index_ < 0 || static_cast<std::size_t>(b.index_) >= bodies.size() || bodies[b.index_] != &b) return;
    // Leaves a hole instead of erasing, so the index_ of the other bodies stays right. Removing B
    // from A, B, C gives A, null, C, and C keeps index 2 until the next step compacts the list and
    // gives it 1. Loops over bodies outside that compacted stretch must therefore test for null.
    bodies[b.index_] = nullptr;
    b.index_ = -1;
    ++body_gen;
    --body_members;
    // No slot may keep pointing at it: it can be freed before the next step.
    for (Slot& s : slots)
        if (s.body == &b) {
            s.body = nullptr;
            s.body_gen = 0;
        }
}

// Tells one side of a pair about an enter or exit; side 0 is r.a and side 1 is r.b. The serials go
// along with the pointers because a collider that leaves and joins again gets a new serial, and
// the old pair must not speak for it.
void PhysicsWorld::State::deliver(PairRecord& r, int side, bool enter) {
    Collider* self = side == 0 ? r.a : r.b;
    Collider* other = side == 0 ? r.b : r.a;
    const uint32_t self_serial = side == 0 ? r.serial_a : r.serial_b;
    const uint32_t other_serial = side == 0 ? r.serial_b : r.serial_a;
    bool& told = side == 0 ? r.told_a : r.told_b;
    if (!live(self, self_serial)) return;
    if (enter) {
        if (r.ended || !live(other, other_serial)) return;
        // Set before the callback runs. If the callback removes the other collider, end_pairs_of
        // calls deliver again from inside this call, and this side then gets its exit because it
        // already counts as told.
        told = true;
    } else if (!told) {
        return;  // a side never hears an exit without its enter
    }
    // Stop when a callback takes this side out, or (for an enter) ends the pair.
    auto ok = [&] { return live(self, self_serial) && (!enter || !r.ended); };
    if (r.kind == kTriggerPair) {
        if (enter)
            send(
                *self, "on_trigger_enter", [&](Component& c) { c.on_trigger_enter(*other); }, ok);
        else
            send(
                *self, "on_trigger_exit", [&](Component& c) { c.on_trigger_exit(*other); }, ok);
        return;
    }
    // The record keeps normal and velocity as side 0 receives them, so side 1 gets both reversed:
    // a normal of (0, 1, 0) for r.a arrives as (0, -1, 0) at r.b.
    const Contact contact{Ref<Collider>(other), r.point, side == 0 ? r.normal : -r.normal,
                          side == 0 ? r.velocity : -r.velocity};
    if (enter)
        send(
            *self, "on_contact_enter", [&](Component& c) { c.on_contact_enter(contact); }, ok);
    else
        send(
            *self, "on_contact_exit", [&](Component& c) { c.on_contact_exit(contact); }, ok);
}

// Ends each open pair of a departing collider and sends the exit to the side that stays; the
// departing side gets none. The staying side's body is woken, since what it rested on may be gone.
void PhysicsWorld::State::end_pairs_of(uint32_t serial) {
    for (std::size_t i = 0; i < pairs.capacity(); ++i) {
        PairRecord& r = pairs.at(i);
        if (!PairTable::holds(r) || r.ended || (r.serial_a != serial && r.serial_b != serial)) continue;
        // Marked before deliver, so a nested call from game code skips this pair and the exit is
        // not sent twice.
        r.ended = true;
        Collider* stays = r.serial_a == serial ? r.b : r.a;
        if (stays->slot_ >= 0)
            if (Rigidbody* body = slots[static_cast<std::size_t>(stays->slot_)].body) body->wake_up();
        deliver(r, r.serial_a == serial ? 1 : 0, false);
    }
}

// Sends all exits before any enter. Callbacks can end pairs whose enters are still queued; deliver
// drops those by checking r.ended and both serials, so the queues need no cleaning up in between.
void PhysicsWorld::State::dispatch() {
    for (std::size_t i = 0; i < exits.size(); ++i) deliver(pairs.at(exits[i].record), exits[i].side, false);
    for (std::size_t i = 0; i < enters.size(); ++i) deliver(pairs.at(enters[i].record), enters[i].side, true);
    exits.clear();
    enters.clear();
}

// Moves colliders between the two lists, compacting each in place with w as the write position.
// The fixed list goes first, so a collider sent back to loose there is looked at again in the
// second pass.
void PhysicsWorld::State::refresh_colliders() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < fixed.size(); ++r) {
        const uint32_t idx = fixed[r];
        Slot& s = slots[idx];
        if (s.where != kFixed) continue;
        // A destroyed one stays until its end-of-frame leave unless it overlaps something (see step).
        check_body(s);
        if (s.body || read_pose(s)) {
            to_loose(idx);
            continue;
        }
        fixed[w++] = idx;
    }
    fixed.resize(w);

    w = 0;
    for (std::size_t r = 0; r < loose.size(); ++r) {
        const uint32_t idx = loose[r].slot;
        Slot& s = slots[idx];
        if (s.where != kLoose) continue;
        if (s.collider->destroyed()) {
            // Only noted here; the entry stays in the list until step() has removed the collider
            // and filters by `where`.
            doomed.push_back(s.collider);
            loose[w++] = loose[r];
            continue;
        }
        check_body(s);
        if (!s.body) {
            if (read_pose(s)) {
                // Any movement restarts the count, so a bodiless collider becomes fixed only after
                // kSettleSteps unmoved steps in a row. Since the tree is rebuilt when a collider
                // settles, this keeps a moving one from forcing a rebuild each step.
                s.still = 0;
            } else if (++s.still >= kSettleSteps) {
                s.where = kFixed;
                fixed.push_back(idx);
                tree_dirty = true;
                continue;
            }
        }
        loose[w++] = loose[r];
    }
    loose.resize(w);
}

// Runs one step in a fixed order: membership is settled first, then bodies move, then pairs are
// found and solved, and game code hears of enters and exits last. Indices into bodies, sbodies and
// slots are held across the middle part, so nothing there may change membership.
void PhysicsWorld::State::step(float step_dt) {
    dt = step_dt;
    unloading = nullptr;
    ++step_id;
    ++steps;
    pairs.purge();
    fresh.clear();

    // Colliders: drop the destroyed, re-link bodies, re-read bodiless poses.
    refresh_colliders();
    // Destroyed colliders that still overlap something leave now, so the other side hears of it at
    // this step; the rest leave with the end-of-frame destruction.
    for (std::size_t i = 0; i < pairs.capacity(); ++i) {
        const PairRecord& r = pairs.at(i);
        if (!PairTable::holds(r) || r.ended) continue;
        // A collider with several pairs is listed several times; the repeats are harmless because
        // remove_collider returns once slot_ is -1.
        if (r.a->destroyed()) doomed.push_back(r.a);
        if (r.b->destroyed()) doomed.push_back(r.b);
    }
    for (Rigidbody* b : bodies)
        if (b && b->destroyed()) doomed_bodies.push_back(b);
    // Bodies go before colliders, so no slot still points at a removed body when the exit
    // callbacks below start to run.
    for (Rigidbody* b : doomed_bodies) remove_body(*b);
    doomed_bodies.clear();
    // Leaving may call game code (exits), which may change membership; the lists cope with that.
    for (std::size_t i = 0; i < doomed.size(); ++i) remove_collider(*doomed[i]);
    doomed.clear();
    // Nothing may name a slot that left: freed slots are handed out again below.
    loose.erase(std::remove_if(loose.begin(), loose.end(),
                               [&](const LooseEntry& e) { return slots[e.slot].where != kLoose; }),
                loose.end());
    fixed.erase(
        std::remove_if(fixed.begin(), fixed.end(), [&](uint32_t i) { return slots[i].where != kFixed; }),
        fixed.end());

    // Bodies: compact, integrate, write transforms.
    bodies.erase(std::remove(bodies.begin(), bodies.end(), nullptr), bodies.end());
    // sbodies[i] belongs to bodies[i], and one extra entry at the end serves colliders without a
    // body. Three bodies give four entries, with index 3 as the shared one.
    sbodies.resize(bodies.size() + 1);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        bodies[i]->index_ = static_cast<int32_t>(i);
        integrate(*bodies[i], sbodies[i]);
    }
    sbodies.back() = SolverBody{};  // every static collider

    // Shapes of colliders on bodies, from the transforms just written.
    for (LooseEntry& e : loose) {
        Slot& s = slots[e.slot];
        if (s.where == kLoose && s.body) read_pose(s);
    }

    if (tree_dirty) {
        // A ground spanning the town would widen every tree node above it, so such colliders are
        // kept apart and tested directly.
        tree_boxes.clear();
        tree_ids.clear();
        wide.clear();
        for (uint32_t idx : fixed) {
            const Vector3 size = slots[idx].box.size();
            // Height is left out on purpose of the test: a tall collider that is narrow in x and z
            // still goes into the tree.
            if (size.x > kWideCollider || size.z > kWideCollider) {
                wide.push_back(idx);
            } else {
                tree_boxes.push_back(slots[idx].box);
                tree_ids.push_back(idx);
            }
        }
        tree.build(tree_boxes.data(), tree_ids.data(), tree_ids.size());
        tree_dirty = false;
    }
    // Only now has every removed index left the loose list, the fixed list and the tree, so the
    // slots can be reused. Slots freed by callbacks at the end of a step wait for the next one.
    free_slots.insert(free_slots.end(), freed.begin(), freed.end());
    freed.clear();

    spairs.clear();
    scontacts.clear();
    const uint32_t moves_at_search = pairs.moves();
    find_pairs();
    solve(moves_at_search);
    judge_calm();

    // Results back to the bodies; pushed-out bodies carry their colliders along.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody& b = *bodies[i];
        const SolverBody& sb = sbodies[i];
        // Kinematic bodies keep the velocity they had; the solver's result is not written to them.
        if (b.kinematic_) continue;
        b.velocity_ = snap_tiny(sb.v);
        b.angular_velocity_ = snap_tiny(sb.w);
        // dp is the push-out found by the solver. The transform, the remembered centre and the
        // written position all take it, so they describe the same pose: a height of 1 with a push
        // of 0.02 becomes 1.02 in each.
        if (nonzero(sb.dp)) {
            b.transform().set_position(sb.origin + sb.dp);
            b.previous_center_ = sb.com + sb.dp;
            b.written_position_ = sb.origin + sb.dp;
        }
    }
    for (LooseEntry& e : loose) {
        Slot& s = slots[e.slot];
        if (s.where != kLoose || !s.body || s.body->index_ < 0) continue;
        const Vector3 d = sbodies[static_cast<std::size_t>(s.body->index_)].dp;
        if (!nonzero(d)) continue;
        // The push-out is a pure shift, so shape, box and position are moved by the same amount
        // instead of being read again.
        geom::translate(s.shape, d);
        s.box.min += d;
        s.box.max += d;
        s.pos += d;
    }

    // Enters and exits from the pairs found. Quietness must be judged as it was while pairs were
    // searched, so bodies woken by an ending pair wake only after the scan.
    for (std::size_t i = 0; i < pairs.capacity(); ++i) {
        PairRecord& r = pairs.at(i);
        if (!PairTable::holds(r)) continue;
        if (r.seen == step_id) {
            if (r.is_new) {
                r.is_new = false;
                enters.push_back({static_cast<uint32_t>(i), 0});
                enters.push_back({static_cast<uint32_t>(i), 1});
            }
        } else if (!r.ended) {
            // slot_ is valid for both sides here, because a collider that leaves has its pairs
            // ended on the way out.
            const Slot& sa = slots[static_cast<std::size_t>(r.a->slot_)];
            const Slot& sb = slots[static_cast<std::size_t>(r.b->slot_)];
            if (quiet(sa) && quiet(sb)) {
                r.seen = step_id;  // not tested this step because nothing moved: still touching
                continue;
            }
            r.ended = true;
            for (Rigidbody* body : {sa.body, sb.body})
                if (body && body->index_ >= 0) calm[static_cast<std::size_t>(body->index_)] = 0;
            exits.push_back({static_cast<uint32_t>(i), 0});
            exits.push_back({static_cast<uint32_t>(i), 1});
        }
    }
    update_sleep();
    // Last, because callbacks may add or remove colliders and bodies, which would upset the
    // indices used above.
    dispatch();
}

// ============================================================================================================
// PhysicsWorld
// ============================================================================================================

PhysicsWorld::PhysicsWorld() : s_(std::make_unique<State>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Members still here (only if the world goes before its components) must not point back at it.
    for (auto& slot : s_->slots)
        if (slot.collider) {
            slot.collider->slot_ = -1;
            slot.collider->serial_ = 0;
        }
    for (Rigidbody* b : s_->bodies)
        if (b) b->index_ = -1;
}

void PhysicsWorld::physics_step(double dt) {
    // Written as !(dt > 0) so that NaN is refused along with zero and negative values. A call made
    // from a callback during a step is ignored too, since the step's working lists are in use.
    if (!(dt > 0) || !std::isfinite(dt) || s_->stepping) return;
    // Clears the flag on every way out, including an exception; otherwise all later steps would be
    // ignored.
    struct Flag {
        bool& f;
        explicit Flag(bool& b) : f(b) { f = true; }
        ~Flag() { f = false; }
    } flag(s_->stepping);
    s_->step(static_cast<float>(dt));
}

void PhysicsWorld::scene_unloading(const Scene& scene) {
    // Only the address is kept, and it is forgotten at scene_loaded or at the next step, whichever
    // comes first.
    s_->unloading = &scene;
}

void PhysicsWorld::scene_loaded(const Scene&) {
    s_->unloading = nullptr;
}

Vector3 PhysicsWorld::gravity() const {
    return s_->gravity;
}

void PhysicsWorld::set_gravity(Vector3 g) {
    if (!finite(g)) {
        console::error("set_gravity: the gravity must be finite");
        return;
    }
    // Sleeping bodies would not notice a new pull, so all are woken; setting the same value again
    // leaves them asleep.
    if (!(g == s_->gravity))
        for (Rigidbody* b : s_->bodies)
            if (b) b->wake_up();
    s_->gravity = g;
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        console::error("set_layers_collide: layers " + std::to_string(a) + " and " + std::to_string(b) +
                       " must both be within 0..31");
        return;
    }
    // Row x holds one bit per layer y. Both directions are written so the answer does not depend
    // on argument order: for layers 2 and 5, bit 5 (value 32) changes in row 2 and bit 2 (value 4)
    // in row 5.
    auto set = [&](int x, int y) {
        if (collide)
            s_->matrix[x] |= 1u << y;
        else
            s_->matrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        console::error("layers_collide: layers " + std::to_string(a) + " and " + std::to_string(b) +
                       " must both be within 0..31");
        return false;
    }
    return (s_->matrix[a] >> b) & 1u;
}

// Counted separately because slots.size() also includes vacated slots, just as the body list can
// hold nulls.
std::size_t PhysicsWorld::collider_count() const {
    return s_->collider_members;
}
std::size_t PhysicsWorld::body_count() const {
    return s_->body_members;
}
uint64_t PhysicsWorld::step_count() const {
    return s_->steps;
}

void PhysicsWorld::add_collider(Collider& c) {
    s_->add_collider(c);
}
void PhysicsWorld::remove_collider(Collider& c) {
    s_->remove_collider(c);
}
void PhysicsWorld::collider_changed(Collider& c) {
    s_->collider_changed(c);
}
void PhysicsWorld::add_body(Rigidbody& b) {
    s_->add_body(b);
}
void PhysicsWorld::remove_body(Rigidbody& b) {
    s_->remove_body(b);
}

// Brings the stored poses up to date with the transforms without running a step. A settled
// collider that has moved returns to the loose list, because the tree still holds its old box.
void PhysicsWorld::sync_transforms() {
    State& s = *s_;
    for (uint32_t idx = 0; idx < s.slots.size(); ++idx) {
        auto& slot = s.slots[idx];
        if (!slot.collider || slot.where == kNowhere) continue;
        if (s.read_pose(slot) && slot.where == kFixed) s.to_loose(idx);
    }
}

}  // namespace engine
