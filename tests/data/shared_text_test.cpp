/*
 * Checks that a shared, cheaply copied text behaves like std::string wherever the two meet. A
 * table pairs texts made in different ways with the equal std::string and runs comparison,
 * joining, hashing and streaming on both. Further tests cover sharing and lifetime between copies,
 * then searching and use as a key.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>

#include "data/shared_text.h"

using circuito_data::SharedText;

namespace {

// Catalogue texts reach code written for std::string: every way of writing a text must compare,
// order and join as the same std::string would.
TEST(SharedText, ComparesOrdersAndJoinsAsTheSameStdString) {
    struct Case {
        SharedText text;
        std::string same;
    };
    const Case cases[] = {
        {SharedText(), ""},
        {SharedText(""), ""},
        {SharedText("A.E1"), "A.E1"},
        {SharedText(std::string("Canaima - Racing \n(Dodge Viper ACR-X)")),
         "Canaima - Racing \n(Dodge Viper ACR-X)"},
        {SharedText(std::string_view("22° C")), "22° C"},
        {SharedText::lasting("PrefabCarros/car_usr_Bugatti_Veyron_A1"),
         "PrefabCarros/car_usr_Bugatti_Veyron_A1"},
        {SharedText::lasting(""), ""},
    };
    for (const Case& a : cases) {
        // Exercises the conversion to const std::string&; the binding holds for the rest of the
        // loop body, whether it yields a reference or a temporary.
        const std::string& as_string = a.text;
        const std::string_view as_view = a.text;
        EXPECT_EQ(as_string, a.same);
        EXPECT_EQ(as_view, a.same);
        EXPECT_STREQ(a.text.c_str(), a.same.c_str());
        EXPECT_EQ(a.text.size(), a.same.size());
        EXPECT_EQ(a.text.empty(), a.same.empty());
        EXPECT_TRUE(a.text == a.same);
        EXPECT_TRUE(a.same == a.text);
        EXPECT_TRUE(a.text == a.same.c_str());
        EXPECT_EQ(a.text + "/x", a.same + "/x");
        EXPECT_EQ("x/" + a.text, "x/" + a.same);
        EXPECT_EQ(a.text + a.text, a.same + a.same);
        // Texts with equal characters must hash alike however they were made, or a hashed set
        // would keep both.
        EXPECT_EQ(std::hash<SharedText>{}(a.text), std::hash<std::string_view>{}(a.same));
        std::ostringstream out;
        out << a.text;
        EXPECT_EQ(out.str(), a.same);
        for (const Case& b : cases) {
            EXPECT_EQ(a.text == b.text, a.same == b.same) << a.same << " / " << b.same;
            // Each pair is ordered both ways and also against itself, where less-than has to be
            // false.
            EXPECT_EQ(a.text < b.text, a.same < b.same) << a.same << " / " << b.same;
            EXPECT_EQ(a.text < b.same, a.same < b.same) << a.same << " / " << b.same;
        }
    }
}

TEST(SharedText, CopiesShareTheTextAndAnAssignmentChangesOnlyItsOwnHolder) {
    for (const SharedText& original :
         {SharedText("ChevroletCobaltSS-V"), SharedText::lasting("ChevroletCobaltSS-V")}) {
        SharedText copy = original;
        // Equal data pointers prove sharing; equal contents would not.
        EXPECT_EQ(copy.data(), original.data());  // shared, not duplicated
        copy = "DodgeDart-V";
        EXPECT_EQ(original, "ChevroletCobaltSS-V");
        EXPECT_EQ(copy, "DodgeDart-V");
    }
    // A copy outlives the holder it came from.
    SharedText kept;
    {
        // Built from a temporary string, and the holder itself ends with this block, so `kept` has
        // to keep the characters alive.
        const SharedText temporary(std::string("Images/Personalizacion/Galactic_Boton_KitCar_01"));
        kept = temporary;
    }
    EXPECT_EQ(kept, "Images/Personalizacion/Galactic_Boton_KitCar_01");
}

TEST(SharedText, FindsAndKeysLikeAString) {
    const SharedText entry("RbtDodgeDart;tres,tres,xxx;A.H3");
    // "RbtDodgeDart" has 12 characters, so the first ';' is at 12. The 13 characters of
    // "tres,tres,xxx" fill 13 to 25, the last ';' is at 26, and the final field starts at 27.
    EXPECT_EQ(entry.find(';'), 12u);
    EXPECT_EQ(entry.rfind(";"), 26u);
    EXPECT_EQ(entry.find("zzz"), SharedText::npos);
    EXPECT_EQ(entry.substr(27), "A.H3");
    EXPECT_TRUE(entry.starts_with("Rbt"));
    EXPECT_EQ(entry.back(), '3');

    std::map<std::string, int> by_string{{"X004", 4}};
    // The map's key is std::string, so the lookup works through the implicit conversion.
    EXPECT_EQ(by_string.at(SharedText("X004")), 4);
    // The two "A1" entries are made differently but count as one key, which leaves 2.
    std::unordered_set<SharedText> texts{SharedText("A1"), SharedText::lasting("A1"), SharedText("A2")};
    EXPECT_EQ(texts.size(), 2u);
}

}  // namespace
