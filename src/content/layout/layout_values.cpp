/*
 * Turns the JSON values of a layout into colours, alignments, rectangles and plain values, and
 * reports what its own checks refuse as std::invalid_argument with a text that names the key or
 * quotes the value. The colour, alignment and rectangle readers take the value itself;
 * read_number, read_bool and read_text take the object and a key, and use the fallback only when
 * the key is absent. read_rect works in layers: the named anchor fills the whole transform, then
 * explicit anchors and pivot replace their parts, so that order matters. Apart from constant
 * tables nothing is kept between calls.
 */
#include "content/layout/layout_values.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/text/hex_digit.h"

namespace content::layout {

namespace {

// Whole numbers pass as well and become floats; what is the key's name for the message.
glm::vec2 read_pair(const nlohmann::json& value, const char* what) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        throw std::invalid_argument(std::string(what) + " must be [x, y], not " + value.dump());
    }
    return {value[0].get<float>(), value[1].get<float>()};
}

// Named points of a rectangle, in 0..1 from the top left.
constexpr std::array<std::pair<const char*, glm::vec2>, 9> kPoints{{
    {"top-left", {0.0f, 0.0f}},
    {"top", {0.5f, 0.0f}},
    {"top-right", {1.0f, 0.0f}},
    {"left", {0.0f, 0.5f}},
    {"centre", {0.5f, 0.5f}},
    {"right", {1.0f, 0.5f}},
    {"bottom-left", {0.0f, 1.0f}},
    {"bottom", {0.5f, 1.0f}},
    {"bottom-right", {1.0f, 1.0f}},
}};

// The match is exact, case included. The pointer leads into the constant table, so it stays valid;
// null means no such point, which read_rect uses to go on to the stretch names.
const glm::vec2* named_point(const std::string& name) {
    for (const auto& [point_name, point] : kPoints) {
        if (name == point_name) {
            return &point;
        }
    }
    return nullptr;
}

// A string must be one of the nine names. A pair is taken as it stands, without being held to
// 0..1.
glm::vec2 read_point(const nlohmann::json& value, const char* what) {
    if (value.is_string()) {
        if (const glm::vec2* p = named_point(value.get<std::string>())) {
            return *p;
        }
        throw std::invalid_argument(std::string(what) + " \"" + value.get<std::string>() +
                                    "\" is not a point (top-left, top, top-right, left, centre, right, "
                                    "bottom-left, bottom, bottom-right)");
    }
    return read_pair(value, what);
}

}  // namespace

glm::vec4 read_colour(const nlohmann::json& value) {
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Alpha starts at 1, so a colour of three parts is opaque. Parts given as numbers are not
        // clamped or scaled.
        glm::vec4 c{1.0f};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) {
                throw std::invalid_argument("colour parts must be numbers: " + value.dump());
            }
            c[static_cast<int>(i)] = value[i].get<float>();
        }
        return c;
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // A hash sign and three or four pairs of digits make 7 or 9 characters, so text[i + 1]
        // below stays inside the text.
        if (text.size() == 7 || text.size() == 9) {
            if (text[0] == '#') {
                glm::vec4 c{1.0f};
                bool ok = true;
                for (std::size_t i = 1; i < text.size(); i += 2) {
                    const int hi = platform::hex_digit(text[i]);
                    const int lo = platform::hex_digit(text[i + 1]);
                    // A bad digit spoils the component computed next, but c is returned only while
                    // ok holds; otherwise control falls to the throw at the end.
                    ok = ok && hi >= 0 && lo >= 0;
                    // i runs over 1, 3, 5 and 7, so i / 2 gives components 0 to 3. "#FF8000"
                    // becomes 255/255 = 1, 128/255 = about 0.502 and 0, with alpha left at 1.
                    c[static_cast<int>(i / 2)] = static_cast<float>(hi * 16 + lo) / 255.0f;
                }
                if (ok) {
                    return c;
                }
            }
        }
    }
    throw std::invalid_argument("a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], not " + value.dump());
}

platform::TextAnchor read_alignment(const nlohmann::json& value) {
    using platform::TextAnchor;
    // These names differ from those of the points above: "top-left" is no alignment and
    // "upper-left" no point. Only "centre" is in both tables.
    static const std::array<std::pair<const char*, TextAnchor>, 10> names{{
        {"upper-left", TextAnchor::upper_left},
        {"upper-center", TextAnchor::upper_center},
        {"upper-right", TextAnchor::upper_right},
        {"middle-left", TextAnchor::middle_left},
        {"middle-center", TextAnchor::middle_center},
        {"centre", TextAnchor::middle_center},
        {"middle-right", TextAnchor::middle_right},
        {"lower-left", TextAnchor::lower_left},
        {"lower-center", TextAnchor::lower_center},
        {"lower-right", TextAnchor::lower_right},
    }};
    if (value.is_string()) {
        for (const auto& [name, anchor] : names) {
            if (value.get<std::string>() == name) {
                return anchor;
            }
        }
    }
    throw std::invalid_argument("an alignment is upper-left ... lower-right, not " + value.dump());
}

// Sets all five fields of out that place the rectangle, so nothing of their earlier values
// survives a successful call. Everything up to the anchor's name is read before out is touched.
void read_rect(const nlohmann::json& rect, platform::RectTransform& out) {
    if (!rect.is_object()) {
        throw std::invalid_argument("rect must be an object, not " + rect.dump());
    }
    // Done first, so that a misspelt key is reported and not silently left at its default.
    check_keys(rect, {"anchor", "pivot", "pos", "size", "margin", "anchor_min", "anchor_max"}, "rect");
    const glm::vec2 pos = rect.contains("pos") ? read_pair(rect["pos"], "pos") : glm::vec2{0.0f};
    const glm::vec2 size = rect.contains("size") ? read_pair(rect["size"], "size") : glm::vec2{0.0f};
    glm::vec4 margin{0.0f};
    if (rect.contains("margin")) {
        const auto& m = rect["margin"];
        if (m.is_number()) {
            // One number stands for all four sides; the list's order is left, top, right, bottom.
            margin = glm::vec4{m.get<float>()};
        } else if (m.is_array() && m.size() == 4) {
            for (int i = 0; i < 4; ++i) {
                margin[i] = m[static_cast<std::size_t>(i)].get<float>();
            }
        } else {
            throw std::invalid_argument("margin must be a number or [left, top, right, bottom]");
        }
    }

    const std::string anchor = rect.contains("anchor") ? rect["anchor"].get<std::string>() : "top-left";
    // Both anchors and the pivot share the point, so size is the rectangle's own size and pos the
    // offset between matching points: "bottom-right" with pos [-10, -10] keeps that corner 10 in
    // from the parent's on both axes. The margin plays no part here.
    if (const glm::vec2* point = named_point(anchor)) {
        out.anchor_min = out.anchor_max = *point;
        out.pivot = *point;
        out.anchored_position = pos;
        out.size_delta = size;
    } else if (anchor == "stretch" || anchor == "stretch-top" || anchor == "stretch-bottom" ||
               anchor == "stretch-left" || anchor == "stretch-right") {
        // Stretched sides keep the margins; a fixed side keeps its size from its edge.
        const float l = margin[0], t = margin[1], r = margin[2], b = margin[3];
        // size_delta is added to the span between the anchors, so margins make it negative. In a
        // parent 100 wide, left 20 and right 10 give a width of 100 - 30 = 70 and a centre at 50 +
        // (20 - 10) / 2 = 55, hence 20 to 90. The size key is not used.
        if (anchor == "stretch") {
            out.anchor_min = {0.0f, 0.0f};
            out.anchor_max = {1.0f, 1.0f};
            out.pivot = {0.5f, 0.5f};
            out.size_delta = {-(l + r), -(t + b)};
            out.anchored_position = {(l - r) / 2.0f + pos.x, (t - b) / 2.0f + pos.y};
        } else if (anchor == "stretch-top" || anchor == "stretch-bottom") {
            // The same y serves as anchor and pivot, so the strip grows from its edge: the width
            // follows the side margins, the height is size.y. y runs downwards, so the bottom
            // margin is negated to move the strip inwards.
            const float y = anchor == "stretch-top" ? 0.0f : 1.0f;
            out.anchor_min = {0.0f, y};
            out.anchor_max = {1.0f, y};
            out.pivot = {0.5f, y};
            out.size_delta = {-(l + r), size.y};
            out.anchored_position = {(l - r) / 2.0f + pos.x, (y == 0.0f ? t : -b) + pos.y};
        } else {
            // The same with the axes exchanged: the width is size.x, the height follows the top
            // and bottom margins, and the right margin is negated.
            const float x = anchor == "stretch-left" ? 0.0f : 1.0f;
            out.anchor_min = {x, 0.0f};
            out.anchor_max = {x, 1.0f};
            out.pivot = {x, 0.5f};
            out.size_delta = {size.x, -(t + b)};
            out.anchored_position = {(x == 0.0f ? l : -r) + pos.x, (t - b) / 2.0f + pos.y};
        }
    } else {
        throw std::invalid_argument("anchor \"" + anchor +
                                    "\" is not a point or one of stretch, stretch-top, stretch-bottom, "
                                    "stretch-left, stretch-right");
    }
    // The explicit values come last so that they win over the named anchor. The position and size
    // worked out above are not adjusted to them.
    if (rect.contains("anchor_min")) {
        out.anchor_min = read_pair(rect["anchor_min"], "anchor_min");
    }
    if (rect.contains("anchor_max")) {
        out.anchor_max = read_pair(rect["anchor_max"], "anchor_max");
    }
    if (rect.contains("pivot")) {
        // The pivot may also be a point's name, while anchor_min and anchor_max take pairs only.
        out.pivot = read_point(rect["pivot"], "pivot");
    }
}

// Never returns: it joins the allowed names into the message and throws.
void refuse_key(const std::string& key, std::span<const std::string_view> allowed, const char* what) {
    std::string list;
    for (const std::string_view name : allowed) {
        if (!list.empty()) {
            list += ", ";
        }
        list += name;
    }
    throw std::invalid_argument(std::string(what) + " has no key \"" + key + "\" (it takes " + list + ")");
}

// Stops at the first key that is not in the list, so one fault is reported at a time.
void check_keys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed, const char* what) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const std::string_view name : allowed) {
            if (key == name) {
                known = true;
                break;
            }
        }
        if (!known) {
            // The span only views the caller's list, which lives until this call is over.
            refuse_key(key, std::span(allowed.begin(), allowed.size()), what);
        }
    }
}

// One lookup each: these run for every key of every object of a screen.
float read_number(const nlohmann::json& object, std::string_view key, float fallback) {
    // find gives end() for a value that is not an object too, so that also yields the fallback. A
    // key that is present with null does not: it throws below.
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    if (!it->is_number()) {
        throw std::invalid_argument(std::string(key) + " must be a number, not " + it->dump());
    }
    return it->get<float>();
}

bool read_bool(const nlohmann::json& object, std::string_view key, bool fallback) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    // There is no conversion: 0, 1 and "true" are refused.
    if (!it->is_boolean()) {
        throw std::invalid_argument(std::string(key) + " must be true or false, not " + it->dump());
    }
    return it->get<bool>();
}

std::string read_text(const nlohmann::json& object, std::string_view key, const std::string& fallback) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    if (!it->is_string()) {
        throw std::invalid_argument(std::string(key) + " must be a text, not " + it->dump());
    }
    // A text that is present is returned as it is, even when empty; the fallback does not replace
    // it.
    return it->get<std::string>();
}

}  // namespace content::layout
