// Index + generation slots behind the engine's handles (Box2D/Defold style).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace engine::detail {

// Hands out (index, generation) pairs for non-owned pointers; removing a slot bumps its generation so
// every handle to it goes stale. Generations start at 1, so a zeroed handle never matches.
template <class T> class SlotPool {
public:
    std::pair<std::uint32_t, std::uint32_t> add(T* ptr) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        }
        slots_[index].ptr = ptr;
        return {index, slots_[index].generation};
    }
    void remove(std::uint32_t index) {
        if (index >= slots_.size() || !slots_[index].ptr)
            return;
        slots_[index].ptr = nullptr;
        ++slots_[index].generation;
        free_.push_back(index);
    }
    T* get(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots_.size() || slots_[index].generation != generation)
            return nullptr;
        return slots_[index].ptr;
    }

private:
    struct Slot {
        T* ptr = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

} // namespace engine::detail
