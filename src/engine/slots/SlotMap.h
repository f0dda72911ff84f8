// Index + generation slots: the one mechanism behind the engine's handles and facility ids.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A slot's generation. It starts at 1 and skips 0 when it wraps, so a zeroed id never matches any slot.
class SlotGeneration {
public:
    std::uint32_t value() const { return value_; }
    bool matches(std::uint32_t generation) const { return generation != 0 && generation == value_; }
    // Every id issued for the slot's previous use goes stale.
    void bump() {
        if (++value_ == 0)
            value_ = 1;
    }

private:
    std::uint32_t value_ = 1;
};

// The default id type; facilities use their own with the same two fields (index, generation).
struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const SlotId&, const SlotId&) = default;
};

namespace detail {

// Slots with a free list over any nullable holder (owning or not); an empty holder is a free slot.
template <class Holder, class Id> class SlotTable {
public:
    Id add(Holder value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[index].value = std::move(value);
        return Id{index, slots_[index].generation.value()};
    }
    using Pointer = decltype(&*std::declval<const Holder&>());

    // The holder's target, or nullptr for a stale, default or out-of-range id.
    Pointer get(Id id) const {
        if (id.index >= slots_.size())
            return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation.matches(id.generation) && s.value ? &*s.value : nullptr;
    }
    // Frees the slot and hands back what it held (empty for a stale id); the id is stale by the time the
    // caller destroys the value, so a destructor that looks the id up finds nothing.
    Holder remove(Id id) {
        if (!get(id))
            return Holder{};
        Slot& s = slots_[id.index];
        s.generation.bump();
        free_.push_back(id.index);
        return std::exchange(s.value, Holder{});
    }
    std::size_t size() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        Holder value{};
        SlotGeneration generation;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

} // namespace detail

// Owns its values; a value's address is stable for as long as its slot holds it.
template <class T, class Id = SlotId> class SlotMap {
public:
    Id insert(std::unique_ptr<T> value) { return table_.add(std::move(value)); }
    template <class... Args> Id emplace(Args&&... args) {
        return insert(std::make_unique<T>(std::forward<Args>(args)...));
    }
    T* get(Id id) const { return table_.get(id); }
    bool contains(Id id) const { return get(id) != nullptr; }
    std::unique_ptr<T> remove(Id id) { return table_.remove(id); }
    std::size_t size() const { return table_.size(); }

private:
    detail::SlotTable<std::unique_ptr<T>, Id> table_;
};

// Does not own: hands out ids for objects whose owner removes them before they die.
template <class T, class Id = SlotId> class SlotPool {
public:
    Id add(T* object) { return table_.add(object); }
    T* get(Id id) const { return table_.get(id); }
    void remove(Id id) { table_.remove(id); }
    std::size_t size() const { return table_.size(); }

private:
    detail::SlotTable<T*, Id> table_;
};

} // namespace engine
