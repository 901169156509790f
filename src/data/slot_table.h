#pragma once
// A map from slot number to code, kept flat: the six slots of a catalogue row live inside the row,
// in slot order, so a copy of the row allocates nothing. Lookups, iteration in slot order, at(),
// operator[] and insert behave as those of a std::map<std::int32_t, text>; a table of more than six
// slots moves to the heap. As in a vector, an insert may move the slots, so a reference to a slot's
// text holds only until the next insert or erase.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/shared_text.h"

namespace circuito_data {

class SlotTable {
  public:
    using key_type = std::int32_t;
    using mapped_type = SharedText;
    using value_type = std::pair<std::int32_t, SharedText>;
    // Slots are read in place and never renumbered, so iterators are read-only.
    using const_iterator = const value_type*;
    using iterator = const_iterator;
    using size_type = std::size_t;
    static constexpr std::size_t kInlineSlots = 6;

    SlotTable() = default;
    SlotTable(std::initializer_list<value_type> slots) {
        for (const value_type& s : slots) {
            insert(s);
        }
    }

    const_iterator begin() const noexcept { return slots(); }
    const_iterator end() const noexcept { return slots() + size_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    const_iterator find(std::int32_t slot) const noexcept {
        const const_iterator it = lower_bound(slot);
        return it != end() && it->first == slot ? it : end();
    }
    bool contains(std::int32_t slot) const noexcept { return find(slot) != end(); }
    std::size_t count(std::int32_t slot) const noexcept { return contains(slot) ? 1 : 0; }

    const SharedText& at(std::int32_t slot) const {
        const const_iterator it = find(slot);
        if (it == end()) {
            throw std::out_of_range("no slot " + std::to_string(slot) + " in the table");
        }
        return it->second;
    }

    // The slot's text, an empty one added in its place when the slot is missing.
    SharedText& operator[](std::int32_t slot) { return place(slot)->second; }

    // Adds the slot unless the table has it already; the bool says whether it was added.
    std::pair<const_iterator, bool> insert(value_type entry) {
        const std::size_t before = size_;
        value_type* it = place(entry.first);
        if (size_ == before) {
            return {it, false};
        }
        it->second = std::move(entry.second);
        return {it, true};
    }

    std::pair<const_iterator, bool> insert_or_assign(std::int32_t slot, SharedText text) {
        const std::size_t before = size_;
        value_type* it = place(slot);
        it->second = std::move(text);
        return {it, size_ != before};
    }

    std::size_t erase(std::int32_t slot) {
        value_type* first = slots();
        value_type* it = first + (find(slot) - first);
        if (it == first + size_) {
            return 0;
        }
        std::move(it + 1, first + size_, it);
        first[--size_] = value_type{};
        if (size_ == kInlineSlots) {
            std::move(spilled_.begin(), spilled_.begin() + kInlineSlots, inline_.begin());
            spilled_.clear();
        } else if (size_ > kInlineSlots) {
            spilled_.pop_back();
        }
        return 1;
    }

    void clear() noexcept {
        inline_ = {};
        spilled_.clear();
        size_ = 0;
    }

    friend bool operator==(const SlotTable& a, const SlotTable& b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    const value_type* slots() const noexcept {
        return size_ <= kInlineSlots ? inline_.data() : spilled_.data();
    }
    value_type* slots() noexcept { return size_ <= kInlineSlots ? inline_.data() : spilled_.data(); }

    const_iterator lower_bound(std::int32_t slot) const noexcept {
        return std::lower_bound(begin(), end(), slot,
                                [](const value_type& entry, std::int32_t s) { return entry.first < s; });
    }

    // The entry of the slot, made (with an empty text) in slot order when it is missing.
    value_type* place(std::int32_t slot) {
        const std::size_t at = static_cast<std::size_t>(lower_bound(slot) - begin());
        if (at < size_ && slots()[at].first == slot) {
            return slots() + at;
        }
        if (size_ < kInlineSlots) {
            std::move_backward(inline_.begin() + at, inline_.begin() + size_, inline_.begin() + size_ + 1);
            inline_[at] = value_type{slot, SharedText()};
            ++size_;
            return inline_.data() + at;
        }
        if (size_ == kInlineSlots) {
            spilled_.assign(std::make_move_iterator(inline_.begin()), std::make_move_iterator(inline_.end()));
            inline_ = {};
        }
        spilled_.insert(spilled_.begin() + static_cast<std::ptrdiff_t>(at), value_type{slot, SharedText()});
        ++size_;
        return spilled_.data() + at;
    }

    std::array<value_type, kInlineSlots> inline_{};
    std::vector<value_type> spilled_;  // all slots, once there are more than fit inline
    std::size_t size_ = 0;
};

}  // namespace circuito_data
