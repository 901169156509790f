#pragma once
// Paint and rims ("screen_PersonalizarCarro"): the selected car's six paints and six rim designs,
// each previewed on the showroom car before it is paid. A paint is paid every time it goes on the
// car (only the current one is free); a rim is bought once per car and refitted later for its
// installation price.
#include <string>

#include "data/cls_GeneralDataModel.h"
#include "frontend/garage_common/garage_common.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/text_label.h"

class cls_Menu_PersonalizarCarro : public platform::Behaviour {
  public:
    template <class T>
    using Ref = platform::ComponentRef<T>;
    using Handle = platform::ObjectHandle;

    // Scene references named by the screen's design.
    Handle g_pnl_ConfigShow;
    Ref<platform::TextLabel> g_lbl_Precio;
    Ref<platform::Button> g_btn_Instalar;  // its child "Text" carries the caption
    Handle g_pnl_ComprarSiNo;
    Handle g_pnl_SinDineroSuficiente;
    // The other objects the scene supplies.
    Ref<platform::TextLabel> car_name;
    Ref<platform::TextLabel> money;
    Ref<platform::TextLabel> experience;
    Handle submenu;
    Ref<platform::TextLabel> submenu_title;
    Ref<platform::Image> option_image_1;
    Ref<platform::Image> option_image_2;
    Ref<platform::Image> option_image_3;
    Ref<platform::Image> option_image_4;
    Ref<platform::Image> option_image_5;
    Ref<platform::Image> option_image_6;
    Ref<platform::Image> detail_icon;
    Ref<platform::TextLabel> detail_title;
    Handle actions_panel;
    Handle loading;
    Ref<platform::PanelGroup> transition_cover;
    Handle car_marker;

    // Screen state.
    std::string g_str_CodCarroSeleccionado;
    std::string g_str_UltCarroShow;
    std::string g_str_CodTipoCustomize = "X";  // "X" paint, "Y" rims
    std::string g_str_SubOpcion;               // "OPT01" ... "OPT06"
    std::string g_str_CodProdSelect;
    std::string g_str_NombreProdSelect;
    std::string g_str_MaterialProdSelect;
    std::int32_t g_int_PrecioProdSelect = 0;
    std::int32_t g_int_PrecioIstallProdSelect = 0;
    std::int32_t g_int_PrecioACobrar = 0;

    static inline cls_GeneralDataModel::cls_Carro g_obj_DatosCarroActual{};
    static inline platform::ObjectHandle g_obj_CarroSeleccionado{};
    static inline bool g_bolMostrarPanelTransicion = true;
    static inline bool g_ShowPnlSubMenuPrincipal_Pintura = false;
    static inline bool g_ShowPnlSubMenuPrincipal_Rines = false;

    static void bindings(platform::Bindings<cls_Menu_PersonalizarCarro>& b);

    void on_create() override;
    void on_update() override;

    void mtd_Boton_MenuPrincipal_Pintura();
    void mtd_Boton_MenuPrincipal_Rines();
    void mtd_Boton_MenuPrincipal_Undo();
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
    void mtd_Boton_Actions();
    void mtd_BotonBack();
    void mtd_Boton_Upgrade();
    void mtd_Boton_KitCar();

    void mtd_MostrarPantallaTransicion();
    // Option button n (1..6) of the current mode.
    void option(int n);

  private:
    // A product is open whose buy button shows.
    bool purchase_open() const;
    Ref<platform::Image>& option_image(int n);
    void build_car();
    void set_caption(const std::string& caption);
    void show_buy(bool shown);
    void leave_to(const std::string& scene);

    garage::TransitionRunner transition_;
};
