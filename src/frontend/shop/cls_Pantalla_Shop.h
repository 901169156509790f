#pragma once
// The shop ("screen_Shop"): three coin packs, each granted after a confirmation.
#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/text_label.h"

class cls_Pantalla_Shop : public platform::Behaviour {
  public:
    using Label = platform::ComponentRef<platform::TextLabel>;

    Label g_txtBolivares;
    Label g_txtExperiencia;
    platform::ObjectHandle g_objLoading;
    platform::ObjectHandle g_obj_Ventana_AccionCompra;
    // What the confirmation window asks about.
    Label confirm_text;
    std::string g_str_OpcionCompraSelect;

    static void bindings(platform::Bindings<cls_Pantalla_Shop>& b);

    void on_start() override;

    void mtd_Comprar(const std::string& str_pCmd);
    void mtd_CerrarVentana_Comprar();
    void mtd_Accion_Comprar();
    void mtd_SeleccionEvento(const std::string& str_pCodEvento);
    void mtd_BotonBack();
    void mtd_Boton_Eventos();
    void mtd_Boton_About();
    void mtd_Boton_MercadoCarros();

    // Coins of a pack: "uno", "dos", "tres"; 0 for anything else.
    static std::int32_t pack_coins(const std::string& pack);
};
