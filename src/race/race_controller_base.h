#pragma once
// What the lap-race and the checkpoint-race controllers share: the scene references of the panels,
// the event information panel, the build and wiring of the player's car, the start sequence, the
// pause menu and camera buttons, and the player's part of the end of race.
//
// Sections (and the file that implements each):
//   1. Set-up of the scene and of the player's car ... race_controller_setup.cpp
//   2. Start sequence ................................. race_controller_start.cpp
//   3. Buttons, sounds, end of race for the player .... race_controller_buttons.cpp
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "data/cls_GeneralDataModel.h"

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/core/component.h"
#include "platform/core/object_handle.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

namespace platform {
class SceneObject;
}

class RaceControllerBase : public platform::Behaviour {
  public:
    // ---- Scene references ------------------------------------------------------------------
    platform::ObjectHandle g_obj_PosicionCarro_Usr;
    platform::ComponentRef<platform::Camera> g_obj_CameraPrincipal;
    platform::ObjectHandle g_obj_PanelVentanas;
    platform::ObjectHandle g_obj_PanelVentana_Win;
    platform::ObjectHandle g_obj_PanelVentana_Lost;
    platform::ObjectHandle g_obj_PanelMainMenuGame;
    platform::ObjectHandle g_obj_PanelControles;
    platform::ObjectHandle g_obj_PanelConteoArranque;
    platform::ObjectHandle g_obj_PanelControlesPantallas;
    platform::ObjectHandle g_obj_PanelControlesJoistick;
    platform::ObjectHandle g_obj_PanelControlesFlechas;
    platform::ComponentRef<platform::TextLabel> g_txt_BestLap_Final;
    platform::ComponentRef<platform::TextLabel> g_txt_TimeLeft_Final;
    platform::ComponentRef<platform::TextLabel> g_txt_ConteoArranque;
    platform::ComponentRef<platform::TextLabel> g_InfoEvento_NombreCircuito;
    platform::ComponentRef<platform::TextLabel> g_InfoEvento_Distancia;
    platform::ComponentRef<platform::TextLabel> g_InfoEvento_Laps;
    platform::ComponentRef<platform::TextLabel> g_InfoEvento_VelocidadViento;
    platform::ComponentRef<platform::TextLabel> g_InfoEvento_Temperatura;
    platform::ComponentRef<platform::TextLabel> g_InfoEvento_TiempoDelDia;
    platform::ComponentRef<platform::Image> g_InfoEvento_MapaPista;
    platform::ComponentRef<platform::TextLabel> g_txt_KmpMph;
    platform::ObjectHandle g_obj_FondoMiniMap_Mask;
    platform::ObjectHandle g_obj_PanelVelocimetroRpm;
    platform::ObjectHandle g_obj_PanelTimePositionLap;
    platform::ObjectHandle g_obj_PanelContador;
    platform::ObjectHandle g_obj_PanelShowInfoCircuito;

    // ---- Run-time state ------------------------------------------------------------------
    float g_flt_Time_ConteoDeArranque = 0.0f;
    int g_intSegundos_ConteoDeArranque = 0;
    bool g_bol_EstadoMantenimientoActualizado = false;
    bool g_bol_Play_Conteo_3 = true;
    bool g_bol_Play_Conteo_2 = true;
    bool g_bol_Play_Conteo_1 = true;
    bool g_bol_Play_Conteo_Go = true;
    platform::ComponentRef<platform::AudioSource> g_sonido_CarreraConteo;
    platform::ComponentRef<platform::AudioSource> g_sonido_CarreraGo;
    platform::ComponentRef<platform::Camera> g_obj_CameraFront;
    platform::ComponentRef<platform::Camera> g_obj_CameraBack;
    bool g_bol_CameraChangeView = false;

    // ---- Buttons -------------------------------------------------------------------------
    void mtd_MENU_Show_pnlMainMenuGame();
    void mtd_MENU_Continue();
    void mtd_MENU_ResetCarPosition();
    void mtd_MENU_LeaveGame();
    void mtd_MENU_Next();
    void mtd_MENU_ExitGame();
    void mtd_BOTON_ChangeView();
    void mtd_BOTON_CameraViewBack(int int_pSetter);

    void on_update() override;

  protected:
    // The race's own flags (each controller keeps them in statics of its own class).
    virtual bool& bandera_CarreraIniciada() = 0;
    virtual bool& bandera_FinCarrera() = 0;
    virtual bool& bandera_MostrarConteoArranque() = 0;
    virtual bool& bandera_EndOfRaceActivado() = 0;
    // The time bar's "time ran out or the player left" flag.
    virtual bool& bandera_FinishTime() = 0;
    // Player's car, and in a lap race the robots.
    virtual void mtd_ApagarSonidoVehiculos(bool bol_pAccion);
    virtual void mtd_EndOfRace() = 0;
    // At "GO!": what besides the player's chocks is released.
    virtual void release_robots() {}
    // The checkpoint race also hides the three driving-control panels during the presentation.
    virtual bool oculta_controles_en_presentacion() const { return false; }

    // 1. Set-up.
    void prepare_scene();
    void load_event_info();
    // Builds and wires the player's car; a non-null target is given to its artificial driver.
    void mtd_CargarCarroSeleccionado(platform::ObjectHandle obj_pObjetivoAi);
    void common_first_frame();

    // 2. Start sequence.
    void mtd_ConteoDeArranque();

    // 3. End of race, the player's part: driver takes over, wear and participation for an own car.
    void hand_car_to_driver();
    void wear_car();
    void hide_driving_controls();

    // Helpers.
    platform::SceneObject* carro_usr() const;
    void activar(platform::ObjectHandle obj_pObjeto, bool bol_pActivo) const;
    static void poner_texto(const platform::ComponentRef<platform::TextLabel>& ref, std::string texto);
    static void mute_sources(platform::SceneObject* carro, bool bol_pSilenciar,
                                     std::initializer_list<const char*> nombres);
    // Torque curve of the stages on the car's "engine" object.
    static void apply_torque_curve(
        platform::SceneObject& carro,
        const std::vector<cls_GeneralDataModel::cls_PotenciaAceleracion>& lst_pClaves,
        std::string_view str_pPotencia, std::string_view str_pAceleracion);
};
