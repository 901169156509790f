#pragma once
// Presentation pieces of a race scene: blinking yellow lamps, the start lights and the animated
// start presentation (both called by the scene's animation events).
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/object_handle.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

class cls_LucesIntermitentesEnPista : public platform::Behaviour {
  public:
    std::vector<platform::ObjectHandle> g_PanelLucesAmarillas;  // objects with a mesh renderer
    std::string g_LuzAmarilla;                                  // material path, lamp lit
    std::string g_LuzApagada;                                   // material path, lamp dark
    // Shared by every blinker of the scene: each one toggles it.
    static inline bool g_OnOffLuzIntermitentes = false;

    void on_start() override;

  private:
    platform::Routine parpadear();
    void poner_material(const std::string& str_pMaterial);
};

class cls_ContadorPartida : public platform::Behaviour {
  public:
    platform::ObjectHandle img_PanelContadorPartida;
    platform::ComponentRef<platform::TextLabel> g_txt_ContadorPartida;
    platform::ObjectHandle g_pnl_SemaforoPartida;
    platform::ComponentRef<platform::Camera> g_cam_MainCamera;

    void mtd_ContadorPartida_01();
    void mtd_ContadorPartida_02();
    void mtd_ContadorPartida_03();
    void mtd_ContadorPartida_Go();
    void mtd_ContadorPartida_Finalizar();
};

class cls_PresentacionInicioPartida : public platform::Behaviour {
  public:
    platform::ObjectHandle g_btn_Frenado;
    platform::ObjectHandle g_btn_Acelerador;
    platform::ObjectHandle g_img_MapaPista;
    platform::ObjectHandle g_img_HudInfoGeneral;
    platform::ObjectHandle g_pnl_DatosInfo;
    platform::ObjectHandle g_pnl_SemaforoPartida;
    platform::ComponentRef<platform::Camera> g_obj_CamaraPrincipal;
    platform::ObjectHandle g_pnl_PresentacionInfoPista;
    // The presentation's animator (an engine component or a game one) on this object.
    platform::ComponentRef<platform::Component> animador;

    void on_start() override;
    void mtd_PrepararPresentacionInicial();
    void mtd_FinalizarPresentacionInicial();

  private:
    void mostrar(platform::ObjectHandle objeto, bool bol_pVisible);
    void oido_propio(bool bol_pActivo);
};
