#pragma once
// The upgrade workshop ("screen_ConfigurarCarro"): power parts (track "A": exhaust pipe, air
// filter, valves) and acceleration parts (track "C": clutch, differential, gearbox) for the car
// selected in the garage, bought one at a time and in order; each moves the car one stage up.
#include <string>
#include <string_view>

#include "frontend/garage_common/garage_common.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/text_label.h"

class cls_Menu_ConfigurarCarro : public platform::Behaviour {
  public:
    template <class T>
    using Ref = platform::ComponentRef<T>;
    using Handle = platform::ObjectHandle;

    // One part of the workshop's table.
    struct Part {
        std::string_view track;     // "A" power, "C" acceleration
        int number;                 // 1..3, the option button
        std::string_view code;      // "A01" ... "C03"
        std::string_view name;      // "Exhaust pipe" ...
        std::string_view value;     // "P1" ... "A3"
        std::string_view picture;   // "Images/Mejoras/..."
        std::string_view prerequisite;  // the part bought before it; empty for the first
    };
    // The part for a track and option number; nullptr for anything else.
    static const Part* part(std::string_view track, int number);
    // Its price, read from the car's catalogue row.
    static std::int32_t part_price(std::string_view car_code, const Part& part);
    // Whether the profile's purchase list holds the part for the car (exact comparisons).
    static bool part_bought(std::string_view car_code, std::string_view part_code);

    // Scene references named by the screen's design.
    Handle g_pnl_ConfigShow;
    Ref<platform::Button> g_btn_BotonCompra;
    Handle g_lbl_ItemInstalado;
    Handle g_pnl_ComprarSiNo;
    Handle g_pnl_SinDineroSuficiente;
    Handle g_pnl_DebesComprarItemAnterior;
    // The other objects the scene supplies.
    Ref<platform::TextLabel> car_name;
    Ref<platform::TextLabel> money;
    Ref<platform::TextLabel> experience;
    Ref<platform::TextLabel> submenu_title;
    Ref<platform::TextLabel> part_title;
    Ref<platform::TextLabel> part_price_label;
    Ref<platform::TextLabel> track_value;
    Ref<platform::TextLabel> top_speed_value;
    Handle submenu;
    Ref<platform::Image> option_image_1;
    Ref<platform::Image> option_image_2;
    Ref<platform::Image> option_image_3;
    Ref<platform::Image> part_icon;
    Ref<platform::Image> part_picture;
    Ref<platform::ScrollBar> track_bar;
    Ref<platform::ScrollBar> top_speed_bar;
    Ref<platform::TextLabel> track_bar_title;
    Handle actions_panel;
    Handle loading;
    Ref<platform::PanelGroup> transition_cover;
    Handle car_marker;

    // Screen state.
    std::string g_str_CodCarroSeleccionado;
    std::string g_str_UltCarroShow;
    std::string g_str_CodTipoUpgradeCustomize = "A";
    std::string g_str_CodProdSelect;
    std::string g_str_NombreProdSelect;
    std::int32_t g_int_PrecioProdSelect = 0;
    std::string g_str_ValorMejoraProdSelect;
    // The showroom car.
    Handle car;

    static inline bool g_bolMostrarPanelTransicion = true;
    static inline bool g_ShowPnlSubMenuPrincipal_Poder = false;
    static inline bool g_ShowPnlSubMenuPrincipal_Aceleracion = false;
    static inline bool g_ShowPnlSubMenuPrincipal_Manejabilidad = false;

    static void bindings(platform::Bindings<cls_Menu_ConfigurarCarro>& b);

    void on_create() override;

    void mtd_Boton_MenuPrincipal_Potencia();
    void mtd_Boton_MenuPrincipal_Aceleracion();
    void mtd_Boton_SubMenu_Opcion01();
    void mtd_Boton_SubMenu_Opcion02();
    void mtd_Boton_SubMenu_Opcion03();
    void mtd_Instalar();
    void mtd_Aceptar_Comprar();
    void mtd_Cancelar_Comprar();
    void mtd_Cerrar_VentanaSinDineroSuficiente();
    void mtd_Cerrar_DebesComprarItemAnterior();
    void mtd_Boton_Cerrar_PnlConfigShow();
    void mtd_Boton_Actions();
    void mtd_BotonBack();
    void mtd_Boton_Customize();
    void mtd_Boton_KitCar();

    void mtd_CargarValores_BarrasPorcentuales();
    void mtd_MostrarPantallaTransicion();

  private:
    void open_track(const std::string& track);
    void open_part(int number);
    void leave_to(const std::string& scene);

    garage::TransitionRunner transition_;
};
