// Timers in time order: the one list behind the engine's delayed calls, timed waits and timed destruction,
// the tween service's delayed calls and the simulated services' timers.
//
// A TimerList<P> keeps its timers on two clocks, game time and real time, each in a time wheel of
// kWheelSlots slots of 1/kTicksPerSecond s (two seconds ahead); timers further out wait in a heap and move
// into the wheel as their time nears. fire_due() and take_due() visit only the slots their clock passed
// since the last call, so timers that are not due cost a frame nothing. The slots hold their timers in
// small blocks shared by the whole list and reused newest first, so timers stay close together in memory.
//
// Every timer made with add() or add_for() has an id (0 is never one) for cancel() and pending(); one made
// with add_for() names a target (an object or component handle) and is dropped silently when that target is
// gone by the time it comes due. add_untracked() makes a timer without an id, for payloads that can tell
// for themselves whether they still matter.
//
// Ownership: the list owns each payload until its timer fires (the payload is handed over) or is cancelled
// (the payload is destroyed at once). Storage is kept between calls, so a steady frame allocates nothing.
// It reads no clock itself: callers pass their clock's time. Main thread only.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

enum class TimeBase : uint8_t { Game, Real };

// Identifies one timer of a list; 0 is never a timer. Ids are not reused within the process (until 2^32
// timers have been made).
using TimerId = uint64_t;

namespace detail {
// Process-wide, so an id kept from an earlier engine never names a timer of a later one.
inline uint32_t g_timer_serial = 0;
inline uint32_t next_timer_serial() {
    if (++g_timer_serial == 0) g_timer_serial = 1;
    return g_timer_serial;
}
}  // namespace detail

template <class P>
class TimerList {
  public:
    static constexpr int kTicksPerSecond = 256;
    static constexpr int64_t kWheelSlots = 512;
    // The engine's clocks are running sums of frame times, so n frames of dt may add up to a few rounding
    // errors less than n * dt: a timer that far short of its time at a call is due at that call, or a wait
    // of a whole number of frames would end a frame late. Far below any frame time, even a paused one.
    static constexpr double kEarly = 1e-6;

    TimerList() = default;
    TimerList(const TimerList&) = delete;
    TimerList& operator=(const TimerList&) = delete;

    // A timer on `base`'s clock, due when that clock reads `due` seconds or more, less kEarly (NaN counts
    // as due at once; +infinity never comes due).
    TimerId add(TimeBase base, double due, P payload) {
        return insert(base, due, std::move(payload), {}, false);
    }
    // The same, for `target`: when the timer comes due and the target is gone, it is dropped without
    // firing. A target already absent is allowed (the timer then never fires).
    TimerId add_for(HandleId target, TimeBase base, double due, P payload) {
        return insert(base, due, std::move(payload), target, true);
    }
    // A timer without an id, for small plain payloads that say for themselves whether they still matter
    // (the caller checks when it comes due): it cannot be cancelled or found and costs no bookkeeping.
    // purge_untracked() drops those that no longer matter before their time.
    void add_untracked(TimeBase base, double due, P payload) {
        static_assert(kInline, "an untracked timer's payload travels in its entry");
        ++untracked_;
        Entry& e = schedule(base, due, kUntracked, 0);
        payload_of(e) = std::move(payload);
        settle(base, e);
    }

    // Drops a pending timer and its payload; false when the id is unknown, fired or cancelled already.
    bool cancel(TimerId id) {
        if (!pending(id)) return false;
        drop(static_cast<uint32_t>(id & 0xffffffffu));
        return true;
    }
    // True while the timer waits to fire.
    bool pending(TimerId id) const {
        const uint64_t index = id & 0xffffffffu;
        const auto serial = static_cast<uint32_t>(id >> 32);
        return serial != 0 && index < meta_.size() && meta_[index].serial == serial;
    }
    // Timers waiting to fire (including those whose target is already gone, and untracked ones).
    std::size_t size() const { return live_ + untracked_; }
    bool empty() const { return live_ + untracked_ == 0; }

    // Fires every timer of `base` due at `now`: earliest first (ties in the order they were added), each
    // taken off the list before f(id, payload, target) runs (`target` is the live pointer of its target,
    // or nullptr for a timer without one; `id` is 0 for an untracked one). Timers f adds wait for a later
    // call, even when already due; a timer f cancels does not fire. A call from inside f does nothing.
    template <class F>
    void fire_due(TimeBase base, double now, F&& f) {
        if (firing_ || std::isnan(now)) return;
        batch_.clear();
        sweep(wheels_[static_cast<int>(base)], now, [this](const Entry& e) { batch_.push_back(e); });
        if (batch_.empty()) return;
        if (!std::is_sorted(batch_.begin(), batch_.end(), earlier))
            std::sort(batch_.begin(), batch_.end(), earlier);
        firing_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{firing_};
        for (std::size_t i = 0; i < batch_.size(); ++i) {
            Entry& e = batch_[i];
            if (!live(e)) continue;  // cancelled by an earlier timer's callback
            void* target = nullptr;
            P payload = take(e, target);
            if (target != kGone) f(e.slot == kUntracked ? TimerId{0} : id_of(e), payload, target);
        }
    }

    // Takes every timer of `base` due at `now` off the list and appends its payload to `out`, in no
    // particular order (timers whose target is gone are dropped). For callers that order what came due
    // themselves and run none of their own code meanwhile: cheaper than fire_due.
    void take_due(TimeBase base, double now, std::vector<P>& out) {
        if (firing_ || std::isnan(now)) return;
        sweep(wheels_[static_cast<int>(base)], now, [&](const Entry& e) {
            Entry copy = e;
            void* target = nullptr;
            P payload = take(copy, target);
            if (target != kGone) out.push_back(std::move(payload));
        });
    }

    // f(id, payload, target handle, has target) for every pending timer with an id, in no particular order.
    // f must not add or cancel timers.
    template <class F>
    void for_each(F&& f) const {
        auto* self = const_cast<TimerList*>(this);  // walks without changing anything
        self->each_entry([&](Entry& e) {
            if (e.slot != kUntracked && live(e))
                f(id_of(e), std::as_const(self->payload_of(e)), targets_[e.slot],
                  (meta_[e.slot].flags & kTarget) != 0);
            return false;
        });
    }
    // Cancels every pending timer with an id for which pred(payload, target handle, has target) holds;
    // returns how many. pred must not add or cancel timers.
    template <class Pred>
    std::size_t cancel_if(Pred&& pred) {
        std::vector<uint32_t>& doomed = scratch_;
        doomed.clear();
        each_entry([&](Entry& e) {
            if (e.slot != kUntracked && live(e) &&
                pred(std::as_const(payload_of(e)), targets_[e.slot], (meta_[e.slot].flags & kTarget) != 0))
                doomed.push_back(e.slot);
            return false;
        });
        for (uint32_t index : doomed) drop(index);
        return doomed.size();
    }
    // Drops every untracked timer for which stale(payload) holds; returns how many.
    template <class Pred>
    std::size_t purge_untracked(Pred&& stale) {
        static_assert(kInline, "an untracked timer's payload travels in its entry");
        std::size_t n = 0;
        each_entry([&](Entry& e) {
            const bool gone = e.slot == kUntracked && stale(std::as_const(payload_of(e)));
            n += gone ? 1 : 0;
            return gone;
        });
        for (Wheel& w : wheels_) std::make_heap(w.far.begin(), w.far.end(), later);
        untracked_ -= n;
        return n;
    }

  private:
    // Small plain payloads travel inside their entries; others wait in a side table by slot, so that
    // cancelling lets go of them (and what they captured) at once.
    static constexpr bool kInline = std::is_trivially_copyable_v<P> && sizeof(P) <= 32;
    struct PlainEntry {
        double due = 0;
        uint64_t order = 0;  // breaks ties between equal due times
        uint32_t slot = 0;
        uint32_t serial = 0;
    };
    struct InlineEntry : PlainEntry {
        P payload{};
    };
    using Entry = std::conditional_t<kInline, InlineEntry, PlainEntry>;
    static constexpr uint32_t kUntracked = 0xffffffffu;         // slot of an entry without an id
    static inline void* const kGone = &detail::g_timer_serial;  // take(): the target is gone

    // Per slot, read for every entry visited.
    struct Meta {
        uint32_t serial = 0;  // 0: free
        uint8_t flags = 0;
    };
    enum : uint8_t { kReal = 1, kFar = 2, kTarget = 4 };

    // A slot's timers live in a chain of blocks from the list's shared pool.
    static constexpr uint32_t kBlockEntries = 32;
    static constexpr int32_t kNoBlock = -1;
    // Every block of a chain but its tail is full.
    struct Block {
        Entry items[kBlockEntries];
        int32_t next = kNoBlock;
    };
    struct Chain {
        int32_t head = kNoBlock, tail = kNoBlock;
        uint32_t tail_count = 0;  // entries in the tail block
    };
    struct Wheel {
        std::vector<Chain> ring;               // made on first use
        int64_t cursor = 0;                    // the tick the clock last reached
        std::vector<Entry> far;                // heap, earliest on top
        std::size_t far_stale = 0;             // cancelled entries still in `far`
        uint64_t used[kWheelSlots / 64] = {};  // a bit per ring slot whose chain is not empty
    };

    static bool earlier(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    }
    static bool later(const Entry& a, const Entry& b) { return earlier(b, a); }
    static int64_t tick_of(double t) {
        constexpr double kMax = 1e15;  // ticks past this are all "never" for a game
        if (!(t > 0)) return 0;
        return t >= kMax ? static_cast<int64_t>(kMax) : static_cast<int64_t>(t * kTicksPerSecond);
    }
    static TimerId id_of(const Entry& e) { return (uint64_t{e.serial} << 32) | e.slot; }
    bool live(const Entry& e) const { return e.slot == kUntracked || meta_[e.slot].serial == e.serial; }
    P& payload_of(Entry& e) {
        if constexpr (kInline)
            return e.payload;
        else
            return payloads_[e.slot];
    }

    // Off the list: the payload, and in `target` the live target (nullptr without one, kGone when gone).
    P take(Entry& e, void*& target) {
        if (e.slot == kUntracked) {
            --untracked_;
            return std::move(payload_of(e));
        }
        P payload = std::move(payload_of(e));
        if (meta_[e.slot].flags & kTarget) {
            target = HandleTable::resolve(targets_[e.slot]);
            if (!target) target = kGone;
        }
        release(e.slot);
        return payload;
    }

    TimerId insert(TimeBase base, double due, P&& payload, HandleId target, bool has_target) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(meta_.size());
            meta_.emplace_back();
            targets_.emplace_back();
            if constexpr (!kInline) payloads_.emplace_back();
        }
        Meta& m = meta_[index];
        m.serial = detail::next_timer_serial();
        m.flags = static_cast<uint8_t>((base == TimeBase::Real ? kReal : 0) | (has_target ? kTarget : 0));
        if (has_target) targets_[index] = target;
        ++live_;
        const uint32_t serial = m.serial;
        if constexpr (!kInline) payloads_[index] = std::move(payload);
        Entry& e = schedule(base, due, index, serial);
        if constexpr (kInline) payload_of(e) = std::move(payload);
        settle(base, e);
        return (uint64_t{serial} << 32) | index;
    }

    // A new entry, written where it will stay (built elsewhere and copied, it would stall on store
    // forwarding); settle() it once its payload is in.
    Entry& schedule(TimeBase base, double due, uint32_t slot, uint32_t serial) {
        Wheel& w = wheels_[static_cast<int>(base)];
        if (w.ring.empty()) w.ring.resize(static_cast<std::size_t>(kWheelSlots));
        if (std::isnan(due)) due = std::numeric_limits<double>::lowest();
        const int64_t tick = std::max(tick_of(due), w.cursor);
        const bool far = !(tick < w.cursor + kWheelSlots) || !std::isfinite(due);
        if (slot != kUntracked && far) meta_[slot].flags |= kFar;
        // A timer far ahead moves into the wheel in some later frame: the block it will need is made now,
        // so that frame allocates nothing.
        if (far && free_blocks_.empty()) free_blocks_.push_back(new_block());
        Entry& e = far ? w.far.emplace_back() : append(w, static_cast<std::size_t>(tick & (kWheelSlots - 1)));
        e.due = due;
        e.order = ++order_;
        e.slot = slot;
        e.serial = serial;
        return e;
    }
    void settle(TimeBase base, Entry& e) {
        Wheel& w = wheels_[static_cast<int>(base)];
        if (!w.far.empty() && &e == &w.far.back()) std::push_heap(w.far.begin(), w.far.end(), later);
    }

    // An entry moving from the heap into the wheel.
    void place(Wheel& w, const Entry& e) {
        const int64_t tick = std::max(tick_of(e.due), w.cursor);
        const bool far = !(tick < w.cursor + kWheelSlots) || !std::isfinite(e.due);
        if (e.slot != kUntracked)
            meta_[e.slot].flags =
                static_cast<uint8_t>(far ? meta_[e.slot].flags | kFar : meta_[e.slot].flags & ~kFar);
        if (far) {
            w.far.push_back(e);
            std::push_heap(w.far.begin(), w.far.end(), later);
        } else {
            append(w, static_cast<std::size_t>(tick & (kWheelSlots - 1))) = e;
        }
    }

    // A fresh entry at the end of the chain. The chain knows how full its tail is, so an append touches only
    // the memory it writes.
    Entry& append(Wheel& w, std::size_t slot) {
        Chain& c = w.ring[slot];
        if (c.tail == kNoBlock) w.used[slot >> 6] |= uint64_t{1} << (slot & 63);
        if (c.tail == kNoBlock || c.tail_count == kBlockEntries) {
            const int32_t b = new_block();
            if (c.tail == kNoBlock)
                c.head = b;
            else
                blocks_[static_cast<std::size_t>(c.tail)].next = b;
            c.tail = b;
            c.tail_count = 0;
        }
        return blocks_[static_cast<std::size_t>(c.tail)].items[c.tail_count++];
    }

    int32_t new_block() {
        int32_t b;
        if (!free_blocks_.empty()) {
            b = free_blocks_.back();
            free_blocks_.pop_back();
        } else {
            b = static_cast<int32_t>(blocks_.size());
            blocks_.emplace_back();
        }
        blocks_[static_cast<std::size_t>(b)].next = kNoBlock;
        return b;
    }

    // Keeps the entries of a chain for which discard(entry) is false, in order; emptied blocks go back to
    // the pool (newest first, so the next append writes memory still in the cache).
    template <class Discard>
    void filter(Wheel& w, std::size_t slot, Discard&& discard) {
        Chain& c = w.ring[slot];
        int32_t write = c.head;
        uint32_t at = 0;
        for (int32_t b = c.head; b != kNoBlock; b = blocks_[static_cast<std::size_t>(b)].next) {
            Block& block = blocks_[static_cast<std::size_t>(b)];
            const uint32_t count = b == c.tail ? c.tail_count : kBlockEntries;
            for (uint32_t i = 0; i < count; ++i) {
                Entry& e = block.items[i];
                if (discard(e)) continue;
                Block* out = &blocks_[static_cast<std::size_t>(write)];
                if (at == kBlockEntries) {
                    write = out->next;
                    at = 0;
                    out = &blocks_[static_cast<std::size_t>(write)];
                }
                out->items[at++] = e;
            }
        }
        if (c.head == kNoBlock) return;
        if (at == 0 && write == c.head) {  // nothing kept
            release_chain(c.head);
            c = Chain{};
            w.used[slot >> 6] &= ~(uint64_t{1} << (slot & 63));
            return;
        }
        Block& last = blocks_[static_cast<std::size_t>(write)];
        const int32_t rest = last.next;
        last.next = kNoBlock;
        c.tail = write;
        c.tail_count = at;
        release_chain(rest);
    }

    void release_chain(int32_t b) {
        // Reversed, so the chain's first block is handed out first.
        const std::size_t first = free_blocks_.size();
        for (; b != kNoBlock; b = blocks_[static_cast<std::size_t>(b)].next) free_blocks_.push_back(b);
        std::reverse(free_blocks_.begin() + static_cast<std::ptrdiff_t>(first), free_blocks_.end());
    }

    // Hands every live entry of `w` due at `now` (within kEarly) to take(entry) and moves the clock's cursor
    // there: the slots the clock passed (each once at most, however far it jumped), then the heap.
    template <class Take>
    void sweep(Wheel& w, double clock, Take&& take_entry) {
        if (w.ring.empty()) return;
        const double now = clock + kEarly;
        const int64_t target = std::max(tick_of(now), w.cursor);
        const int64_t last = std::min(target, w.cursor + kWheelSlots - 1);
        // Only slots whose bit is set are visited: an idle list costs a frame a few compares.
        for (int64_t t = w.cursor; t <= last;) {
            const auto slot = static_cast<std::size_t>(t & (kWheelSlots - 1));
            const uint64_t bits = w.used[slot >> 6] >> (slot & 63);
            if (bits == 0) {
                t += 64 - static_cast<int64_t>(slot & 63);
                continue;
            }
            t += std::countr_zero(bits);
            if (t > last) break;
            filter(w, static_cast<std::size_t>(t & (kWheelSlots - 1)), [&](const Entry& e) {
                if (!live(e)) return true;
                if (e.due > now) return false;
                take_entry(e);
                return true;
            });
            ++t;
        }
        w.cursor = target;
        while (!w.far.empty() && w.far.front().due <= now) {
            const Entry e = pop_far(w);
            if (live(e)) take_entry(e);
        }
        // Never-due timers (+infinity) stay in the heap for good.
        while (!w.far.empty() && std::isfinite(w.far.front().due) &&
               tick_of(w.far.front().due) < w.cursor + kWheelSlots) {
            const Entry e = pop_far(w);
            if (live(e)) place(w, e);
        }
    }

    // Calls remove(entry) for every entry of both clocks; those it returns true for are taken out.
    template <class Remove>
    void each_entry(Remove&& remove) {
        for (Wheel& w : wheels_) {
            for (std::size_t slot = 0; slot < w.ring.size(); ++slot)
                if (w.ring[slot].head != kNoBlock) filter(w, slot, remove);
            std::erase_if(w.far, remove);
        }
    }

    Entry pop_far(Wheel& w) {
        std::pop_heap(w.far.begin(), w.far.end(), later);
        const Entry e = w.far.back();
        w.far.pop_back();
        if (e.slot == kUntracked) return e;
        if (live(e))
            meta_[e.slot].flags &= static_cast<uint8_t>(~kFar);
        else if (w.far_stale > 0)
            --w.far_stale;
        return e;
    }

    // A cancel: cancelled timers far ahead would otherwise stay in the heap until their time.
    void drop(uint32_t index) {
        const uint8_t flags = meta_[index].flags;
        release(index);
        if (!(flags & kFar)) return;
        Wheel& w = wheels_[(flags & kReal) ? 1 : 0];
        ++w.far_stale;
        if (w.far_stale < 64 || w.far_stale * 2 < w.far.size() || firing_) return;
        std::erase_if(w.far, [this](const Entry& e) { return !live(e); });
        std::make_heap(w.far.begin(), w.far.end(), later);
        w.far_stale = 0;
    }

    void release(uint32_t index) {
        meta_[index] = Meta{};
        if constexpr (!kInline) payloads_[index] = P{};
        free_.push_back(index);
        --live_;
    }

    std::vector<Meta> meta_;
    std::vector<HandleId> targets_;
    std::vector<P> payloads_;  // by slot, for payloads that do not travel inline
    std::vector<uint32_t> free_;
    std::vector<Block> blocks_;
    std::vector<int32_t> free_blocks_;
    Wheel wheels_[2];
    std::vector<Entry> batch_;
    std::vector<uint32_t> scratch_;
    uint64_t order_ = 0;
    std::size_t live_ = 0;
    std::size_t untracked_ = 0;
    bool firing_ = false;
};

}  // namespace engine
