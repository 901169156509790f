#pragma once
// The standings of a lap race: ranks the four cars from the records the position triggers file and
// shows the player's position.
#include <array>
#include <memory>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/core/component.h"
#include "platform/ui/text_label.h"

class cls_Pocicionometro : public platform::Behaviour {
  public:
    // What the race HUD's layout file binds by name.
    static void bindings(platform::Bindings<cls_Pocicionometro>& b);

    // One car's state at the last position trigger it entered.
    struct Cls_DataPositionTable {
        int prd_IdActivator = 0;
        std::string prd_IdCarro;
        int prd_Vuelta = 0;
        // The player's packed lap clock at that moment.
        int prd_Tiempo = 0;
        // Rank key shown for the record: lap x 10000 + trigger number.
        int prd_ScorePosition = 0;
        // 1-based place after the last ranking.
        int prd_Position = 0;
        // Seconds since "GO!" when the car entered the trigger; breaks ties of lap and trigger.
        double race_clock_time = 0.0;
    };
    using RegistroPosicion = std::shared_ptr<Cls_DataPositionTable>;

    platform::ComponentRef<platform::TextLabel> g_txt_PosicionActualUsr;

    // Slot 0 the player, 1..3 the robots; a slot refers to the car's one record, filed again on
    // every trigger.
    static inline std::array<RegistroPosicion, 4> g_vDataPositionTable{};
    static inline std::string g_str_xPosicionActualCarroUsr = "4";
    static inline bool bol_xHasData = false;
    static inline int g_intScore_Lap = 0;
    static inline int g_intScore_Activator = 0;
    static inline int g_intScore_Time = 0;

    static void mtd_GuardarRegPosition(const RegistroPosicion& obj_pDataPositionTable);
    // Ranks by lap, then trigger number, then who reached that trigger first; equal cars keep slot
    // order (the player first).
    static void mtd_ObtenerPosicionesRealTime();

    void on_start() override;
    void on_update() override;
};
