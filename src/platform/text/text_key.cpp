#include "platform/text/text_key.h"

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

}  // namespace platform
