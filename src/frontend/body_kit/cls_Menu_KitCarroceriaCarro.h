#pragma once
// Body kits ("screen_KitCarrroceriaCarro"): up to six kits for the selected car, previewed on the
// showroom and sold. A kit is a car row of its own; buying one replaces the owned car by the kit
// car. Every car of the catalogue offers "-" in all six slots, so every option shows the "N/A"
// placeholder and nothing can be bought; the screen says so.
#include <string>

#include "data/cls_GeneralDataModel.h"
#include "frontend/garage_common/garage_common.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/text_label.h"

class cls_Menu_KitCarroceriaCarro : public platform::Behaviour {
  public:
    template <class T>
    using Ref = platform::ComponentRef<T>;
    using Handle = platform::ObjectHandle;

    // Scene references named by the screen's design.
    Ref<platform::Button> g_btnOpcion01;
    Ref<platform::Button> g_btnOpcion02;
    Ref<platform::Button> g_btnOpcion03;
    Ref<platform::Button> g_btnOpcion04;
    Ref<platform::Button> g_btnOpcion05;
    Ref<platform::Button> g_btnOpcion06;
    Handle g_pnl_ConfigShow;
    Ref<platform::TextLabel> g_lbl_Precio;
    Ref<platform::Button> g_btn_Instalar;  // its child "Text" carries the caption
    Handle g_pnl_ComprarSiNo;
    Handle g_pnl_SinDineroSuficiente;
    // The other objects the scene supplies.
    Ref<platform::TextLabel> car_name;
    Ref<platform::TextLabel> money;
    Ref<platform::TextLabel> experience;
    Ref<platform::Image> detail_icon;
    Ref<platform::TextLabel> detail_title;
    // Shown while no slot of the car names a kit.
    Handle no_kits_note;
    Handle actions_panel;
    Handle loading;
    Ref<platform::PanelGroup> transition_cover;
    Handle car_marker;

    // Screen state.
    std::string g_str_CodCarroSeleccionado;
    std::string g_str_UltCarroShow;
    std::string g_str_Opcion;
    std::string g_str_CodProdSelect;
    std::string g_str_NombreProdSelect;
    std::string g_str_PrefabProdSelect;
    std::int32_t g_int_PrecioProdSelect = 0;
    std::int32_t g_int_PrecioIstallProdSelect = 0;
    std::int32_t g_int_PrecioACobrar = 0;
    // The kit shown on the showroom.
    Handle kit_preview;

    static inline cls_GeneralDataModel::cls_Carro g_obj_DatosCarroActual{};
    static inline platform::ObjectHandle g_obj_CarroSeleccionado{};
    static inline bool g_bolMostrarPanelTransicion = true;

    static void bindings(platform::Bindings<cls_Menu_KitCarroceriaCarro>& b);

    void on_create() override;
    void on_update() override;

    void mtd_Boton_Opcion_01();
    void mtd_Boton_Opcion_02();
    void mtd_Boton_Opcion_03();
    void mtd_Boton_Opcion_04();
    void mtd_Boton_Opcion_05();
    void mtd_Boton_Opcion_06();
    void mtd_InstallBuy();
    void mtd_Aceptar_Comprar();
    void mtd_Cancelar_Comprar();
    void mtd_Cerrar_VentanaSinDineroSuficiente();
    void mtd_Boton_Cerrar_PnlConfigShow();
    void mtd_Boton_MenuPrincipal_Undo();
    void mtd_Boton_Actions();
    void mtd_BotonBack();
    void mtd_Boton_Customize();
    void mtd_Boton_Upgrade();

    void mtd_MostrarPantallaTransicion();
    // Option button n (1..6): once per new option.
    void option_button(int n);
    // Runs option n: the detail panel, the amount to charge and the preview.
    void run_option(int n);

  private:
    Ref<platform::Button>& option(int n);
    void load_options();
    void build_car();
    void preview();
    bool sellable() const;
    void leave_to(const std::string& scene);

    garage::TransitionRunner transition_;
};
