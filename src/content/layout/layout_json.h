#pragma once
// The JSON of a layout file, read into nlohmann's tree. nlohmann's own parser copies every
// character twice on its way (into the token text it keeps for its messages and into the token
// buffer), which made it the larger half of loading the race HUD; this reader builds the same tree
// in one pass. Whatever it does not take (a fault of any kind, deep nesting, a number it cannot
// read exactly as nlohmann does) goes to nlohmann's parser, so the tree and every error stay theirs.
#include <string_view>

#include <nlohmann/json.hpp>

namespace content::layout {

// The tree nlohmann::json::parse(text) gives, or its exception.
nlohmann::json parse_json(std::string_view text);

}  // namespace content::layout
