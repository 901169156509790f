// The layout files' JSON reader gives the tree nlohmann's parser gives, node types included (an
// unsigned 1, a signed 1 and 1.0 print alike), and nlohmann's own exception for any fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/layout/layout_json.h"

namespace {

using nlohmann::json;

// The tree with the type of every node spelled out.
std::string typed(const json& j) {
    std::string out;
    switch (j.type()) {
        case json::value_t::object:
            out = "{";
            for (const auto& [k, v] : j.items()) {
                out += json(k).dump() + ":" + typed(v) + ",";
            }
            return out + "}";
        case json::value_t::array:
            out = "[";
            for (const auto& v : j) {
                out += typed(v) + ",";
            }
            return out + "]";
        case json::value_t::number_unsigned:
            return "u" + j.dump();
        case json::value_t::number_integer:
            return "i" + j.dump();
        case json::value_t::number_float:
            return "f" + j.dump();
        default:
            return j.dump();
    }
}

// The reader's answer against nlohmann's: the same typed tree, or the same failure.
void expect_as_nlohmann(const std::string& text) {
    std::string expected;
    try {
        expected = typed(json::parse(text));
    } catch (const json::exception& e) {
        expected = std::string("error ") + std::to_string(e.id) + ": " + e.what();
    }
    std::string got;
    try {
        got = typed(content::layout::parse_json(text));
    } catch (const json::exception& e) {
        got = std::string("error ") + std::to_string(e.id) + ": " + e.what();
    }
    EXPECT_EQ(got, expected) << "for " << text;
}

TEST(LayoutJson, ReadsAsNlohmannDoes) {
    const char* cases[] = {
        // Shapes, blanks and repeated keys (the last one stays).
        R"({"a": [1, {"b": []}, {}], "c": {"d": null, "e": true, "f": false}})",
        " \t\r\n[ ]\n ",
        R"({"k": 1, "k": [2, 3]})",
        R"({"k": {"x": 1}, "k": 2})",
        R"("just text")",
        // Numbers: unsigned, signed, doubles, the ends of 64 bits and past them.
        "[0, -0, 7, -7, 0.5, -0.25, 1e3, 1E-3, 2.5e+2, 1.0, 10, -10.0e0]",
        "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
        "[0.1, 0.6, 1280, 720, 3.4028234663852886e38, 1.7976931348623157e308, 4.9e-324, "
        "2.2250738585072014e-308]",
        "[1e400]",
        "[-1e400]",
        "[1e-400]",
        // Escapes, surrogate pairs and UTF-8 as it comes.
        R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20ac\u0000z", "\ud83d\ude00", "°C · Niveles ñ €", "𝄞"])",
        // Faults: each one must fail as nlohmann fails.
        "",
        "[",
        "]",
        "{",
        R"({"a" 1})",
        R"({"a": 1,})",
        "[1,]",
        "[1 2]",
        R"({a: 1})",
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[-]",
        "[1e]",
        "[1e+]",
        "[tru]",
        "[nul]",
        "[falsey]",
        "[1] x",
        R"(["a)",
        "[\"tab\there\"]",
        R"(["\x"])",
        R"(["\u12"])",
        R"(["\uZZZZ"])",
        R"(["\ud83d"])",
        R"(["\ud83d\u0041"])",
        R"(["\ude00"])",
        "[\"\xC0\xAF\"]",
        "[\"\xE0\x80\xAF\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "[\"\xFF\"]",
        "[\"\xC3\"]",
        "[\"\xE2\x82\"]",
    };
    for (const char* c : cases) {
        expect_as_nlohmann(c);
    }
    // Deeper than the reader recurses: nlohmann's parser takes it.
    expect_as_nlohmann(std::string(1000, '[') + std::string(1000, ']'));
    expect_as_nlohmann(std::string(1000, '[') + std::string(999, ']'));
}

TEST(LayoutJson, EveryScreenFileReadsAsNlohmannDoes) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CIRCUITO_SOURCE_DIR) /
                                                                 "assets" / "screens")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        expect_as_nlohmann(text);
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
