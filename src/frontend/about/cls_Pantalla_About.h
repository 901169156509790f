#pragma once
// About ("screen_About"): the version text; Back returns to the screen that opened it.
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/text_label.h"

class cls_Pantalla_About : public platform::Behaviour {
  public:
    using Label = platform::ComponentRef<platform::TextLabel>;

    Label g_txtBolivares;
    Label g_txtExperiencia;
    platform::ObjectHandle g_objLoading;
    Label g_lblVersion;

    static void bindings(platform::Bindings<cls_Pantalla_About>& b);

    void on_start() override;
    void mtd_BotonBack();
};
