#pragma once
// An immutable text that copies share instead of duplicating. Catalogue rows are copied into the
// new records of every query; sharing their codes, names and resource paths keeps those copies
// free of allocations. For callers it reads like a std::string: it compares with any text,
// converts to const std::string& and std::string_view, concatenates into a std::string and
// streams. Assigning a new text replaces it; nothing ever changes the shared text itself.
#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace circuito_data {

class SharedText {
  public:
    static constexpr std::size_t npos = std::string::npos;

    SharedText() noexcept = default;
    SharedText(std::string text) {
        if (!text.empty()) {
            bits_ = reinterpret_cast<std::uintptr_t>(new Owned{{1}, std::move(text)});
        }
    }
    SharedText(const char* text) : SharedText(std::string(text)) {}
    explicit SharedText(std::string_view text) : SharedText(std::string(text)) {}

    SharedText(const SharedText& other) noexcept : bits_(other.bits_) {
        if (const Owned* owned = other.owned()) {
            owned->count.fetch_add(1, std::memory_order_relaxed);
        }
    }
    SharedText(SharedText&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
    SharedText& operator=(const SharedText& other) noexcept {
        SharedText copy(other);
        std::swap(bits_, copy.bits_);
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept {
        std::swap(bits_, other.bits_);
        return *this;
    }
    ~SharedText() {
        const Owned* owned = this->owned();
        if (owned != nullptr && owned->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete owned;
        }
    }

    // A text kept until the program ends, for tables built once per run: its copies share it
    // without counting references, so copying one costs no more than copying a pointer.
    static SharedText lasting(std::string_view text);

    const std::string& str() const noexcept {
        if (bits_ & kLasting) {
            return *reinterpret_cast<const std::string*>(bits_ & ~kLasting);
        }
        return bits_ != 0 ? owned()->text : empty_text();
    }
    operator const std::string&() const noexcept { return str(); }
    operator std::string_view() const noexcept { return str(); }

    const char* c_str() const noexcept { return str().c_str(); }
    const char* data() const noexcept { return str().data(); }
    std::size_t size() const noexcept { return str().size(); }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    std::string::const_iterator begin() const noexcept { return str().begin(); }
    std::string::const_iterator end() const noexcept { return str().end(); }
    char operator[](std::size_t i) const noexcept { return str()[i]; }
    std::size_t find(std::string_view part, std::size_t from = 0) const noexcept {
        return std::string_view(str()).find(part, from);
    }
    std::size_t find(char c, std::size_t from = 0) const noexcept {
        return std::string_view(str()).find(c, from);
    }
    std::size_t rfind(std::string_view part, std::size_t from = npos) const noexcept {
        return std::string_view(str()).rfind(part, from);
    }
    char front() const noexcept { return str().front(); }
    char back() const noexcept { return str().back(); }
    std::string substr(std::size_t from, std::size_t count = npos) const { return str().substr(from, count); }
    bool starts_with(std::string_view part) const noexcept {
        return std::string_view(str()).starts_with(part);
    }

    friend bool operator==(const SharedText& a, std::string_view b) noexcept {
        return std::string_view(a) == b;
    }
    friend std::strong_ordering operator<=>(const SharedText& a, std::string_view b) noexcept {
        return std::string_view(a) <=> b;
    }
    // Templates, so that a literal or a std::string beside a SharedText picks one way to join.
    template <class Text>
    requires std::convertible_to<const Text&, std::string_view>
    friend std::string operator+(const SharedText& a, const Text& b) { return concatenate(a, b); }
    template <class Text>
    requires(std::convertible_to<const Text&, std::string_view> &&
             !std::same_as<Text, SharedText>) friend std::string
    operator+(const Text& a, const SharedText& b) {
        return concatenate(a, b);
    }
    friend std::string operator+(const SharedText& a, char b) {
        return concatenate(a, std::string_view(&b, 1));
    }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.str(); }

  private:
    static const std::string& empty_text() noexcept {
        static const std::string empty;
        return empty;
    }
    static std::string concatenate(std::string_view a, std::string_view b) {
        std::string joined;
        joined.reserve(a.size() + b.size());
        joined.append(a).append(b);
        return joined;
    }

    // A text that copies count, freed by the last of them.
    struct Owned {
        mutable std::atomic<std::size_t> count;
        const std::string text;
    };
    // The low bit marks a lasting text: the rest of the word points at its std::string, and copies
    // count nothing. Otherwise the word points at an Owned text, or is 0 for the empty text.
    static constexpr std::uintptr_t kLasting = 1;

    const Owned* owned() const noexcept {
        return (bits_ & kLasting) == 0 ? reinterpret_cast<const Owned*>(bits_) : nullptr;
    }

    std::uintptr_t bits_ = 0;
};

inline SharedText SharedText::lasting(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // Never freed, and a deque never moves what it holds, so every kept text outlives its copies,
    // even those in globals destroyed at exit.
    static std::mutex guard;
    static std::deque<std::string>& kept = *new std::deque<std::string>();
    const std::lock_guard lock(guard);
    const std::string& lasting_text = kept.emplace_back(text);
    static_assert(alignof(std::string) > 1, "the low bit of a text's address is free for the mark");
    SharedText shared;
    shared.bits_ = reinterpret_cast<std::uintptr_t>(&lasting_text) | kLasting;
    return shared;
}

}  // namespace circuito_data

template <>
struct std::hash<circuito_data::SharedText> {
    std::size_t operator()(const circuito_data::SharedText& t) const noexcept {
        return std::hash<std::string_view>{}(t);
    }
};
