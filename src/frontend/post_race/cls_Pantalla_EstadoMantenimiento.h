#pragma once
// The maintenance screen ("screen_EstadoMantenimiento"): the condition of the player's own car
// after a race, its colour and advice, and a service for money.
#include <string>

#include "data/cls_GeneralDataModel.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/text_label.h"

class cls_Pantalla_EstadoMantenimiento : public platform::Behaviour {
  public:
    using Handle = platform::ObjectHandle;
    using Label = platform::ComponentRef<platform::TextLabel>;

    Label g_txtBolivares;
    Label g_txtExperiencia;
    platform::ComponentRef<platform::ScrollBar> g_scrollbarEstadoMantenimiento;
    platform::ComponentRef<platform::Image> g_imgBarraEstadoMantenimiento;
    Label g_txtEstadoMantenimiento;
    Label g_txtAvisoEstado;
    Handle g_objLoading;
    Handle g_pnlMantenimientoSucces;
    Handle g_pnlAplicarMantenimiento;
    Label g_lblCostoMantenimiento;
    // The profile's record of the selected car (not owning; the profile holds it); nullptr for a
    // lent car or a car the profile does not own.
    cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos* g_varCarroActual = nullptr;

    static void bindings(platform::Bindings<cls_Pantalla_EstadoMantenimiento>& b);

    void on_start() override;

    void mtd_Boton_AplicarMantenimiento();
    void mtd_Boton_CerrarVentana_MantenimientoSucces();
    void mtd_Boton_Next();
    void show_state();

    // What the screen shows for a condition (0..1).
    struct Look {
        bool changes = false;  // false above 100 %: nothing is changed
        glm::vec4 colour{1.0f};
        std::string advice_key;
        bool offer_service = false;
    };
    static Look look_for(float state);
    // "{0}%" of the state times 100, with its fraction.
    static std::string state_text(float state);
};
