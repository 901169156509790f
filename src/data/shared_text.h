#pragma once
// An immutable text that copies share instead of duplicating. Catalogue rows are copied into the
// new records of every query; sharing their codes, names and resource paths keeps those copies
// free of allocations. For callers it reads like a std::string: it compares with any text,
// converts to const std::string& and std::string_view, concatenates into a std::string and
// streams. Assigning a new text replaces it; nothing ever changes the shared text itself.
#include <compare>
#include <concepts>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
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
    SharedText(std::string text)
        : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
    SharedText(const char* text) : SharedText(std::string(text)) {}
    explicit SharedText(std::string_view text) : SharedText(std::string(text)) {}

    // A text kept until the program ends, for tables built once per run: its copies share it
    // without counting references, so copying one costs no more than copying a pointer.
    static SharedText lasting(std::string_view text);

    const std::string& str() const noexcept { return text_ ? *text_ : empty_text(); }
    operator const std::string&() const noexcept { return str(); }
    operator std::string_view() const noexcept { return str(); }

    const char* c_str() const noexcept { return str().c_str(); }
    const char* data() const noexcept { return str().data(); }
    std::size_t size() const noexcept { return text_ ? text_->size() : 0; }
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

    std::shared_ptr<const std::string> text_;  // null for the empty text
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
    SharedText shared;
    // An empty owner: the pointer is shared without a reference count.
    shared.text_ =
        std::shared_ptr<const std::string>(std::shared_ptr<const std::string>(), &kept.emplace_back(text));
    return shared;
}

}  // namespace circuito_data

template <>
struct std::hash<circuito_data::SharedText> {
    std::size_t operator()(const circuito_data::SharedText& t) const noexcept {
        return std::hash<std::string_view>{}(t);
    }
};
