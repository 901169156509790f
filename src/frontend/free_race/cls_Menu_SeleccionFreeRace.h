#pragma once
// Free race ("screen_FreeRace"): the season's events again, open by experience alone, no stars.
#include <string>

#include "frontend/common/event_cards.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/text_label.h"

class cls_Menu_SeleccionFreeRace : public platform::Behaviour {
  public:
    using Handle = platform::ObjectHandle;
    using Label = platform::ComponentRef<platform::TextLabel>;

    Handle g_objHorizontalLayautGroup;
    Label g_txtBolivares;
    Label g_txtExperiencia;
    Handle g_objLoading;
    // "page/pages" of the card row.
    Label page_label;

    static void bindings(platform::Bindings<cls_Menu_SeleccionFreeRace>& b);

    void on_create() override;
    void on_start() override;

    void mtd_SeleccionEvento(const std::string& str_pCodEvento);
    void mtd_SeleccionEvento_NoDisponible();
    void mtd_CargarSiguientePantalla();
    void mtd_BotonBack();
    void mtd_Boton_Eventos();
    void mtd_Boton_MercadoCarros();
    void mtd_Cargar_Eventos();
    void next_page();
    void previous_page();
    // Turns to the page that holds an event's card.
    void show_card(const std::string& code);

  private:
    screens::CardPages pages_;
};
