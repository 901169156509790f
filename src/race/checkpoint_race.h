#pragma once
// The checkpoint race: driven alone over the event's laps, each lap cut into segments with their
// own time allowance. Each class here is the twin of a lap-race class and keeps its own statics.
#include <string>
#include <vector>

#include "data/cls_GeneralDataModel.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/core/object_handle.h"
#include "race/race_flags.h"
#include "race/race_controller_base.h"
#include "race/lap_timer_base.h"
#include "race/time_bar_base.h"

class cls_LogicaChekPoint : public RaceControllerBase, public RaceFlags<cls_LogicaChekPoint> {
  public:
    // What the race HUD's layout file binds by name.
    static void bindings(platform::Bindings<cls_LogicaChekPoint>& b);

    using Segmento = cls_GeneralDataModel::cls_DatosCarrerasPorSegementos;

    platform::ObjectHandle g_obj_ObjetoUbicacion_Primero;

    static inline bool g_bol_EndOfRaceActivado = false;
    // The current event's own segment list (cls_ControlGeneral::g_objEventoActual owns it): the race
    // changes its flags in place. Null before the first checkpoint race.
    static inline std::vector<Segmento>* g_lst_DatosSegementos = nullptr;
    static inline std::string g_str_NombreSegementoTiempoActual;
    static inline std::vector<std::string> g_lst_TiemposRemanentes;

    // The cleared segments' time-left texts summed: "{minutes}:{seconds}", seconds above 60 carried.
    static std::string mtd_CalculoTiempoRemanentes();
    // The segments of the race; std::logic_error when the race has none.
    static std::vector<Segmento>& segments();

    void on_create() override;
    void on_start() override;

  protected:
    bool& bandera_CarreraIniciada() override { return g_bol_CarreraIniciada; }
    bool& bandera_FinCarrera() override { return g_bol_FinCarrera; }
    bool& bandera_MostrarConteoArranque() override { return g_bol_MostrarConteoArranque; }
    bool& bandera_EndOfRaceActivado() override { return g_bol_EndOfRaceActivado; }
    bool& bandera_FinishTime() override;
    void mtd_EndOfRace() override;
    void release_robots() override;
    bool oculta_controles_en_presentacion() const override { return true; }
};

class cls_ActivadorTimer_ChekPoint : public LapTimerBase<cls_ActivadorTimer_ChekPoint> {
  public:
    static bool race_started();
    static bool race_over();
    static void mark_race_over();
    static bool crossing_completes_lap();
    static void after_player_crossing();
    static std::vector<std::string> counted_cars();
};

class cls_ActivadorMitadCircuito_ChekPoint : public platform::Behaviour {
  public:
    static inline bool g_bool_MitadPositionAlcanzada = false;

    void on_start() override;
    void on_trigger_enter(platform::SceneObject& other) override;
};

class cls_ActivadorSegmento_CheckPoint : public platform::Behaviour {
  public:
    std::string g_str_NombreSegemento;
    platform::ObjectHandle g_obj_ObjetoUbicacion_Actual;
    platform::ObjectHandle g_obj_ObjetoUbicacion_Siguiente;

    void on_trigger_enter(platform::SceneObject& other) override;
};

class cls_BarraTiempoContador_CheckPoint
    : public TimeBarBase<cls_BarraTiempoContador_CheckPoint> {
  public:
    static bool race_started();
    static bool race_over();
    // Ends the race and closes the segment under way.
    static void time_ran_out();
    // A full bar for a new segment.
    static void mtd_ActualizarTiempoContador(float fld_pTiempoBarraContador);

    void on_start() override;
};
