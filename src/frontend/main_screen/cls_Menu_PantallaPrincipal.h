#pragma once
// The main screen ("screen_Principal"): the first screen of every run. Its creation runs start-up
// (the profile is loaded or made); its first frame shows the version, initialises the adverts once
// a run, starts the profile upload while none has been accepted, and offers in turn the
// new-features notice, the daily prize and the rate-the-app prompt. It also tells the player when
// start-up had to keep an unreadable save file aside.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/cls_GeneralDataModel.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/core/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

namespace platform {
class Services;
}

class cls_Menu_PantallaPrincipal : public platform::Behaviour {
  public:
    using Handle = platform::ObjectHandle;
    using Label = platform::ComponentRef<platform::TextLabel>;

    Handle g_panel_ConectandoServidor;
    Handle g_panel_ErrorNotConnectServer;
    Handle g_obj_MusicaFondoPrincipal;
    Handle g_panel_CalificarApp;
    Handle g_panel_PremioDiarioApp;
    Handle g_panel_PremioDiarioGanancia;
    Handle g_panel_AvisarNuevasCaracteristicas;
    Label g_text_PremioDiarioGanancia_OpcionElegida;
    Label g_text_PremioDiarioGanancia_MontoGanado;
    Label g_lblVersion;
    // The notice that start-up kept an unreadable save file aside, and its text.
    Handle recovery_notice;
    Label recovery_text;
    // The notice that a save of the profile failed, and its text.
    Handle save_failure_notice;
    Label save_failure_text;
    Label g_txtBolivares;
    Label g_txtExperiencia;
    // The faint circuit map behind the menu.
    platform::ComponentRef<platform::Image> backdrop_map;

    // The advertising SDK has been initialised in this run.
    static inline bool ads_initialised = false;
    static inline bool g_bol_NoVerificarConexServidor = false;

    // How the summary of the profile reaches the web service: the online module's routine, set by
    // the game when it starts (tests put a double here). Unset, the upload fails at once.
    using UploadStarter = std::function<platform::Routine(
        platform::Services&, const cls_GeneralDataModel::cls_Jugador_InfoUsuario&,
        std::vector<std::uint8_t>&)>;
    static inline UploadStarter upload_starter;

    // Back to the start-of-run values of the class-wide fields (tests).
    static void reset_run_state();

    static void bindings(platform::Bindings<cls_Menu_PantallaPrincipal>& b);

    void on_create() override;
    void on_start() override;
    void on_update() override;

    void mtd_Boton_Play();
    void mtd_Boton_FreeRace();
    void mtd_Boton_Settings();
    void mtd_Boton_About();
    // The shop has no way in of its own in the design; the main screen and event selection offer it.
    void open_shop();
    void mtd_Boton_SalirJuego();
    void mtd_Boton_Aceptar_AvisarNuevasCaracteristicas();
    void mtd_Boton_PremioDiario_NoAhora();
    void mtd_Boton_Premio_01();
    void mtd_Boton_Premio_02();
    void mtd_Boton_Premio_03();
    void mtd_Boton_PremioDiarioGanancia_Aceptar();
    void mtd_Boton_CalificarApp_NoAhora();
    void mtd_Boton_CalificarApp_Aceptar();
    void mtd_ConectarseServidor();
    void mtd_SubirDatosServidor();
    void mtd_VerificarConexServerRemoto();
    void mtd_AvisarNuevasCaracteristicas();
    void mtd_ActivarPremiosDiarios();
    void mtd_CalculoPremioDiario(const std::string& str_pOpcion);
    void mtd_ActivarCalificarApp();
    void dismiss_recovery_notice();
    void dismiss_save_failure_notice();

    // The daily prize's range for an experience value; {0, 0} for negative experience.
    struct PrizeRange {
        int low = 0;
        int high = 0;
    };
    static PrizeRange daily_prize_range(std::int32_t experience);
    // Whether a played event's id ("008") reads as an integer above 7.
    static bool id_asks_for_rating(const std::string& id);

  private:
    // The screen's music object becomes the run's music, or gives way to the one already playing.
    void adopt_run_music();
    // Shows the save-failure notice while one is pending.
    void show_save_failure();

    std::vector<std::uint8_t> g_byte_WebRespuesta;
    platform::RoutineId upload_ = 0;
};
