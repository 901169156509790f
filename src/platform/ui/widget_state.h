#pragma once
// The states a clickable widget is drawn in, and the colours a widget may give for each of them.
#include <array>
#include <cstddef>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace platform {

enum class WidgetState { normal, hovered, pressed, disabled, focused };
inline constexpr std::size_t widget_state_count = 5;

// One colour per state, indexed by WidgetState.
struct StateColours {
    std::array<glm::vec4, widget_state_count> by_state{};

    glm::vec4& operator[](WidgetState s) { return by_state[static_cast<std::size_t>(s)]; }
    const glm::vec4& operator[](WidgetState s) const { return by_state[static_cast<std::size_t>(s)]; }
    static StateColours all(glm::vec4 c) {
        StateColours out;
        out.by_state.fill(c);
        return out;
    }
};

// A shadow under a panel or a text: offset down and right, blurred over `softness` units.
struct DropShadow {
    glm::vec4 colour{0.0f};  // alpha 0: no shadow
    glm::vec2 offset{0.0f, 4.0f};
    float softness = 8.0f;
    bool visible() const { return colour.a > 0.0f; }
};

}  // namespace platform
