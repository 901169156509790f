/*
 * Decides from a player's profile which events are open, and builds, fills and pages the cards
 * that present them. The rule functions only read the event and the profile, so they can be called
 * in any order. Cards are made under a row object and named after their event code, and paging
 * later finds them by that name. The only state kept between calls is the current page number, and
 * the row's children are counted afresh each time. A card added after the last page change
 * therefore keeps its own visibility until the next turn or show_card.
 */
#include "frontend/common/event_cards.h"

#include <algorithm>
#include <cstdio>

#include "frontend/common/screen_common.h"
#include "platform/core/bindings.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text_label.h"

using cls_GeneralDataModel::cls_Evento;
using cls_GeneralDataModel::cls_Jugador_InfoUsuario;
using cls_GeneralDataModel::enum_TipoClaseVehiculo;

namespace screens {

namespace {

const std::vector<cls_GeneralDataModel::cls_Jugador_EventosJugados>& played(
    const cls_Jugador_InfoUsuario& p) {
    // Static, so the returned reference stays valid after the call when the profile has no list of
    // played events.
    static const std::vector<cls_GeneralDataModel::cls_Jugador_EventosJugados> none;
    return p.prd_EventosJugados ? *p.prd_EventosJugados : none;
}

// A missing child or a child without a text label is skipped silently, so a card template may
// leave out any of these texts.
void set_child_text(platform::SceneObject& card, const char* name, std::string text) {
    if (platform::SceneObject* child = card.find(name)) {
        if (auto* label = child->get<platform::TextLabel>()) {
            label->set_text(std::move(text));
        }
    }
}

}  // namespace

bool career_event_open(const cls_Evento& e, const cls_Jugador_InfoUsuario& p) {
    if (e.prd_CodEventoAnteriorRequerido == "-") {
        // A minimum position of 4 opens the event whatever the experience.
        return p.prd_experiencia >= e.prd_experiencia_req || e.prd_PosicionMinimaReqAnterior == 4;
    }
    for (const auto& r : played(p)) {
        // Lower positions are better: with a minimum of 2, positions 1 and 2 pass, 3 does not, and
        // a negative position never does.
        if (r.prd_cod_evento.value_or("") == e.prd_CodEventoAnteriorRequerido && r.prd_posicion >= 0 &&
            r.prd_posicion <= e.prd_PosicionMinimaReqAnterior) {
            // Only the first record that passes the position test decides.
            return r.prd_EventoSuperado && p.prd_experiencia >= e.prd_experiencia_req;
        }
    }
    return false;
}

bool free_race_event_open(const cls_Evento& e, const cls_Jugador_InfoUsuario& p) {
    return p.prd_experiencia >= e.prd_experiencia_req;
}

int event_stars(const cls_Evento& e, const cls_Jugador_InfoUsuario& p) {
    for (const auto& r : played(p)) {
        // The first matching record wins, even if a later one holds a better position.
        if (r.prd_cod_evento.value_or("") == e.prd_cod) {
            return r.prd_posicion;
        }
    }
    return 0;
}

// The value is a finishing position, so the count runs backwards: 1 shows three stars, 2 shows
// two, 3 shows one. Any other value except 0 leaves the array untouched, so the caller must check
// the result before reading it.
bool star_pattern(int stars, bool (&shown)[3]) {
    switch (stars) {
        case 0:
            shown[0] = shown[1] = shown[2] = false;
            return true;
        case 1:
            shown[0] = shown[1] = shown[2] = true;
            return true;
        case 2:
            shown[0] = shown[1] = true;
            shown[2] = false;
            return true;
        case 3:
            shown[0] = true;
            shown[1] = shown[2] = false;
            return true;
        default:
            return false;
    }
}

std::string class_label(enum_TipoClaseVehiculo value) {
    switch (value) {
        case enum_TipoClaseVehiculo::D1:
            return "CLASS D1";
        case enum_TipoClaseVehiculo::D2:
            return "CLASS D2";
        case enum_TipoClaseVehiculo::C1:
            return "CLASS C1";
        case enum_TipoClaseVehiculo::C2:
            return "CLASS C2";
        case enum_TipoClaseVehiculo::B1:
            return "CLASS B1";
        case enum_TipoClaseVehiculo::B2:
            return "CLASS B2";
        case enum_TipoClaseVehiculo::A1:
            return "CLASS A1";
        case enum_TipoClaseVehiculo::A2:
            return "CLASS A2";
    }
    return {};
}

// Meant for a card already found closed: it does not test that, and falls through to the
// experience text when no other case applies.
std::string closed_reason(const cls_Evento& e, const cls_Jugador_InfoUsuario& p, bool career) {
    // The exact complement of the experience test in the opening rules, so a player with just the
    // required amount is not told that experience is missing.
    const bool needs_experience = p.prd_experiencia < e.prd_experiencia_req;
    if (career && e.prd_CodEventoAnteriorRequerido != "-" && e.prd_PosicionMinimaReqAnterior != 4) {
        const cls_Evento before = event_of(e.prd_CodEventoAnteriorRequerido);
        const std::string place = std::to_string(e.prd_PosicionMinimaReqAnterior);
        if (needs_experience) {
            return tr_format("events.locked.both",
                             {before.prd_cod, place, std::to_string(e.prd_experiencia_req)});
        }
        return tr_format("events.locked.previous", {before.prd_cod, place});
    }
    return tr_format("events.locked.experience", {std::to_string(e.prd_experiencia_req)});
}

std::string time_limit_text(const cls_Evento& e) {
    // Zero or less means the event has no overall limit, so a fixed text replaces the clock.
    if (e.prd_TiempoBarraContador <= 0) {
        return tr("events.card.per_segment");
    }
    const int total = static_cast<int>(e.prd_TiempoBarraContador);
    char text[32];
    // Seconds are padded to two digits: 125 gives "2:05".
    std::snprintf(text, sizeof text, "%d:%02d", total / 60, total % 60);
    return text;
}

std::string open_card_template(const std::string& scene) {
    return "screens/" + scene + "/pnl_Eventos_OpcionBase";
}

std::string closed_card_template(const std::string& scene) {
    return "screens/" + scene + "/pnl_Eventos_NoDisponible";
}

platform::SceneObject& make_card(platform::Behaviour& controller, platform::ObjectHandle row,
                                 const std::string& template_path, const std::string& operation,
                                 const std::string& code, std::function<void()> on_press) {
    platform::Engine& engine = controller.engine();
    platform::SceneObject* parent = object_of(controller, row);
    platform::SceneObject& card =
        engine.instantiate(template_path, {-1610.0f, 90.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
    // show_card compares this name with the event code, so renaming a card later would hide it
    // from that search.
    card.rename(code);
    translate_tree(card);
    if (auto* button = card.get<platform::Button>()) {
        // Drops whatever actions the template's button carried, so a press runs only the given
        // callback.
        button->clear_actions();
        button->add_action(std::move(on_press));
    }
    auto* bound = card.get<platform::BoundOperation>();
    // Reuses a binding that came with the template, so the card does not end up with two.
    if (bound == nullptr) {
        bound = &card.add<platform::BoundOperation>();
    }
    bound->target = &controller;
    bound->operation = operation;
    bound->argument = code;
    return card;
}

void set_card_picture(platform::SceneObject& card, const std::string& path) {
    platform::SceneObject* holder = card.find("img_Evento");
    set_picture(holder != nullptr ? *holder : card, path);
}

void fill_open_card(platform::SceneObject& card, const cls_Evento& e, const std::string& class_text) {
    set_child_text(card, "txt_NombreEvento", e.prd_nombre);
    // An empty class text leaves the template's own wording in place.
    if (!class_text.empty()) {
        set_child_text(card, "txt_ClaseEvento", class_text);
    }
    set_child_text(card, "txt_Tiempo", time_limit_text(e));
    set_child_text(card, "txt_Premio", money_text(e.prd_pago_1er_lugar));
    set_child_text(card, "txt_Vueltas", tr_format("events.card.laps", {std::to_string(e.prd_vueltas)}));
}

int CardPages::pages(const platform::Behaviour& self, platform::ObjectHandle row) const {
    const platform::SceneObject* r = object_of(self, row);
    const int cards = r == nullptr ? 0 : static_cast<int>(r->child_count());
    // Rounds up, so 9 cards give (9 + 3) / 4 = 3 pages. An empty or missing row still counts as
    // one page, which keeps the upper bound in turn at 0 rather than -1.
    return cards == 0 ? 1 : (cards + kPerPage - 1) / kPerPage;
}

void CardPages::turn(const platform::Behaviour& self, platform::ObjectHandle row, int step) {
    // Stops at either end instead of wrapping, and also pulls the page back into range if the row
    // has lost cards since.
    page_ = std::clamp(page_ + step, 0, pages(self, row) - 1);
    apply(self, row);
}

bool CardPages::show_card(const platform::Behaviour& self, platform::ObjectHandle row,
                          const std::string& code) {
    const platform::SceneObject* r = object_of(self, row);
    if (r == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < r->child_count(); ++i) {
        if (r->child(i).name() == code) {
            // Integer division turns the child index into a zero-based page: index 5 lands on page
            // 1, shown as "2". When no card matches, the page and the visibility stay as they
            // were.
            page_ = static_cast<int>(i) / kPerPage;
            apply(self, row);
            return true;
        }
    }
    return false;
}

std::string CardPages::label(const platform::Behaviour& self, platform::ObjectHandle row) const {
    return std::to_string(page_ + 1) + "/" + std::to_string(pages(self, row));
}

void CardPages::apply(const platform::Behaviour& self, platform::ObjectHandle row) const {
    platform::SceneObject* r = object_of(self, row);
    if (r == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < r->child_count(); ++i) {
        // Sets every child both ways, so cards of the previous page are hidden in the same pass
        // that shows the new ones. Any child of the row counts as a card here, so other objects
        // placed in it would shift the pages.
        r->child(i).set_active(static_cast<int>(i) / kPerPage == page_);
    }
}

}  // namespace screens
