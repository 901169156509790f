/*
 * Both pieces read state that other race code changes and copy it to the HUD on each update.
 * WrongWaySign mirrors the enabled state of an image, while SegmentLabel looks the running segment
 * up in the checkpoint list and turns its index into text.
 */
#include "race/hud_signs.h"

#include "race/checkpoint_race.h"
#include "race/time_formats.h"

void WrongWaySign::bindings(platform::Bindings<WrongWaySign>& b) {
    b.field("sign", &WrongWaySign::sign)
        .field("label", &WrongWaySign::label)
        .field("plate", &WrongWaySign::plate);
}

void WrongWaySign::follow_sign() {
    // An unresolved sign counts as hidden, so label and plate go dark with it.
    const platform::Image* image = sign.get();
    const bool shown = image != nullptr && image->enabled();
    if (auto* l = label.get()) {
        l->set_enabled(shown);
    }
    if (auto* p = plate.get()) {
        p->set_enabled(shown);
    }
}

void WrongWaySign::on_update() {
    follow_sign();
}

// Triggers may switch the sign after this frame's update; the drawing pass sees it first.
void WrongWaySign::on_gui() {
    follow_sign();
}

void SegmentLabel::bindings(platform::Bindings<SegmentLabel>& b) {
    b.field("label", &SegmentLabel::label);
}

std::string SegmentLabel::text(
    const std::string& running,
    const std::vector<cls_GeneralDataModel::cls_DatosCarrerasPorSegementos>* segments) {
    const std::string id = time_formats::trimmed(running);
    if (id.empty()) {
        return {};
    }
    if (segments == nullptr || segments->empty()) {
        return id;
    }
    for (std::size_t i = 0; i < segments->size(); ++i) {
        // Both names are trimmed, so stray spaces don't prevent a match. The first match wins:
        // index 2 of five segments gives "3/5".
        if (time_formats::trimmed((*segments)[i].prd_id) == id) {
            return std::to_string(i + 1) + "/" + std::to_string(segments->size());
        }
    }
    return id;
}

void SegmentLabel::on_update() {
    if (auto* l = label.get()) {
        const std::string t = text(cls_LogicaChekPoint::g_str_NombreSegementoTiempoActual,
                                   cls_LogicaChekPoint::g_lst_DatosSegementos);
        // The text is set only when it differs, although it is built every frame.
        if (l->text() != t) {
            l->set_text(t);
        }
    }
}
