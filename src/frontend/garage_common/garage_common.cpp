/*
 * Formats garage texts, makes small scene changes, looks up owned cars and runs the fading cover.
 * TransitionRunner starts cover_transition as a routine and keeps its id, so that a later play can
 * stop a run in progress. The routine spreads its work over several frames and fetches the cover
 * and the buttons again after waiting, since they may have gone in the meantime. Formatting
 * services and player data come from cls_LogicaNegocio.
 */
#include "frontend/garage_common/garage_common.h"

#include "platform/engine.h"
#include "platform/format/culture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/text_label.h"
#include "rules/cls_LogicaNegocio.h"

using cls_GeneralDataModel::enum_TipoClaseVehiculo;

namespace garage {

std::string money_text(std::int64_t amount) {
    return cls_LogicaNegocio::platform_services().culture().format_money(static_cast<double>(amount));
}

std::string percent_text(double fraction) {
    return cls_LogicaNegocio::platform_services().culture().format_percent(fraction);
}

std::string class_name(enum_TipoClaseVehiculo value) {
    switch (value) {
        case enum_TipoClaseVehiculo::D1: return "D1";
        case enum_TipoClaseVehiculo::D2: return "D2";
        case enum_TipoClaseVehiculo::C1: return "C1";
        case enum_TipoClaseVehiculo::C2: return "C2";
        case enum_TipoClaseVehiculo::B1: return "B1";
        case enum_TipoClaseVehiculo::B2: return "B2";
        case enum_TipoClaseVehiculo::A1: return "A1";
        case enum_TipoClaseVehiculo::A2: return "A2";
    }
    // Reached only by a value that no case names, since each case returns.
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blanks);
    // Both positions are inclusive, hence the + 1: for "  ab " first is 2 and last is 3, so two
    // characters are kept.
    return std::string(text.substr(first, last - first + 1));
}

platform::SceneObject* object_of(const platform::Behaviour& self, platform::ObjectHandle handle) {
    // A null handle is answered here and never reaches resolve.
    return handle.is_null() ? nullptr : self.engine().resolve(handle);
}

void show(const platform::Behaviour& self, platform::ObjectHandle handle, bool shown) {
    if (platform::SceneObject* o = object_of(self, handle)) {
        o->set_active(shown);
    }
}

bool shown(const platform::Behaviour& self, platform::ObjectHandle handle) {
    const platform::SceneObject* o = object_of(self, handle);
    return o != nullptr && o->active_self();
}

void toggle(const platform::Behaviour& self, platform::ObjectHandle handle) {
    if (platform::SceneObject* o = object_of(self, handle)) {
        o->set_active(!o->active_self());
    }
}

void set_text(const platform::ComponentRef<platform::TextLabel>& label, std::string text) {
    if (platform::TextLabel* l = label.get()) {
        l->set_text(std::move(text));
    }
}

void set_bar(const platform::ComponentRef<platform::ScrollBar>& bar, float size) {
    if (platform::ScrollBar* b = bar.get()) {
        b->set_size(size);
    }
}

void set_picture(const platform::ComponentRef<platform::Image>& image, std::string picture) {
    if (platform::Image* i = image.get()) {
        // Unlike screens::set_picture, this neither checks that the picture is registered nor
        // resets the image's colours.
        i->picture = std::move(picture);
    }
}

void show_player_info(const platform::ComponentRef<platform::TextLabel>& money,
                      const platform::ComponentRef<platform::TextLabel>& experience) {
    const auto texts = cls_LogicaNegocio::profile_texts();
    set_text(money, texts.txt_pBolivares);
    set_text(experience, texts.txt_pExperiencia);
}

// The cover and button references are taken by value because the routine outlives the call that
// starts it. engine is only a reference, so it has to outlive the routine.
platform::Routine cover_transition(platform::Engine& engine, platform::ComponentRef<platform::PanelGroup> cover,
                                   std::vector<platform::ComponentRef<platform::Button>> blocked) {
    const auto set_blocked = [&blocked](bool interactable) {
        for (const auto& b : blocked) {
            if (platform::Button* button = b.get()) {
                button->interactable = interactable;
            }
        }
    };
    if (platform::PanelGroup* group = cover.get()) {
        group->owner().set_active(true);
        // Clicks must not reach the showroom's buttons while the car is being swapped.
        group->interactable = true;
    }
    set_blocked(false);
    co_await platform::wait_seconds(0.5);
    for (;;) {
        platform::PanelGroup* group = cover.get();
        if (group == nullptr || group->alpha <= 0.0f) {
            break;
        }
        // From alpha 1 with a delta of 0.25, four subtractions reach 0, with three frame waits
        // between them.
        group->alpha -= engine.clock().delta();
        if (group->alpha <= 0.0f) {
            break;
        }
        co_await platform::next_frame();
    }
    if (platform::PanelGroup* group = cover.get()) {
        group->interactable = false;
        // Hidden before alpha returns to 1, so the restored opacity is not seen and the next run
        // starts opaque.
        group->owner().set_active(false);
        group->alpha = 1.0f;
    }
    // Stands outside the cover check, so the buttons come back even if the cover vanished during
    // the fade.
    set_blocked(true);
}

void TransitionRunner::play(platform::Behaviour& self, const platform::ComponentRef<platform::PanelGroup>& cover,
                            std::vector<platform::ComponentRef<platform::Button>> blocked) {
    if (id_ != 0) {
        // A stopped routine never reaches its own closing steps, so alpha is restored here.
        // Buttons it had disabled are freed only by the new run, so a repeated call has to list
        // them again. id_ keeps its value after a routine ends, so the id passed may belong to a
        // finished one.
        self.stop_routine(id_);
        if (platform::PanelGroup* group = cover.get()) {
            group->alpha = 1.0f;
        }
    }
    id_ = self.start_routine(cover_transition(self.engine(), cover, std::move(blocked)));
}

std::string next_stage(const std::optional<std::string>& stage) {
    // Numbers 2 and 3 share a result, which keeps the top stage where it is; a number outside 1 to
    // 3 gives "uno".
    switch (cls_LogicaNegocio::stage_number(stage)) {
        case 1: return "dos";
        case 2:
        case 3: return "tres";
        default: return "uno";
    }
}

cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos* owned_car(std::string_view code) {
    auto& list = cls_LogicaNegocio::mtd_UsuarioActual().prd_VehiculosObtenidos;
    if (!list) {
        return nullptr;
    }
    for (auto& car : *list) {
        if (car.prd_cod_carro == code) {
            // Points into the player's own list: edits through it change that record, and it
            // should not be kept across changes to the list.
            return &car;
        }
    }
    return nullptr;
}

}  // namespace garage
