#pragma once
// The car viewer ("screen_VistaCarro"): the car the player will race, in the showroom. For an event
// that takes an own car, the owned cars of the event's class, browsed left and right with wrap; for
// an event that lends a car, that car alone. Bars, condition, service, sale, the way to the
// workshop, paint, body-kit and market screens, and the start of the race.
#include <string>
#include <vector>

#include "data/cls_GeneralDataModel.h"
#include "frontend/garage_common/garage_common.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/text_label.h"

class cls_Menu_VerCarro : public platform::Behaviour {
  public:
    template <class T>
    using Ref = platform::ComponentRef<T>;
    using Handle = platform::ObjectHandle;

    Ref<platform::TextLabel> g_txt_SelectedCar;
    Ref<platform::TextLabel> g_txtBolivares;
    Ref<platform::TextLabel> g_txtExperiencia;
    Handle g_obj_PosicionCarroShow;
    std::string g_str_CodCarroSeleccionado;
    std::string g_str_UltCarroShow;
    std::vector<cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos> g_lst_CarrosUser;
    Ref<platform::ScrollBar> g_scrollbarTopSpeed;
    Ref<platform::ScrollBar> g_scrollbarAcceleration;
    Ref<platform::ScrollBar> g_scrollbarPower;
    Ref<platform::ScrollBar> g_scrollbarEstadoMantenimiento;
    Ref<platform::TextLabel> g_txtScrollBarValor_TopSpeed;
    Ref<platform::TextLabel> g_txtScrollBarValor_Acceleration;
    Ref<platform::TextLabel> g_txtScrollBarValor_Power;
    Ref<platform::TextLabel> g_txtScrollBarValor_EstadoMantenimiento;
    Ref<platform::Image> g_img_BarraEstadoMantenimiento;
    Handle g_objLoading;
    Handle g_objPanelActionsMenu;
    Ref<platform::TextLabel> g_txtSelectedEvent;
    Handle g_pnl_FaltaMantenimiento;
    Handle g_pnl_Ventana_Mantenimiento;
    Handle g_pnl_Ventana_MantenimientoSucces;
    Handle g_pnl_Ventana_NoTienesCarrosValidos;
    Ref<platform::TextLabel> g_lblCostoMantenimiento;
    Ref<platform::TextLabel> g_lbl_MsgNoTienesCarrosValidos;
    Ref<platform::PanelGroup> g_CambaEfectoTransicion;
    Ref<platform::Button> g_btnDerCargarCarro;
    Ref<platform::Button> g_btnIzqCargarCarro;
    Handle g_pnl_VentanaBase_VenderCarro;
    Handle g_pnl_Ventana_QuiereVenderCarro;
    Handle g_pnl_Ventana_NoVenderCarro;
    Handle g_pnl_Ventana_NoVenderCarro02;
    Handle g_pnl_Ventana_NoVenderCarro03;
    Handle g_pnl_Ventana_OpcionNoValida;
    Ref<platform::TextLabel> g_txt_ValorBaseCarro;
    Ref<platform::TextLabel> g_txt_ValorGananciaCarro;
    Ref<platform::TextLabel> g_txt_ValorPorcentajeGananciaCarro;
    Ref<platform::TextLabel> g_txt_TotalMontoVenta;
    // Beside the figures: the car's class ("Class D1") and its catalogue price.
    Ref<platform::TextLabel> car_class;
    Ref<platform::TextLabel> car_price;

    // A transition is due (kept for the run).
    static inline bool g_bolMostrarPanelTransicion = true;

    static void bindings(platform::Bindings<cls_Menu_VerCarro>& b);

    void on_create() override;
    void on_update() override;

    void mtd_Boton_DerSiguienteCarro();
    void mtd_Boton_IzqSiguienteCarro();
    void mtd_Boton_Actions();
    void mtd_CargarCarrera();
    void mtd_Boton_CerrarVentana_FaltaMantenimiento();
    // From the maintenance-required window to the service offer.
    void open_service_offer();
    void close_service_offer();
    void mtd_Boton_AplicarMantenimiento();
    void mtd_Boton_CerrarVentana_MantenimientoSucces();
    void mtd_Mostrar_VenderCarro();
    void mtd_VenderCarroActual();
    void mtd_Ocultar_VentanaVenderCarro();
    void mtd_Ocultar_VentanaNoVenderCarro();
    void mtd_Ocultar_VentanaNoVenderCarro02();
    void mtd_Ocultar_VentanaNoVenderCarro03();
    void mtd_Ocultar_VentanaOpcionNoDisponible();
    void mtd_Boton_Upgrade();
    void mtd_Boton_Customize();
    void mtd_Boton_MercadoCarros();
    void mtd_Boton_KitCar();
    void mtd_BotonBack();

    bool mtd_ValidarMantenimientoVehiculo() const;
    // "DER" or "IZQ".
    void mtd_FetchCarroSeleccionado(const std::string& str_pComando);
    void mtd_MostrarInfoCarroEnVentana(const std::string& str_pCodCarro);
    void mtd_MostrarPantallaTransicion();

    // An event that lends its car (its car field is not "X_USR").
    static bool lent_car_event();

  private:
    void show_car(const std::string& code);
    void make_shown(const std::string& code);
    void refresh_service_cost();
    void show_no_valid_car();
    void leave_to(const std::string& scene);

    garage::TransitionRunner transition_;
};
