// The start lights and start presentation the scene's animation drives, and the bench version of
// the instrument panel.
#include <gtest/gtest.h>

#include <cmath>

#include "race_fixture.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "race/cls_IndicadorValores_SoloPruebas.h"
#include "race/lights_and_presentation.h"

using namespace race_test;

// Calls the countdown steps by hand in the order the animation would, so no animation has to play.
TEST_F(CarreraTest, StartLightsCountDownAndStartTheClocks) {
    auto& contador = motor_.create_object("ContadorPartida").add<cls_ContadorPartida>();
    auto& panel = motor_.create_object("img_PanelContadorPartida");
    auto& semaforo = motor_.create_object("pnl_SemaforoPartida");
    auto& texto = panel.create_child("txt").add<platform::TextLabel>();
    auto& camara = motor_.create_object("MainCamera").add<platform::Camera>();
    // Hidden at first, so the check inside the loop shows that the count itself brings the panel
    // up.
    panel.set_active(false);
    // The references are filled in before the first frame, so the component has them when it
    // starts running. Objects are given as handles, the text and the camera as component pointers.
    contador.img_PanelContadorPartida = panel.handle();
    contador.g_txt_ContadorPartida = &texto;
    contador.g_pnl_SemaforoPartida = semaforo.handle();
    contador.g_cam_MainCamera = &camara;
    motor_.run_frame();
    using Paso = void (cls_ContadorPartida::*)();
    // Listed in countdown order. The loop calls each entry through its member pointer, and the
    // text must change to match.
    const std::pair<Paso, const char*> pasos[] = {{&cls_ContadorPartida::mtd_ContadorPartida_01, "3"},
                                                  {&cls_ContadorPartida::mtd_ContadorPartida_02, "2"},
                                                  {&cls_ContadorPartida::mtd_ContadorPartida_03, "1"},
                                                  {&cls_ContadorPartida::mtd_ContadorPartida_Go, "GO"}};
    for (auto [paso, esperado] : pasos) {
        (contador.*paso)();
        EXPECT_EQ(texto.text(), esperado);
        EXPECT_TRUE(panel.active_self());
        // The race stays stopped even at "GO"; the separate final step below is what starts it.
        EXPECT_FALSE(cls_LogicaPrincipalEscena::g_bol_CarreraIniciada);
    }
    EXPECT_TRUE(camara.audio_listener);
    // Ends the count: hides both the number panel and the lights, and raises the flag that starts
    // the race.
    contador.mtd_ContadorPartida_Finalizar();
    EXPECT_FALSE(panel.active_self());
    EXPECT_FALSE(semaforo.active_self());
    EXPECT_TRUE(cls_LogicaPrincipalEscena::g_bol_CarreraIniciada);
}

TEST_F(CarreraTest, StartPresentationHidesTheHudAndGivesItBack) {
    auto& presentacion_obj = motor_.create_object("Presentacion");
    auto& presentacion = presentacion_obj.add<cls_PresentacionInicioPartida>();
    // On the same object as the presentation, so switching that object off at the end takes this
    // camera with it.
    auto& propia = presentacion_obj.add<platform::Camera>();
    auto& principal = motor_.create_object("CamaraPrincipal").add<platform::Camera>();
    // On at the start, so the test can see the listener pass to the presentation's camera and come
    // back.
    principal.audio_listener = true;
    presentacion.g_obj_CamaraPrincipal = &principal;
    // Keeps the objects in the order of the names below. The indices that follow rely on it: 0 is
    // the brake button, 5 the lights panel, so names and indices must change together.
    std::vector<platform::SceneObject*> hud;
    for (const char* n : {"btn_Frenado", "btn_Acelerador", "img_MapaPista", "img_HudInfoGeneral",
                          "pnl_DatosInfo", "pnl_SemaforoPartida"}) {
        hud.push_back(&motor_.create_object(n));
    }
    presentacion.g_btn_Frenado = hud[0]->handle();
    presentacion.g_btn_Acelerador = hud[1]->handle();
    presentacion.g_img_MapaPista = hud[2]->handle();
    presentacion.g_img_HudInfoGeneral = hud[3]->handle();
    presentacion.g_pnl_DatosInfo = hud[4]->handle();
    presentacion.g_pnl_SemaforoPartida = hud[5]->handle();
    auto& info = motor_.create_object("pnl_PresentacionInfoPista");
    // The opposite of the HUD: this panel starts hidden, shows during the presentation and is
    // hidden again afterwards.
    info.set_active(false);
    presentacion.g_pnl_PresentacionInfoPista = info.handle();
    // Raised on purpose, so the first frame has to clear it: the race must not count as started
    // while the presentation runs.
    cls_LogicaPrincipalEscena::g_bol_CarreraIniciada = true;
    motor_.run_frame();
    EXPECT_FALSE(cls_LogicaPrincipalEscena::g_bol_CarreraIniciada);
    // Checks the handover: the HUD goes dark, the main camera's object is switched off and the
    // sound listener moves to the presentation's own camera.
    presentacion.mtd_PrepararPresentacionInicial();
    for (auto* o : hud) {
        EXPECT_FALSE(o->active_self()) << o->name();
    }
    EXPECT_FALSE(principal.owner().active_self());
    EXPECT_FALSE(principal.audio_listener);
    EXPECT_TRUE(propia.audio_listener);
    EXPECT_TRUE(info.active_self());
    // Must undo every change made by the preparation step, and also switches off the
    // presentation's own object.
    presentacion.mtd_FinalizarPresentacionInicial();
    for (auto* o : hud) {
        EXPECT_TRUE(o->active_self()) << o->name();
    }
    EXPECT_TRUE(principal.owner().active_self());
    EXPECT_TRUE(principal.audio_listener);
    EXPECT_FALSE(propia.audio_listener);
    EXPECT_FALSE(presentacion_obj.active_self());
    EXPECT_FALSE(info.active_self());
}

TEST_F(CarreraTest, BenchInstrumentsUseTheFerrariTopSpeedInKmh) {
    auto& carro = motor_.create_object("Carro");
    auto& vehiculo = carro.add<FakeVehicle>();
    // The engine and gearbox sit on child objects, and the panel is given only the car's handle,
    // so it has to find them from there.
    auto& motor = carro.create_child("engine").add<FakeEngineModel>();
    carro.create_child("transmission").add<FakeGearbox>().gear_index = 3;
    auto& panel = motor_.create_object("Panel");
    auto& indicador = panel.add<cls_IndicadorValores_SoloPruebas>();
    indicador.g_VehiculoActual = carro.handle();
    indicador.txt_Velocidad = &panel.create_child("v").add<platform::TextLabel>();
    indicador.txt_Rpm = &panel.create_child("g").add<platform::TextLabel>();
    indicador.txt_TestValorRpm = &panel.create_child("r").add<platform::TextLabel>();
    for (std::size_t i = 0; i < 13; ++i) {
        // Created with the picture "?", which is neither "on" nor "off", so a segment the panel
        // never writes cannot be counted as lit.
        indicador.img_Velocimetro[i] = &panel.create_child("s" + std::to_string(i)).add<platform::Image>("?");
    }
    indicador.sprite_HudBar_off = &panel.create_child("off").add<platform::Image>("off");
    indicador.sprite_HudBar_on = &panel.create_child("on").add<platform::Image>("on");
    // Set to miles per hour so that a reading in km/h shows the bench panel does not follow the
    // player's choice.
    cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_Velocimetro = cls_LogicaNegocio::enum_TipoVelocidad::MPH;
    const int maxima = cls_LogicaNegocio::mtd_Obtener_PotenciaAceleracion_Kms("Ferrari468Italia-V", "tres");
    // Dividing by 3.6 turns km/h into the m/s the vehicle port reports. For a top speed of 300,
    // half is 150 km/h or about 41.7 m/s. Half of 13 segments is 6.5, and seven must be lit.
    vehiculo.speed_ms = static_cast<float>(maxima) / 2.0f / 3.6f;  // half the top speed: 7 of 13 segments
    motor.rpm = 4321.0f;
    motor_.run_frames(2);
    // The fake's curve starts empty, so three keys can only have come from the panel's code
    // handing them over.
    EXPECT_EQ(motor.curve.size(), 3u) << "the Ferrari's curve at stage tres was not handed over";
    EXPECT_EQ(indicador.txt_TestValorRpm->text(), "4321");
    EXPECT_EQ(indicador.txt_Rpm->text(), "2");
    char esperado[16];
    // At least three digits with leading zeros: 87 km/h reads "087". lround returns a long, hence
    // the l in the format.
    std::snprintf(esperado, sizeof esperado, "%03ld", std::lround(vehiculo.speed_ms * 3.6f));
    EXPECT_EQ(indicador.txt_Velocidad->text(), esperado) << "not in km/h";
    int encendidos = 0;
    for (const auto& s : indicador.img_Velocimetro) {
        encendidos += s->picture == "on" ? 1 : 0;
    }
    EXPECT_EQ(encendidos, 7);
}
