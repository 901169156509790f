// The shipped string tables: both languages have every key, and the game's own English texts are
// the English entries the screens show.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backend/headless/headless_backend.h"
#include "platform/core/scene.h"
#include "platform/engine.h"
#include "platform/text/string_tables.h"
#include "platform/text/text_key.h"
#include "platform/ui/text_label.h"

namespace {

// Loads the tables from the source tree, through a path fixed when the test is built. Each call
// returns a separate set, so choosing a language in one does not touch another.
platform::StringTables shipped() {
    platform::StringTables t;
    t.load_folder(std::filesystem::path(CIRCUITO_SOURCE_DIR) / "assets/strings");
    return t;
}

TEST(CareerStrings, BothLanguagesHaveEveryKeyAndNoEmptyText) {
    const platform::StringTables t = shipped();
    // The list is compared whole: an added language fails here until this test covers it too.
    EXPECT_EQ(t.languages(), (std::vector<std::string>{"en", "es"}));
    // Comparing the full key lists catches a key missing from either side, not only from the
    // Spanish one.
    EXPECT_EQ(t.keys("en"), t.keys("es"));
    for (const char* language : {"en", "es"}) {
        // t is const and cannot change its language, so each language gets a set of its own.
        platform::StringTables one = shipped();
        one.set_language(language);
        for (const std::string& key : t.keys(language)) {
            EXPECT_FALSE(one.text(key).empty()) << language << " " << key;
        }
    }
}

TEST(CareerStrings, TheGamesOwnTextsAreTheEnglishEntries) {
    struct Caso {
        const char* key;
        const char* english;
        const char* spanish;
    };
    // The comparison is exact, blanks included: "Option: " and " coins" carry the space that
    // separates them from what is joined to them, and trimming it in a table breaks the match.
    const Caso casos[] = {
        {"results.place.1", "First place", "Primer lugar"},
        {"results.place.2", "Second place", "Segundo lugar"},
        {"results.place.3", "Third place", "Tercer lugar"},
        {"results.lost", "Lost", "Perdiste"},
        {"maintenance.fine", "Does not require maintenance.", "No requiere mantenimiento."},
        {"maintenance.soon", "Does not require maintenance yet.", "Todavía no requiere mantenimiento."},
        {"maintenance.required", "Maintenance required.", "Requiere mantenimiento."},
        {"main.daily.option", "Option: ", "Opción: "},
        {"main.daily.earned", "You earned: ", "Has ganado: "},
        {"events.ad.coins", " coins", " monedas"},
        {"race.ready", "Ready!", "¡Listos!"},
        {"race.go", "GO!", "¡YA!"},
    };
    platform::StringTables t = shipped();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.key);
        t.set_language("en");
        EXPECT_EQ(t.text(c.key), c.english);
        // translated() starts from the English text, not from a key: "Lost" stays "Lost" in
        // English and becomes "Perdiste" in Spanish. Rewording an English entry without the
        // matching text in the code would cut that link.
        EXPECT_EQ(t.translated(c.english), c.english);
        t.set_language("es");
        EXPECT_EQ(t.text(c.key), c.spanish);
        EXPECT_EQ(t.translated(c.english), c.spanish);
    }
    EXPECT_EQ(t.translated("v. 1.1.F"), "v. 1.1.F") << "a text no table has stays as it is";
}

// Builds a small scene by hand with three cases: a label with an entry, a label no table knows,
// and a label on an inactive object.
TEST(CareerStrings, EnglishLabelsOfAScreenReadInSpanish) {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    platform::SceneObject& root = engine.create_object("Canvas");
    root.create_child("btn_Play").add<platform::TextLabel>("Play");
    root.create_child("lbl_Version").add<platform::TextLabel>("v. 1.1.F");
    platform::SceneObject& hidden = root.create_child("pnl_Notice");
    hidden.add<platform::TextLabel>("What's new");
    // Hidden before the translation runs, because windows that open later must already be in the
    // right language.
    hidden.set_active(false);
    platform::StringTables t = shipped();
    t.set_language("es");
    platform::translate_labels(engine.scene(), t);
    EXPECT_EQ(root.find_child("btn_Play")->get<platform::TextLabel>()->text(), "Jugar");
    EXPECT_EQ(root.find_child("lbl_Version")->get<platform::TextLabel>()->text(), "v. 1.1.F");
    EXPECT_EQ(hidden.get<platform::TextLabel>()->text(), "Novedades");
    // Read in English, nothing changes.
    t.set_language("en");
    platform::translate_labels(root, t, "en");
    // Switching to English does not turn the Spanish text back into "Play"; the first pass has
    // replaced the label's English wording.
    EXPECT_EQ(root.find_child("btn_Play")->get<platform::TextLabel>()->text(), "Jugar");
}

}  // namespace
