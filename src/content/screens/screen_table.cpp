/*
 * Decides which screens exist and how each gets its layout. The names come from a fixed table plus
 * whatever further layout files lie in the directory. Registration gives each name a build
 * callback and an empty slot in the store; the first build fills the slot from the file or from a
 * generated placeholder, and later builds reuse it. The callbacks keep references into the store,
 * so the caller has to hold on to it.
 */
#include "content/screens/screen_table.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/screens/placeholder_screen.h"
#include "platform/engine.h"

namespace content {

const std::vector<std::string>& screen_names() {
    static const std::vector<std::string> names{
        "screen_Principal",        "screen_Eventos",
        "screen_FreeRace",         "screen_VistaCarro",
        "screen_ConfigurarCarro",  "screen_PersonalizarCarro",
        "screen_KitCarrroceriaCarro", "screen_MercadoCarro",
        "screen_FinalCarrera",     "screen_EstadoMantenimiento",
        "screen_EstadoFinalVideoPublicidad", "screen_VerAds",
        "screen_Settings",         "screen_About",
        "screen_Shop",
    };
    return names;
}

const std::vector<std::string>& race_scene_names() {
    static const std::vector<std::string> names{"X001", "X002", "X003", "X004", "X005", "X006", "X007"};
    return names;
}

// Builds the layout as JSON and sends it through the text parser, so a placeholder follows the
// same rules as a layout given as text. The controller name must match the one in
// register_placeholder_type, and the operation "back" the one PlaceholderScreen binds.
ScreenLayout placeholder_layout(const std::string& scene) {
    using nlohmann::json;
    // Compares the text, not the pointer, since one side is a std::string. The label then agrees
    // with what PlaceholderScreen::back does in that scene: quit or go back.
    const bool first = scene == first_scene;
    json back = {{"name", "btn_Back"},
                 {"rect", {{"anchor", "bottom"}, {"pos", {0, -64}}, {"size", {320, 72}}}},
                 {"style", "button.primary"},
                 {"button", {{"op", "back"}, {"label", first ? "Quit" : "Back"}}}};
    json layout = {
        {"scene", scene},
        {"controller", "PlaceholderScreen"},
        {"objects",
         {{{"name", "Canvas"},
           {"canvas", json::object()},
           {"children",
            {{{"name", "Background"}, {"rect", {{"anchor", "stretch"}}}, {"style", "screen.background"},
              {"image", json::object()}},
             {{"name", "txt_Title"},
              {"rect", {{"anchor", "top"}, {"pos", {0, 120}}, {"size", {1000, 80}}}},
              {"style", "title"},
              {"text", {{"text", scene}, {"align", "middle-center"}}}},
             {{"name", "txt_Note"},
              {"rect", {{"anchor", "centre"}, {"size", {900, 60}}}},
              {"style", "body"},
              {"text", {{"text", "This screen is not built yet."}, {"align", "middle-center"}}}},
             back}}}}}};
    return ScreenLayout::parse(layout.dump(), "placeholder " + scene);
}

void register_placeholder_type(platform::BehaviourTypes& types) {
    types.add<PlaceholderScreen>("PlaceholderScreen");
}

std::vector<std::string> layout_scene_names(const std::filesystem::path& layouts_dir) {
    std::vector<std::string> names = screen_names();
    // Screens of our own beyond the table (the shop) are there when their file is.
    std::vector<std::string> extra;
    // With the error code, a directory that cannot be opened yields no entries instead of an
    // exception, and the table's names are returned alone.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(layouts_dir, ignored)) {
        const std::string stem = entry.path().stem().string();
        // The HUD's file is skipped because it is not a scene, and names already in the table are
        // skipped so that no scene is registered twice: screen_About.json adds nothing.
        if (entry.path().extension() == ".json" && stem != race_hud_layout &&
            std::find(names.begin(), names.end(), stem) == names.end()) {
            extra.push_back(stem);
        }
    }
    // Directory order is unspecified, so sorting makes the result the same on each machine. The
    // extras go after the table, whose own order stays as it is.
    std::sort(extra.begin(), extra.end());
    names.insert(names.end(), extra.begin(), extra.end());
    return names;
}

LayoutStore register_screen_scenes(platform::Engine& engine, const LayoutServices& services,
                                   const std::filesystem::path& layouts_dir) {
    LayoutStore store;
    for (const std::string& name : layout_scene_names(layouts_dir)) {
        // Read when the screen is first built: a run that never shows it (a race from the command
        // line) reads none of the files. The slot is a map node's, which moving the store keeps.
        std::unique_ptr<ScreenLayout>& slot = store[name];
        std::filesystem::path file = layouts_dir / (name + ".json");
        // The slot is captured by reference, the path, name and services by value, so the callback
        // does not depend on this function's locals. Whether the file exists is asked at the first
        // build, not here.
        const auto build = [&slot, file = std::move(file), name, services](platform::Scene& scene) {
            if (!slot) {
                // If loading throws, the slot is still empty and the next build tries again. Once
                // it is filled, changes to the file are not seen for the rest of the run.
                slot = std::make_unique<ScreenLayout>(std::filesystem::exists(file) ? ScreenLayout::load(file)
                                                                                    : placeholder_layout(name));
            }
            slot->build(scene, services);
        };
        engine.scenes().register_scene(name, build);
    }
    return store;
}

}  // namespace content
