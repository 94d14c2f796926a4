// The live contexts by handle, read without a lock: every entry point looks its context up
// here, so a lookup is an index step, two atomic counts and a compare.
//
// A handle is a slot number (low 16 bits) and that slot's generation (high 16 bits, never
// 0, so no handle is 0). Slots are taken in turn round the table, which doubles while more
// than half of it is in use, so a freed handle stays unknown for a long run of later
// contexts (at least 65535 reuses of its slot). At most 65536 contexts live at once.
//
// Lifetime: each slot counts its users; the table holds one count for a live context and
// every call in progress holds one more (a Lease). Freeing drops the table's count; the
// context is deleted by whoever drops the last one, so a context freed from inside one of
// its own callbacks, or by another thread, lives until the calls in it have returned.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Context.h"

namespace basic {

class ContextTable {
    struct Slot {
        std::atomic<TEnContext> handle{0};
        std::atomic<int32_t> users{0};
        std::atomic<Context*> context{nullptr};
        uint16_t generation = 0;  // changed under the lock only
    };
    static constexpr uint32_t kChunkSlots = 256;
    static constexpr uint32_t kChunks = 256;

   public:
    // A context held for the length of one call; empty for an unknown handle.
    class Lease {
       public:
        Lease(ContextTable& table, TEnContext handle) {
            Slot* slot = table.SlotOf(handle);
            if (!slot) return;
            slot->users.fetch_add(1, std::memory_order_acq_rel);
            if (slot->handle.load(std::memory_order_acquire) != handle) {
                Release(*slot);
                return;
            }
            slot_ = slot;
            context_ = slot->context.load(std::memory_order_acquire);
        }
        ~Lease() {
            if (slot_) Release(*slot_);
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Context* get() const { return context_; }

       private:
        Slot* slot_ = nullptr;
        Context* context_ = nullptr;
    };

    // Kept while a context lives: a host may free its contexts from its own static
    // destructors, after this library's have run. When none is left as the library's
    // statics go (a host that freed its contexts, then unloaded the library), the table
    // goes too, so loading and unloading the library leaves nothing behind.
    // Every entry point asks for it, so the usual case is one load and a test.
    static ContextTable& Instance() {
        ContextTable* table = table_.load(std::memory_order_acquire);
        if (!table) [[unlikely]] table = Made();
        return *table;
    }

    // Makes a context and answers its handle; 0 when the table is full.
    template <typename Make>
    TEnContext Create(Make&& make) {
        std::lock_guard<std::mutex> guard(lock_);
        Slot* slot = FreeSlot();
        if (!slot) return 0;
        if (++slot->generation == 0) slot->generation = 1;
        const TEnContext handle = (TEnContext(slot->generation) << 16) | TEnContext(cursor_);
        std::unique_ptr<Context> context = make(handle);
        slot->users.fetch_add(1, std::memory_order_acq_rel);  // the table's count
        slot->context.store(context.release(), std::memory_order_release);
        slot->handle.store(handle, std::memory_order_release);
        ++live_;
        return handle;
    }

    // Forgets a handle; false when it is not live.
    bool Free(TEnContext handle) {
        Slot* slot = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock_);
            slot = SlotOf(handle);
            if (!slot || slot->handle.load(std::memory_order_acquire) != handle) return false;
            slot->handle.store(0, std::memory_order_release);
            --live_;
        }
        Release(*slot);
        return true;
    }

   private:
    ContextTable() = default;

    static inline std::atomic<ContextTable*> table_{nullptr};

    // The first call makes the table (once, also when threads race to it) and the keeper
    // that may delete it as the statics go; a call after that makes a new one.
    [[gnu::noinline]] static ContextTable* Made() {
        static const struct Keeper {
            Keeper() { table_.store(new ContextTable, std::memory_order_release); }
            ~Keeper() {
                ContextTable* table = table_.load(std::memory_order_acquire);
                if (table && table->Empty()) {
                    table_.store(nullptr, std::memory_order_release);
                    delete table;
                }
            }
        } keeper;
        ContextTable* table = table_.load(std::memory_order_acquire);
        if (!table) {  // a call after the statics went
            table = new ContextTable;
            table_.store(table, std::memory_order_release);
        }
        return table;
    }

    bool Empty() {
        std::lock_guard<std::mutex> guard(lock_);
        if (live_ != 0) return false;
        for (uint32_t i = 0; i < capacity_; ++i)
            if (chunks_[i / kChunkSlots].load(std::memory_order_acquire)[i % kChunkSlots].context.load(
                    std::memory_order_acquire))
                return false;
        return true;
    }

    static void Release(Slot& slot) {
        if (slot.users.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete slot.context.exchange(nullptr, std::memory_order_acq_rel);
    }

    // The slot a handle names; none for 0, which a free slot holds as its handle.
    Slot* SlotOf(TEnContext handle) const {
        if (handle == 0) return nullptr;
        const uint32_t index = handle & 0xFFFF;
        Slot* chunk = chunks_[index / kChunkSlots].load(std::memory_order_acquire);
        return chunk ? &chunk[index % kChunkSlots] : nullptr;
    }

    // The next slot in turn that holds nothing (not even a context waiting for its last
    // call to return); the table grows first while more than half of it is in use.
    Slot* FreeSlot() {
        if (live_ * 2 >= capacity_ && capacity_ < kChunks * kChunkSlots) {
            owned_[capacity_ / kChunkSlots] = std::make_unique<Slot[]>(kChunkSlots);
            chunks_[capacity_ / kChunkSlots].store(owned_[capacity_ / kChunkSlots].get(), std::memory_order_release);
            capacity_ += kChunkSlots;
        }
        for (uint32_t tried = 0; tried < capacity_; ++tried) {
            cursor_ = (cursor_ + 1) % capacity_;
            Slot& slot = chunks_[cursor_ / kChunkSlots].load(std::memory_order_relaxed)[cursor_ % kChunkSlots];
            if (slot.handle.load(std::memory_order_relaxed) == 0 && !slot.context.load(std::memory_order_acquire))
                return &slot;
        }
        return nullptr;
    }

    std::mutex lock_;  // creating and freeing only
    std::atomic<Slot*> chunks_[kChunks] = {};
    std::unique_ptr<Slot[]> owned_[kChunks];
    uint32_t capacity_ = 0;
    uint32_t live_ = 0;
    uint32_t cursor_ = 0;
};

}  // namespace basic
