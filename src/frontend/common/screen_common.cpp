/*
 * Gives the career screens their common helpers: reaching scene objects through handles, filling
 * labels, translating texts, loading scenes and choosing the current event. The helpers hold no
 * state of their own; language tables, number culture and profile come from cls_LogicaNegocio, and
 * the chosen event is kept in static members of cls_ControlGeneral, which outlast a scene change.
 * Handles are resolved afresh at every call. The language has to be applied before a scene or tree
 * is translated, because translation works with the language the tables have at that moment.
 */
#include "frontend/common/screen_common.h"

#include "platform/core/scene.h"
#include "platform/engine.h"
#include "platform/format/culture.h"
#include "platform/text/string_tables.h"
#include "platform/text/text_key.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace screens {

platform::SceneObject* object_of(const platform::Behaviour& self, platform::ObjectHandle handle) {
    return self.engine().resolve(handle);
}

void show(const platform::Behaviour& self, platform::ObjectHandle handle, bool shown) {
    if (platform::SceneObject* o = object_of(self, handle)) {
        o->set_active(shown);
    }
}

bool shown(const platform::Behaviour& self, platform::ObjectHandle handle) {
    platform::SceneObject* o = object_of(self, handle);
    return o != nullptr && o->active_self();
}

void set_text(const platform::ComponentRef<platform::TextLabel>& label, std::string text) {
    if (platform::TextLabel* l = label.get()) {
        l->set_text(std::move(text));
    }
}

std::string text_of(const platform::ComponentRef<platform::TextLabel>& label) {
    const platform::TextLabel* l = label.get();
    return l == nullptr ? std::string() : l->text();
}

void set_picture(platform::SceneObject& object, const std::string& path) {
    auto* image = object.get<platform::Image>();
    // An unregistered path changes nothing at all: picture, colour and gradient stay as they were.
    if (image != nullptr && object.engine().resources().has_picture(path)) {
        image->picture = path;
        // A style's tint and gradient would darken the picture.
        image->colour = glm::vec4(1.0f);
        image->bottom_colour.reset();
    }
}

void show_player_info(const platform::ComponentRef<platform::TextLabel>& money,
                      const platform::ComponentRef<platform::TextLabel>& experience) {
    const auto textos = cls_LogicaNegocio::profile_texts();
    set_text(money, textos.txt_pBolivares);
    set_text(experience, textos.txt_pExperiencia);
}

std::string money_text(std::int64_t amount) {
    // The cast to double is exact for amounts up to 2^53 in size; larger ones may be rounded.
    return cls_LogicaNegocio::platform_services().culture().format_money(static_cast<double>(amount));
}

const std::string& tr(std::string_view key) {
    return cls_LogicaNegocio::platform_services().strings().text(key);
}

std::string tr_format(std::string_view key, const std::vector<std::string>& args) {
    return cls_LogicaNegocio::platform_services().strings().format(key, args);
}

std::string apply_profile_language() {
    using circuito_settings::enum_Idioma;
    auto& tables = cls_LogicaNegocio::platform_services().strings();
    // Copied before set_language changes the tables, so the caller receives the old language. That
    // is the value to pass as shown_in while the labels still carry texts in it.
    std::string before = tables.language();
    // Every setting other than ESPAÑOL selects English.
    const bool spanish = cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_Idioma == enum_Idioma::ESPAÑOL;
    tables.set_language(spanish ? platform::StringTables::kSpanish : platform::StringTables::kEnglish);
    return before;
}

void translate_scene(const platform::Behaviour& self, const std::string& shown_in) {
    platform::translate_labels(self.engine().scene(), cls_LogicaNegocio::platform_services().strings(),
                               shown_in);
}

void translate_tree(platform::SceneObject& root, const std::string& shown_in) {
    platform::translate_labels(root, cls_LogicaNegocio::platform_services().strings(), shown_in);
}

void load_with_overlay(platform::Behaviour& self, platform::ObjectHandle overlay, std::string_view scene) {
    show(self, overlay, true);
    self.engine().load_scene(scene);
}

cls_GeneralDataModel::cls_Evento event_of(const std::string& code) {
    // The result belongs to this function, so its first record can be moved out instead of copied;
    // no match yields a default-constructed event.
    auto eventos = cls_LogicaNegocio::mtd_Obtener_Eventos(code, cls_LogicaNegocio::enum_CmdBusqueda::ID);
    return eventos.empty() ? cls_GeneralDataModel::cls_Evento{} : std::move(eventos.front());
}

void make_current_event(const std::string& code) {
    // The code is stored even when no event matches; g_objEventoActual then holds the default
    // record, so the two need not agree.
    cls_ControlGeneral::g_str_CodEventoActual = code;
    cls_ControlGeneral::g_objEventoActual = event_of(code);
}

bool current_event_lends_car() {
    return cls_ControlGeneral::g_objEventoActual.prd_CarroUsr != "X_USR";
}

std::string parent_or_main(const std::string& parent) {
    return parent == "screen_Eventos" ? "screen_Eventos" : "screen_Principal";
}

}  // namespace screens
