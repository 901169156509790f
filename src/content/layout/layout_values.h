#pragma once
// Reading the small values of a layout file: colours, alignments, rectangles. Each throws
// std::invalid_argument with what is wrong; the builder adds the file and the path.
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include <glm/vec4.hpp>

#include "platform/ui/rect_transform.h"
#include "platform/ui/text_anchor.h"

namespace content::layout {

// "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1.
glm::vec4 read_colour(const nlohmann::json& value);
// "upper-left" ... "lower-right" (also "middle-center" / "centre").
platform::TextAnchor read_alignment(const nlohmann::json& value);
// Fills a rect transform from a "rect" object.
void read_rect(const nlohmann::json& rect, platform::RectTransform& out);

// Refuses keys that are not in the list.
void check_keys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed, const char* what);
// The fault check_keys reports for a key that is not in the list.
[[noreturn]] void refuse_key(const std::string& key, std::span<const std::string_view> allowed, const char* what);

float read_number(const nlohmann::json& object, std::string_view key, float fallback);
bool read_bool(const nlohmann::json& object, std::string_view key, bool fallback);
std::string read_text(const nlohmann::json& object, std::string_view key, const std::string& fallback = {});

}  // namespace content::layout
