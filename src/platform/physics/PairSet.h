#pragma once
// A set of non-zero 64-bit keys with open addressing: the contact pairs of one step, hundreds of
// them, inserted and looked up every step without allocating.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::detail {

class PairSet {
public:
    /// Empties the set, sized for about `expected` keys.
    void Reset(size_t expected) {
        size_t capacity = 16;
        while (capacity < expected * 2) capacity *= 2;
        if (slots_.size() != capacity) slots_.assign(capacity, 0);
        else std::fill(slots_.begin(), slots_.end(), 0);
        count_ = 0;
    }
    /// False when the key was there already. Keys must not be 0.
    bool Insert(uint64_t key) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        for (size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == key) return false;
            if (slots_[i] == 0) {
                slots_[i] = key;
                ++count_;
                return true;
            }
        }
    }
    bool Contains(uint64_t key) const {
        if (slots_.empty()) return false;
        for (size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) return false;
        }
    }
    size_t size() const { return count_; }
    void swap(PairSet& other) {
        slots_.swap(other.slots_);
        std::swap(count_, other.count_);
    }

private:
    size_t Home(uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
    }
    void Grow() {
        std::vector<uint64_t> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
        count_ = 0;
        for (uint64_t k : old)
            if (k) Insert(k);
    }
    std::vector<uint64_t> slots_;
    size_t count_ = 0;
};

}  // namespace platform::detail
