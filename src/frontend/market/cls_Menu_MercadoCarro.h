#pragma once
// The car market ("screen_MercadoCarro"): the cars the player does not own yet, one at a time in
// the showroom, browsed left and right with wrap, with price, class, stock figures and whether the
// player's experience allows the purchase. Buying adds the car at stock settings, makes it the
// selected car and returns to the car viewer.
#include <string>
#include <vector>

#include "data/cls_GeneralDataModel.h"
#include "frontend/garage_common/garage_common.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/button.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/text_label.h"

class cls_Menu_MercadoCarro : public platform::Behaviour {
  public:
    template <class T>
    using Ref = platform::ComponentRef<T>;
    using Handle = platform::ObjectHandle;

    Ref<platform::TextLabel> g_txt_SelectedCar;
    Ref<platform::TextLabel> g_txt_PrecioVehiculo;
    Ref<platform::TextLabel> g_txt_CategoriaVehiculo;
    Ref<platform::TextLabel> g_txtBolivares;
    Ref<platform::TextLabel> g_txtExperiencia;
    Handle g_obj_PosicionCarroShow;
    Ref<platform::ScrollBar> g_scrollbarTopSpeed;
    Ref<platform::ScrollBar> g_scrollbarAcceleration;
    Ref<platform::ScrollBar> g_scrollbarPower;
    Ref<platform::TextLabel> g_txtScrollBarValor_TopSpeed;
    Ref<platform::TextLabel> g_txtScrollBarValor_Acceleration;
    Ref<platform::TextLabel> g_txtScrollBarValor_Power;
    Ref<platform::Button> g_btnDerCargarCarro;
    Ref<platform::Button> g_btnIzqCargarCarro;
    Handle g_objLoading;
    Handle g_pnl_ComprarSiNo;
    Handle g_pnl_SinDineroSuficiente;
    Handle g_pnl_NoDisponibleParaComprar;
    Ref<platform::PanelGroup> g_CambaEfectoTransicion;
    Handle g_pnlNoDisponible;
    // The experience the shown car needs ("Needs 7 XP"); the scene may leave it out.
    Ref<platform::TextLabel> required_experience;

    static inline cls_GeneralDataModel::cls_Carro g_objUltCarroShow{};
    static inline platform::ObjectHandle g_obj_CarroSeleccionado{};
    static inline std::vector<cls_GeneralDataModel::cls_Carro> g_CarrosParaVender{};
    static inline std::int32_t g_IntPosicionCarroActual = 0;
    static inline std::int32_t g_PrecioVehiculoAct = 0;
    static inline bool g_bolMostrarPanelTransicion = true;

    static void bindings(platform::Bindings<cls_Menu_MercadoCarro>& b);

    void on_create() override;
    void on_update() override;

    void mtd_Boton_DerSiguienteCarro();
    void mtd_Boton_IzqSiguienteCarro();
    void mtd_Boton_Comprar();
    void mtd_Boton_AceptarCompra();
    void mtd_Boton_CancelarCompra();
    void mtd_Boton_CerrarVentanaSinDineroSuficiente();
    void mtd_Boton_CerrarVentanaNoDisponibleParaComprar();
    void mtd_BotonBack();
    void mtd_Boton_Eventos();

    void mtd_MostrarInfoCarroEnVentana();
    void mtd_MostrarPantallaTransicion();

  private:
    void show_position(std::int32_t position);

    garage::TransitionRunner transition_;
};
