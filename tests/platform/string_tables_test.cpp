/*
 * Checks that game texts are found by key in the current language, filled with arguments, loaded
 * from JSON and put on labels. Most tests start from a small English and Spanish table, choose a
 * language and compare what comes back. Loading is tried both from a string, where errors must
 * name the source, and from a folder with one file per language. The last test joins the tables to
 * a headless engine's scene, where changing the language alters nothing on the labels until the
 * keys are applied again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/backend/headless/headless_backend.h"
#include "platform/core/scene.h"
#include "platform/engine.h"
#include "platform/text/string_tables.h"
#include "platform/text/text_key.h"
#include "platform/ui/text_label.h"

namespace {

// Spanish has no "main.quit" on purpose: the fallback row below relies on that gap, so filling it
// here would break that row.
platform::StringTables two_languages() {
    platform::StringTables t;
    t.add("en", "main.play", "Play");
    t.add("en", "main.quit", "Quit");
    t.add("en", "shop.confirm", "Add {0} to your money? ({1})");
    t.add("es", "main.play", "Jugar");
    t.add("es", "shop.confirm", "¿Agregar {0} a tu dinero? ({1})");
    return t;
}

TEST(StringTables, LookUpFallsBackToEnglishThenToTheKey) {
    struct Caso {
        const char* language;
        const char* key;
        const char* text;
    };
    const Caso casos[] = {
        {"en", "main.play", "Play"},
        {"es", "main.play", "Jugar"},
        {"es", "main.quit", "Quit"},             // Spanish lacks it: English
        {"fr", "main.play", "Play"},             // no table for the language: English
        {"es", "main.nothing", "main.nothing"},  // no table has it: the key shows
    };
    platform::StringTables t = two_languages();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        t.set_language(c.language);
        EXPECT_EQ(t.text(c.key), c.text);
    }
}

TEST(StringTables, PlaceholdersAreFilledInOrder) {
    platform::StringTables t = two_languages();
    t.set_language("es");
    // {0} takes the first argument and {1} the second, so the amount lands after "Agregar" and the
    // x inside the brackets.
    EXPECT_EQ(t.format("shop.confirm", {"$ 5.000.000,00", "x"}), "¿Agregar $ 5.000.000,00 a tu dinero? (x)");
    // A missing argument and braces that are not placeholders stay as written.
    EXPECT_EQ(platform::fill_placeholders("{0} {1} {x} {} {", {"a"}), "a {1} {x} {} {");
}

TEST(StringTables, BadTableFilesAreRefusedWithTheirName) {
    struct Caso {
        const char* json;
        const char* says;
    };
    // Values must be strings: a number and a nested object are both refused with the key in the
    // message. The last row is text that stops before its value.
    const Caso casos[] = {
        {"[1, 2]", "wants one object"},
        {"{\"a\": 1}", "\"a\" is not a text"},
        {"{\"a\": {\"b\": \"c\"}}", "\"a\" is not a text"},
        {"{\"\": \"c\"}", "empty key"},
        {"{\"a\": ", "not JSON"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.json);
        platform::StringTables t;
        try {
            // The third argument is the name that the error has to carry, which is how a reader
            // learns which file to mend.
            t.load_json("en", c.json, "strings/en.json");
            ADD_FAILURE() << "accepted";
        } catch (const platform::StringTableError& e) {
            EXPECT_NE(std::string(e.what()).find("strings/en.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    platform::StringTables t;
    // One byte more than the limit, the smallest size that has to be refused.
    EXPECT_THROW(t.load_json("en", std::string(platform::StringTables::kMaxFileBytes + 1, ' '), "big"),
                 platform::StringTableError);
}

TEST(StringTables, FolderGivesOneTablePerFile) {
    // A random number in the name keeps runs from sharing a folder, which matters because the test
    // deletes it.
    std::random_device rd;
    const auto folder = std::filesystem::temp_directory_path() / ("circuito-strings-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "en.json") << R"({"a": "A", "b": "B"})";
    std::ofstream(folder / "es.json") << R"({"a": "Á"})";
    std::ofstream(folder / "notes.txt") << "not a table";
    platform::StringTables t;
    t.load_folder(folder);
    // The language is the file name without its extension, and notes.txt adds no language.
    EXPECT_EQ(t.languages(), (std::vector<std::string>{"en", "es"}));
    EXPECT_EQ(t.keys("en"), (std::vector<std::string>{"a", "b"}));
    t.set_language("es");
    EXPECT_EQ(t.text("a"), "Á");
    EXPECT_EQ(t.text("b"), "B");
    std::filesystem::remove_all(folder);
    // The folder has just been removed, so this is the case of a path that does not exist.
    EXPECT_THROW(t.load_folder(folder), platform::StringTableError);
}

TEST(StringTables, KeyedLabelsTakeTheCurrentLanguageAgain) {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    platform::SceneObject& root = engine.create_object("Canvas");
    platform::SceneObject& shown = root.create_child("btn_Play");
    shown.add<platform::TextLabel>("Play");
    shown.add<platform::TextKey>("main.play");
    platform::SceneObject& hidden = root.create_child("btn_Quit");
    hidden.add<platform::TextLabel>("Quit");
    hidden.add<platform::TextKey>("main.quit");
    // Inactive objects must be translated too, or a panel opened later would show the old
    // language.
    hidden.set_active(false);
    platform::SceneObject& plain = root.create_child("lbl_Version");
    plain.add<platform::TextLabel>("v. 1.1.F");

    platform::StringTables t = two_languages();
    // Without this entry the hidden label would fall back to "Quit", the text it already has, and
    // the check could not tell whether it was reached.
    t.add("es", "main.quit", "Salir");
    t.set_language("es");
    platform::apply_text_keys(engine.scene(), t);
    EXPECT_EQ(shown.get<platform::TextLabel>()->text(), "Jugar");
    EXPECT_EQ(hidden.get<platform::TextLabel>()->text(), "Salir");
    EXPECT_EQ(plain.get<platform::TextLabel>()->text(), "v. 1.1.F");
    t.set_language("en");
    // This time only a subtree is given instead of the whole scene; the label lies under that
    // root, so it has to change back.
    platform::apply_text_keys(root, t);
    EXPECT_EQ(shown.get<platform::TextLabel>()->text(), "Play");
}

}  // namespace
