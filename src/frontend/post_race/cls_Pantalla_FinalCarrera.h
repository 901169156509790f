#pragma once
// The results screen ("screen_FinalCarrera"): pays the last race's earnings and experience, shows
// them counting up, then offers an advert that pays the earnings a second time.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/text_label.h"

class cls_Pantalla_FinalCarrera : public platform::Behaviour {
  public:
    using Handle = platform::ObjectHandle;
    using Label = platform::ComponentRef<platform::TextLabel>;

    Label g_txtBolivares;
    Label g_txtExperiencia;
    Handle g_pnlVerVideoComercialSiNo;
    Handle g_objLoading;
    Label g_txtPagoSegunLugar;
    Label g_txtValor_PagoSegunLugar;
    Label g_txtValor_RecompensaBase;
    Label g_txtValor_Desempenio;
    Label g_txtValor_BonoSorpresa;
    Label g_txtTotalGanancias;
    Label g_txtXPGanado;
    Label g_txtMejorTiempoRemanente;
    // The cup of the place reached (gold, silver, bronze) and the place's figures.
    Handle trophy_gold;
    Handle trophy_silver;
    Handle trophy_bronze;
    Label position_figure;
    Label best_lap_figure;

    // How long the money and the total take to count up, in seconds.
    static constexpr float kCountSeconds = 1.2f;

    static void bindings(platform::Bindings<cls_Pantalla_FinalCarrera>& b);

    void on_start() override;

    void mtd_Boton_Next();
    void mtd_Boton_Cancelar();
    void mtd_Boton_VerVideoPublicidad();

    // The key of the place label's text: "results.place.1" .. "results.place.3", "results.lost".
    static std::string place_key(bool won, int position);

  private:
    platform::Routine count_up(std::string total_text, std::string money_text, std::int64_t total,
                               std::int64_t money);
};
