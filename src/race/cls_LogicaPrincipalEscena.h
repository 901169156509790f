#pragma once
// The controller of a lap race: builds the player's car and the three robot cars, runs the start
// sequence, and when the race is over shows the result, hands it to the post-race screens, wears
// the player's car and records its participation.
#include <string>
#include <vector>

#include "data/cls_GeneralDataModel.h"
#include "race/race_flags.h"
#include "race/race_controller_base.h"

class cls_LogicaPrincipalEscena : public RaceControllerBase,
                                  public RaceFlags<cls_LogicaPrincipalEscena> {
  public:
    // What the race HUD's layout file binds by name.
    static void bindings(platform::Bindings<cls_LogicaPrincipalEscena>& b);

    struct cls_CarrosRobotsDisponibles {
        std::string prd_id;
        std::string prd_CodCarro;
        platform::ObjectHandle prd_Carro;
        platform::ObjectHandle prd_TargetFollowAi;
        std::string prd_potencia;
        std::string prd_aceleracion;
        std::string prd_manejabilidad;
        std::vector<cls_GeneralDataModel::cls_PotenciaAceleracion> prd_PotenciaAceleracion_Disponibles;
        std::string prd_ColorCarro;
    };

    // Robot entry of an event: "code;power,acceleration,handling;colour", every piece trimmed.
    struct EntradaRobot {
        std::string codigo;
        std::string potencia;
        std::string aceleracion;
        std::string manejabilidad;
        std::string color;
    };
    // std::invalid_argument naming the entry when it does not have three fields and three stage words.
    static EntradaRobot read_robot_entry(const std::string& str_pEntrada);

    // Scene references of the lap race only.
    std::vector<platform::ObjectHandle> g_obj_vPosicionesCarros_Rbt;
    std::vector<platform::ObjectHandle> g_obj_vTargetFollowAi;
    platform::ComponentRef<platform::TextLabel> g_txt_Position_Final;
    platform::ComponentRef<platform::Image> g_img_Copa_Oro;
    platform::ComponentRef<platform::Image> g_img_Copa_Plata;
    platform::ComponentRef<platform::Image> g_img_Copa_Bronce;

    bool g_bol_EndOfRaceActivado = false;

    static inline std::vector<cls_CarrosRobotsDisponibles> g_lst_CarrosRobots;

    // Position text of the result window for a podium place; empty for any other place.
    static std::string position_text(int int_pPosicion);

    void on_create() override;
    void on_start() override;

  protected:
    bool& bandera_CarreraIniciada() override { return g_bol_CarreraIniciada; }
    bool& bandera_FinCarrera() override { return g_bol_FinCarrera; }
    bool& bandera_MostrarConteoArranque() override { return g_bol_MostrarConteoArranque; }
    bool& bandera_EndOfRaceActivado() override { return g_bol_EndOfRaceActivado; }
    bool& bandera_FinishTime() override;
    void mtd_ApagarSonidoVehiculos(bool bol_pAccion) override;
    void mtd_EndOfRace() override;
    void release_robots() override;

  private:
    void mtd_CargarTiempoEscena();
    void mtd_CargarAutosRobots();
    void mostrar_copas(bool oro, bool plata, bool bronce);
};
