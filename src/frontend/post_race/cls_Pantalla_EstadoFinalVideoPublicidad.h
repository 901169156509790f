#pragma once
// The advert reward screen ("screen_EstadoFinalVideoPublicidad"): pays a watched advert, after a
// race (the earnings a second time) or when event selection offered it for coins.
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/text_label.h"

class cls_Pantalla_EstadoFinalVideoPublicidad : public platform::Behaviour {
  public:
    using Label = platform::ComponentRef<platform::TextLabel>;

    Label g_txtBolivares;
    Label g_txtExperiencia;
    platform::ObjectHandle g_objLoading;
    Label g_txtTotalGanancias;

    static void bindings(platform::Bindings<cls_Pantalla_EstadoFinalVideoPublicidad>& b);

    void on_start() override;

    void mtd_RecompensarUsuario();
    void mtd_SiguientePantalla();
};
