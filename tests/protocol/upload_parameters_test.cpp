/*
 * Checks the upload query from both ends: values are escaped and joined into a query, and a query
 * is split, decoded and validated into an upload or an error naming one parameter. Most validation
 * cases start from one accepted set of pairs and change a single thing, so a refusal can be traced
 * to that change. Encoding and decoding are tested apart first, then together in a round trip
 * through a full request target.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "protocol/upload_parameters.h"

namespace {

using protocol::parse_query;
using protocol::parse_upload;
using protocol::percent_encode;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// What the game sends for a fresh profile on arrow keys: empty Ue, CS and Tc.
Pairs new_profile() {
    return {{"Cu", "0"},         {"Bs", "80000"}, {"Xp", "0"},  {"Ue", ""},  {"CS", ""},
            {"Rs", "_1280x720"}, {"Tc", ""},      {"Idm", "I"}, {"CJ", "0"}, {"Vl", "M"}};
}

// Overwrites the value in place, so the order and number of pairs stay those of the accepted
// profile. A name not in the profile changes nothing, which is why the tests for extra or repeated
// names append their pair by hand.
Pairs with(std::string name, std::string value) {
    Pairs pairs = new_profile();
    for (auto& [n, v] : pairs) {
        if (n == name) {
            v = value;
        }
    }
    return pairs;
}

TEST(PercentEncode, UnreservedStayOthersAreEscaped) {
    struct Case {
        std::string in, out;
    };
    // Escaping works byte by byte: the two UTF-8 bytes of one letter give two escapes, %C3%B1. The
    // NUL case passes its length, since a string built from the bare literal would end at the NUL
    // and be empty.
    const Case cases[] = {
        {"3f2a9c0d-11e2._~", "3f2a9c0d-11e2._~"},
        {"_1280x720", "_1280x720"},
        {"-2147483648", "-2147483648"},
        {"a&b=c#d e", "a%26b%3Dc%23d%20e"},
        {"+%/?", "%2B%25%2F%3F"},
        {"\xc3\xb1", "%C3%B1"},
        {std::string("\0", 1), "%00"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percent_encode(c.in), c.out) << c.in;
    }
}

TEST(UploadQuery, TenParametersInWireOrderAndDecodeBack) {
    // Position decides which name a value gets. The first value holds & = and #, which would split
    // or cut the query if left raw, and the empty ones must still appear as "Ue=" and "Tc=".
    const std::array<std::string, protocol::kParameterCount> values = {"id&x=1#",  "-5", "3", "",   "001",
                                                                       "_800x480", "",   "E", "12", "K"};
    const std::string query = protocol::upload_query(values);
    EXPECT_EQ(query, "?Cu=id%26x%3D1%23&Bs=-5&Xp=3&Ue=&CS=001&Rs=_800x480&Tc=&Idm=E&CJ=12&Vl=K");
    const auto pairs = parse_query(query);
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), protocol::kParameterCount);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ((*pairs)[i].first, protocol::upload_parameters()[i].name);
        EXPECT_EQ((*pairs)[i].second, values[i]);
    }
}

// An escape cut short, one without hex digits and one inside a name each fail the whole query. In
// the last query the path before the question mark is dropped, and a name without an equals sign
// gets an empty value.
TEST(ParseQuery, MalformedEscapesAreRefusedAndPlusStaysPlus) {
    EXPECT_FALSE(parse_query("?Cu=%4"));
    EXPECT_FALSE(parse_query("?Cu=%zz"));
    EXPECT_FALSE(parse_query("?C%u=1"));
    const auto plus = parse_query("/p?Cu=a+b&Bs");
    ASSERT_TRUE(plus);
    EXPECT_EQ(*plus, (Pairs{{"Cu", "a+b"}, {"Bs", ""}}));
}

TEST(ParseUpload, AcceptsEverythingTheGameSends) {
    const Pairs accepted[] = {
        new_profile(),
        with("Bs", "-2147483648"),
        with("Bs", "2147483647"),
        with("Xp", "-3"),
        with("Cu", "3f2a9c0d11e24b7f8a6d5c4b3a291807"),
        with("Ue", "063"),
        with("CS", "021"),
        with("Rs", "_800x480"),
        with("Rs", "_1024x600"),
        with("Tc", "1"),
        with("Tc", "2"),
        with("Tc", "3"),
        with("Idm", "E"),
        with("Vl", "K"),
        with("CJ", "2147483647"),
    };
    for (const auto& pairs : accepted) {
        const auto result = parse_upload(pairs);
        EXPECT_TRUE(result.upload) << result.error.parameter << ": " << result.error.reason;
    }
    // The extreme value must arrive unwrapped, and an empty control is kept as an empty string.
    const auto result = parse_upload(with("Bs", "-2147483648"));
    ASSERT_TRUE(result.upload);
    EXPECT_EQ(result.upload->money, -2147483648);
    EXPECT_EQ(result.upload->player_id, "0");
    EXPECT_EQ(result.upload->control, "");
    EXPECT_EQ(result.upload->speed_unit, "M");
}

TEST(ParseUpload, RefusesBadAndHostileValuesNamingTheParameter) {
    struct Case {
        Pairs pairs;
        std::string parameter;
    };
    Pairs missing = new_profile();
    missing.pop_back();
    // The profile already holds Bs as 80000 and the added 1 is a valid number, so only the
    // repetition can cause the refusal.
    Pairs duplicate = new_profile();
    duplicate.emplace_back("Bs", "1");
    Pairs unknown = new_profile();
    unknown.emplace_back("Zz", "1");
    // The Bs numbers lie one beyond each end of the signed 32-bit range, or are spelled in a
    // second way, such as 007 or -0.
    const Case cases[] = {
        {with("Cu", ""), "Cu"},
        {with("Cu", "1' OR '1'='1"), "Cu"},
        {with("Cu", "x'); DROP TABLE players;--"), "Cu"},
        {with("Cu", std::string(65, 'a')), "Cu"},
        {with("Cu", "\xc3\x28"), "Cu"},
        {with("Cu", "\xed\xa0\x80"), "Cu"},  // a UTF-16 surrogate
        {with("Cu", "\xc0\xaf"), "Cu"},      // an overlong slash
        {with("Bs", "2147483648"), "Bs"},
        {with("Bs", "-2147483649"), "Bs"},
        {with("Bs", "12abc"), "Bs"},
        {with("Bs", "+5"), "Bs"},
        {with("Bs", "007"), "Bs"},
        {with("Bs", "-0"), "Bs"},
        {with("Bs", "1 OR 1=1"), "Bs"},
        {with("Bs", ""), "Bs"},
        {with("Xp", "1.5"), "Xp"},
        {with("Ue", "E-D1_002"), "Ue"},
        {with("CS", std::string(9, '1')), "CS"},
        {with("Rs", "_1920x1080"), "Rs"},
        {with("Rs", ""), "Rs"},
        {with("Tc", "0"), "Tc"},
        {with("Tc", "4"), "Tc"},
        {with("Idm", "i"), "Idm"},
        {with("Idm", "IN"), "Idm"},
        {with("CJ", "-"), "CJ"},
        {with("Vl", ""), "Vl"},
        {missing, "Vl"},
        {duplicate, "Bs"},
        {unknown, "Zz"},
    };
    for (const auto& c : cases) {
        const auto result = parse_upload(c.pairs);
        EXPECT_FALSE(result.upload) << c.parameter;
        EXPECT_EQ(result.error.parameter, c.parameter);
        EXPECT_FALSE(result.error.reason.empty());
    }
}

TEST(ParseUpload, AnUnknownNameIsQuotedSafely) {
    Pairs pairs = new_profile();
    // The name is 102 bytes long. The invalid byte and the line break each become one question
    // mark, and the rest is cut to fit 40 bytes.
    pairs.emplace_back(std::string("\xff\n") + std::string(100, 'x'), "1");
    const auto result = parse_upload(pairs);
    ASSERT_FALSE(result.upload);
    EXPECT_TRUE(protocol::is_valid_utf8(result.error.parameter));
    EXPECT_LE(result.error.parameter.size(), 40u);
    EXPECT_EQ(result.error.parameter.substr(0, 3), "??x");
}

TEST(ParseUploadTarget, RoundTripOfAnUploadAndBadTargets) {
    protocol::Upload u;
    u.player_id = "abc:DEF.1-2_3";
    u.money = -12;
    u.experience = 46;
    u.last_event = "";
    u.selected_car = "";
    u.resolution = "_1024x600";
    u.control = "";
    u.language = "E";
    u.races_played = 5;
    u.speed_unit = "K";
    const std::string target =
        std::string(protocol::kUploadPath) + protocol::upload_query(protocol::wire_values(u));
    const auto result = protocol::parse_upload_target(target);
    ASSERT_TRUE(result.upload) << result.error.reason;
    EXPECT_EQ(*result.upload, u);

    EXPECT_FALSE(protocol::parse_upload_target(std::string(protocol::kUploadPath)).upload);
    // The added percent sign lands in the last value, making it "K%", an escape without digits.
    EXPECT_FALSE(protocol::parse_upload_target(target + "%").upload);
}

}  // namespace
