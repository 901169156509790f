#pragma once
// Event selection ("screen_Eventos"), the career screen: one card per event of the season, open
// or closed, with the stars earned; the one-time progress prizes; an advert offered for coins.
#include <cstdint>
#include <string>

#include "frontend/common/event_cards.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/text_label.h"

class cls_Menu_SeleccionEvento : public platform::Behaviour {
  public:
    using Handle = platform::ObjectHandle;
    using Label = platform::ComponentRef<platform::TextLabel>;

    Handle g_objHorizontalLayautGroup;
    Label g_txtBolivares;
    Label g_txtExperiencia;
    Handle g_objLoading;
    // "page/pages" of the card row.
    Label page_label;
    Label g_CaptionBtnVerPublicidad;
    Handle g_pnl_PremioPerseverancia;
    Label g_txt_ValorPremioPerseverancia;
    std::int32_t g_intValorMonedasAds = 0;

    static void bindings(platform::Bindings<cls_Menu_SeleccionEvento>& b);

    void on_create() override;
    void on_start() override;

    void mtd_SeleccionEvento(const std::string& str_pCodEvento);
    void mtd_SeleccionEvento_NoDisponible();
    void mtd_CargarSiguientePantalla();
    void mtd_VerVideoPublicidad();
    void mtd_Boton_Cerrar_PremioPerseverancia();
    void mtd_BotonBack();
    void mtd_Boton_FreeRace();
    void mtd_Boton_About();
    void mtd_Boton_Settings();
    void open_shop();
    void mtd_Cargar_Eventos();
    void next_page();
    void previous_page();
    // Turns to the page that holds an event's card.
    void show_card(const std::string& code);
    void mtd_CalculoVerVideoPublicidad();
    void mtd_ControlGeneralPremiacionPorAvances();

    // Coins an advert pays at an experience value; 0 for negative experience.
    static std::int32_t advert_coins(std::int32_t experience);
    // The progress prize paid once at an experience value; 0 for other values.
    static std::int32_t progress_prize(std::int32_t experience);

  private:
    screens::CardPages pages_;
};
