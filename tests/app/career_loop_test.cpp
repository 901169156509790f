// A whole career loop through the built circuito executable, headless, driven by scripts: first
// start, event selection, a lent-car race driven by the computer, results paid, the advert
// declined, settings changed and read back after a restart, the shop and about; then an own-car
// race with wear and a paid service on a profile prepared to own a car.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "persistence/cls_Persistencia.h"

namespace {

namespace fs = std::filesystem;
using cls_GeneralDataModel::cls_Jugador_InfoUsuario;

// Plays the game as a separate process and then judges it by the profile it left on disk. Each
// test gets its own folder: run() writes the script there, starts the executable on the data
// subfolder and waits for it to end, and saved() then reads the profile back from that same
// subfolder. Calling run() twice in one test is therefore a restart, since only the saved files
// carry over. A test can also store a profile before its first run() to begin from a prepared
// player.
class CareerLoop : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        // The process id and the test name keep the folders apart when several tests run at the
        // same time.
        dir = fs::temp_directory_path() / ("circuito_career_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so anything left by an earlier run is cleared first;
        // a leftover profile would turn a new player into a returning one.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a script; returns the exit status and keeps the output for the failure message.
    int run(const std::string& script, std::string& output) {
        const fs::path file = dir / "script.txt";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the game opens the script.
        std::ofstream(file) << script;
        const fs::path binary = fs::path(CIRCUITO_BIN_DIR) / "circuito";
        // The dummy audio driver lets SDL run on a machine with no sound device. The quotes keep
        // paths with spaces in one piece for the shell, and 2>&1 puts error messages in the same
        // captured text as normal output.
        const std::string command = "SDL_AUDIODRIVER=dummy '" + binary.string() +
                                    "' --headless --autoplay --data-dir '" + (dir / "data").string() +
                                    "' --script '" + file.string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return -1;
        }
        char buffer[4096];
        // Callers pass the same string to several runs, so the text of the previous one is
        // dropped.
        output.clear();
        // Reads until the game closes its end, which must come before pclose: a full pipe would
        // block the game while the test waits for it. A line longer than the buffer arrives in
        // pieces and is joined again here.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        const int status = ::pclose(pipe);
        // pclose gives a wait status, not an exit code. An end by signal becomes -1, so a crash
        // can't pass for the 0 the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The last lines of a run: where it stopped and why.
    static std::string tail(const std::string& output) {
        return output.size() > 1500 ? output.substr(output.size() - 1500) : output;
    }
    cls_Jugador_InfoUsuario saved() const {
        return cls_Persistencia(dir / "data").mtd_Obtener_InfoUsuario().value();
    }
};

TEST_F(CareerLoop, NewPlayerRacesIsPaidChangesSettingsAndFindsThemAfterARestart) {
    std::string out;
    // The data folder is empty here, so the script meets the windows of a first start in their
    // order: the new features notice, then the daily prize. The waits on scenes and on race_over
    // are needed because those changes take a varying number of frames.
    ASSERT_EQ(run(R"(
load screen_Principal
frames 2
expect-field g_lblVersion "v. 1.1.F"
expect-field-active g_panel_AvisarNuevasCaracteristicas true
expect-field-active g_panel_PremioDiarioApp false
press-op mtd_Boton_Aceptar_AvisarNuevasCaracteristicas
expect-field-active g_panel_PremioDiarioApp true
expect-field-active g_panel_CalificarApp false
press-op mtd_Boton_Premio_02
expect-field g_text_PremioDiarioGanancia_OpcionElegida "Option: 2"
press-op mtd_Boton_PremioDiarioGanancia_Aceptar
expect-global experience 0
press-op mtd_Boton_Play
wait-until scene screen_Eventos timeout 2
frames 2
expect-text Canvas/Cards/E-B1_001a1/txt_ClaseEvento "CLASS B1"
expect-active Canvas/Cards/E-B1_001a1/img_Estrella_01 false
expect-active Canvas/Cards/E-D1_002/img_Lock true
expect-field g_CaptionBtnVerPublicidad "Watch a video: $ 3,500.00 coins"
press-op mtd_SeleccionEvento E-B1_001a1
wait-until scene screen_VistaCarro timeout 2
frames 3
press-op mtd_CargarCarrera
wait-until scene X004 timeout 5
wait-until global race_over true timeout 900
expect-global last_race_won true
frames 5
press-op mtd_MENU_Next
wait-until scene screen_FinalCarrera timeout 5
seconds 2
expect-global races_played 1
expect-global experience 1
expect-global events_played 1
expect-field g_txtXPGanado "1 XP"
press-op mtd_Boton_Next
expect-field-active g_pnlVerVideoComercialSiNo true
press-op mtd_Boton_Cancelar
wait-until scene screen_Eventos timeout 3
frames 2
expect-active Canvas/Cards/E-B1_001a1/img_Estrella_01 true
expect-active Canvas/Cards/E-D1_002/img_Estrella_01 false
press-op mtd_Boton_Settings
wait-until scene screen_Settings timeout 2
frames 2
toggle-field g_tgl_Idioma_Español on
toggle-field g_tgl_Velocimetro_KPH on
toggle-field g_tgl_Control_Flechas on
slider-field g_Slr_Volumen 0.5
press-op mtd_GuardarConfiguracion
wait-until scene screen_Eventos timeout 2
frames 2
expect-global language es
expect-text Canvas/TopBar/btn_Back/Text "Volver"
press-op open_shop
wait-until scene screen_Shop timeout 2
frames 2
press-op mtd_Comprar dos
press-op mtd_Accion_Comprar
wait-until scene screen_Principal timeout 2
frames 2
press-op mtd_Boton_About
wait-until scene screen_About timeout 2
frames 2
expect-field g_lblVersion "v. 1.1.F"
press-op mtd_BotonBack
wait-until scene screen_Principal timeout 2
)",
                  out),
              0)
        << tail(out);
    // A copy, kept to compare with the profile after the restart, which saves over the file.
    const cls_Jugador_InfoUsuario first = saved();
    EXPECT_EQ(first.prd_CarrerasJugadas, 1);
    EXPECT_EQ(first.prd_experiencia, 1);
    // Stops the test if the list is empty, because front() below needs an element.
    ASSERT_EQ(first.prd_EventosJugados->size(), 1u);
    const auto& won = first.prd_EventosJugados->front();
    EXPECT_EQ(won.prd_cod_evento, "E-B1_001a1");
    EXPECT_TRUE(won.prd_EventoSuperado);
    EXPECT_GE(won.prd_posicion, 1);
    EXPECT_LE(won.prd_posicion, 3);
    // 80000 to start, a daily prize of the first band, the race (at least its base reward and a
    // first-place prize's worth) and the shop's second pack.
    const int race_and_prize = first.prd_bolivares - 80000 - 10000000;
    EXPECT_GE(race_and_prize, 2500 + 150);
    EXPECT_LE(race_and_prize, 5000 + 20000);
    // A missing date and an empty one both fail here. The restart below depends on this date to
    // hold back a second prize.
    EXPECT_FALSE(first.prd_UltimaFechaPremioEntregado.value_or("").empty());
    EXPECT_EQ(first.prd_Idioma, circuito_settings::enum_Idioma::ESPAÑOL);
    EXPECT_EQ(first.prd_Velocimetro, circuito_settings::enum_TipoVelocidad::KPH);
    EXPECT_EQ(first.prd_TipoControl, circuito_settings::enum_TipoControl::FLECHAS);
    EXPECT_FLOAT_EQ(first.prd_Volumen, 0.5f);
    EXPECT_TRUE(first.prd_VehiculosObtenidos->empty()) << "a lent car is not kept";

    // A restart: Spanish from the first screen, no second prize today, the settings screen shows
    // what was saved (saving it at once changes nothing).
    ASSERT_EQ(run(R"(
load screen_Principal
frames 2
expect-global language es
expect-text Canvas/Menu/btn_Play/Text "Jugar"
expect-field-active g_panel_AvisarNuevasCaracteristicas false
expect-field-active g_panel_PremioDiarioApp false
press-op mtd_Boton_Settings
wait-until scene screen_Settings timeout 2
frames 2
press-op mtd_GuardarConfiguracion
wait-until scene screen_Principal timeout 2
)",
                  out),
              0)
        << tail(out);
    const cls_Jugador_InfoUsuario again = saved();
    EXPECT_EQ(again.prd_Idioma, first.prd_Idioma);
    EXPECT_EQ(again.prd_Velocimetro, first.prd_Velocimetro);
    EXPECT_EQ(again.prd_TipoControl, first.prd_TipoControl);
    // The script never touched the resolution or the shadows, so these two show that saving the
    // settings screen writes back untouched values as they were.
    EXPECT_EQ(again.prd_SetResolution, first.prd_SetResolution);
    EXPECT_EQ(again.prd_Sombras_CarRbt_Activadas, first.prd_Sombras_CarRbt_Activadas);
    EXPECT_FLOAT_EQ(again.prd_Volumen, first.prd_Volumen);
    // An equal balance also shows that the restart paid no further prize.
    EXPECT_EQ(again.prd_bolivares, first.prd_bolivares);
}

TEST_F(CareerLoop, OwnCarRaceWearsTheCarAndTheServiceIsPaid) {
    cls_Jugador_InfoUsuario p;
    p.prd_id = "prepared";
    p.prd_email = "--not user--";
    p.prd_nombre = "--not user--";
    p.prd_bolivares = 50000;
    // Two points of experience bring up the perseverance prize on the events screen. Its 250000 on
    // top of the 50000 above makes the 300000 the script expects.
    p.prd_experiencia = 2;
    p.prd_nivel_actual = 1;
    // Must be the code of the car added below, so that the selected car is one the player owns.
    p.prd_CodCarroSeleccionado = "ChevroletCobaltSS-V";
    p.prd_Volumen = 1.0f;
    p.prd_Velocimetro = circuito_settings::enum_TipoVelocidad::MPH;
    p.prd_Sombras_CarRbt_Activadas = 1;
    // Keeps the new features notice closed, so the script finds the daily prize window open at
    // once.
    p.prd_AvisarNuevasCaracteristicas = "NO";
    // A date long past makes the daily prize due again; the script declines it to keep the balance
    // known.
    p.prd_UltimaFechaPremioEntregado = "01-01-2000";
    // Present but empty lists, as opposed to absent ones: reading the value of an absent optional
    // would throw.
    p.prd_BodyKit_Comprados.emplace();
    p.prd_UpgCusComprados.emplace();
    cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos car;
    car.prd_cod_carro = "ChevroletCobaltSS-V";
    // A race takes 0.2 off the condition, so 0.5 becomes 0.3, the 30 in the script. That is still
    // enough to need no service, yet the screen offers one.
    car.prd_estado_mantenimiento = 0.5f;
    // E-D1_002 accepts only cars of class D1.
    car.prd_TipoClaseVehiculo = cls_GeneralDataModel::enum_TipoClaseVehiculo::D1;
    car.prd_cod_color_actual = "A.E1";
    car.prd_cod_rin_actual = "A1";
    car.prd_rines_comprados.emplace();
    p.prd_VehiculosObtenidos.emplace().push_back(car);
    // The script chooses E-D1_002, which shows a lock to a new player, so the profile already
    // records the earlier event as passed.
    cls_GeneralDataModel::cls_Jugador_EventosJugados first;
    first.prd_cod_temporada = "T001";
    first.prd_cod_evento = "E-B1_001a1";
    first.prd_posicion = 1;
    first.prd_mejor_tiempo = "01:00";
    // The same time as the text above, in seconds: 01:00 is 60.
    first.prd_mayor_valor_tiempo_numerico = 60;
    first.prd_EventoSuperado = true;
    p.prd_EventosJugados.emplace().push_back(first);
    // Has to be saved before run(), since the game reads the profile from disk in its own process.
    cls_Persistencia(dir / "data").mtd_Actualizar_InfoUsuario(p);

    std::string out;
    ASSERT_EQ(run(R"(
load screen_Principal
frames 2
expect-field-active g_panel_PremioDiarioApp true
press-op mtd_Boton_PremioDiario_NoAhora
press-op mtd_Boton_Play
wait-until scene screen_Eventos timeout 2
frames 2
expect-field-active g_pnl_PremioPerseverancia true
expect-field g_txt_ValorPremioPerseverancia "$ 250,000.00"
press-op mtd_Boton_Cerrar_PremioPerseverancia
expect-global money 300000
press-op mtd_SeleccionEvento E-D1_002
wait-until scene screen_VistaCarro timeout 2
frames 3
press-op mtd_CargarCarrera
wait-until scene X003 timeout 5
wait-until global race_over true timeout 900
frames 5
press-op mtd_MENU_Next
wait-until scene screen_FinalCarrera timeout 5
seconds 2
expect-global races_played 1
expect-global car_condition 30
press-op mtd_Boton_Next
press-op mtd_Boton_Cancelar
wait-until scene screen_EstadoMantenimiento timeout 3
frames 2
expect-field g_txtAvisoEstado "Does not require maintenance yet."
expect-field-active g_pnlAplicarMantenimiento true
press-op mtd_Boton_AplicarMantenimiento
expect-global car_condition 100
expect-field-active g_pnlMantenimientoSucces true
press-op mtd_Boton_CerrarVentana_MantenimientoSucces
wait-until scene screen_Eventos timeout 2
)",
                  out),
              0)
        << tail(out);
    const cls_Jugador_InfoUsuario after = saved();
    EXPECT_EQ(after.prd_CarrerasJugadas, 1);
    ASSERT_EQ(after.prd_VehiculosObtenidos->size(), 1u);
    EXPECT_FLOAT_EQ(after.prd_VehiculosObtenidos->front().prd_estado_mantenimiento, 1.0f);
    // The computer's finishing place isn't fixed, so any mark other than "not raced" is accepted.
    EXPECT_NE(after.prd_VehiculosObtenidos->front().prd_ParticipacionCarreras,
              cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras::NO_PARTICIPADO);
    // Exactly one entry, the experience level whose prize was paid, so the same level isn't
    // rewarded twice.
    EXPECT_EQ(after.prd_UltimasExperienciasPagadas, std::make_optional(std::vector<std::string>{"2"}));
    // The service costs a hundredth of the car's price (65500).
    EXPECT_LT(after.prd_bolivares, 300000 + 20000);
}

TEST_F(CareerLoop, AdvertAskedForFromEventsPaysTheOfferAndReturnsThere) {
    std::string out;
    // The daily prize is declined, so the advert's 3500 is the only income and the balance can be
    // checked exactly. The stake must be back at 0 afterwards, or the offer would still be owed.
    ASSERT_EQ(run(R"(
load screen_Principal
frames 2
press-op mtd_Boton_Aceptar_AvisarNuevasCaracteristicas
press-op mtd_Boton_PremioDiario_NoAhora
press-op mtd_Boton_Play
wait-until scene screen_Eventos timeout 2
frames 2
press-op mtd_VerVideoPublicidad
wait-until scene screen_VerAds timeout 2
frames 30
press-op mtd_MostrarVideoPublicitario
wait-until scene screen_EstadoFinalVideoPublicidad timeout 90
frames 2
expect-field g_txtTotalGanancias "$ 3,500.00"
expect-global money 83500
expect-global coins_at_stake 0
press-op mtd_SiguientePantalla
wait-until scene screen_Eventos timeout 2
)",
                  out),
              0)
        << tail(out);
    EXPECT_EQ(saved().prd_bolivares, 80000 + 3500);
}

TEST_F(CareerLoop, TheReadmesCareerScriptRunsAsItStands) {
    // The README's second script block: a new player from the first screen into a race and back.
    std::ifstream readme(fs::path(CIRCUITO_SOURCE_DIR) / "README.md");
    std::string line, block;
    int blocks = 0;
    bool inside = false;
    while (std::getline(readme, line)) {
        // The fence must match the whole line; a trailing space would hide the block. Fences of
        // other kinds are passed over because inside stays false.
        if (!inside && line == "```circuito-script") {
            inside = true;
            ++blocks;
            // Drops the previous block's text, so that only the second one is left at the end.
            block.clear();
        } else if (inside && line == "```") {
            inside = false;
            if (blocks == 2) {
                break;
            }
        } else if (inside) {
            // getline strips the line end, and the script needs one command per line.
            block += line + "\n";
        }
    }
    // Also catches a README that can't be opened: the loop then reads nothing and the count stays
    // 0.
    ASSERT_EQ(blocks, 2) << "README.md has no second circuito-script block";
    std::string out;
    EXPECT_EQ(run(block, out), 0) << tail(out);
    EXPECT_EQ(saved().prd_CarrerasJugadas, 1);
}

}  // namespace
