/*
 * Writes table texts into labels, for one object's subtree or a whole scene. apply_text_keys
 * starts from the keys and touches only objects that have both components; translate_labels starts
 * from the labels and can also recover a key from the text on display.
 */
#include "platform/text/text_key.h"

#include <vector>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/text/string_tables.h"
#include "platform/ui/text_label.h"

namespace platform {

void apply_text_keys(SceneObject& root, const StringTables& tables) {
    for (TextKey* key : root.find_all_in_children<TextKey>(true)) {
        if (TextLabel* label = key->owner().get<TextLabel>()) {
            label->set_text(tables.text(key->key));
        }
    }
}

void apply_text_keys(Scene& scene, const StringTables& tables) {
    for (TextKey* key : scene.find_components<TextKey>(true)) {
        if (TextLabel* label = key->owner().get<TextLabel>()) {
            label->set_text(tables.text(key->key));
        }
    }
}

namespace {

// A key on the object wins, as it works whatever the label shows now. Otherwise the shown text
// must match an entry of shown_in exactly, or the label is left alone. After a switch from "en" to
// "es", the next call must therefore pass "es" to find keyless labels.
void translate_all(const std::vector<TextLabel*>& labels, const StringTables& tables,
                   std::string_view shown_in) {
    for (TextLabel* label : labels) {
        if (const auto* key = label->owner().get<TextKey>()) {
            label->set_text(tables.text(key->key));
        } else if (shown_in != tables.language()) {
            if (const std::string* entry = tables.key_of(shown_in, label->text())) {
                label->set_text(tables.text(*entry));
            }
        }
    }
}

}  // namespace

void translate_labels(SceneObject& root, const StringTables& tables, std::string_view shown_in) {
    translate_all(root.find_all_in_children<TextLabel>(true), tables, shown_in);
}

void translate_labels(Scene& scene, const StringTables& tables, std::string_view shown_in) {
    translate_all(scene.find_components<TextLabel>(true), tables, shown_in);
}

}  // namespace platform
