/*
 * Checks the static game state in cls_ControlGeneral and cls_LogicaNegocio, along with the rules
 * that act on it: resetting, screen modes, money and its display. The state is shared by the whole
 * process, so a test sets the values it depends on before calling the code. Screen, settings and
 * number culture are reached through servicios_, where the tests also read the effects. The last
 * test works without the fixture because it needs the platform to be unbound.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rules_fixture.h"
#include "platform/ui/text_label.h"

using Resolucion = cls_LogicaNegocio::enum_ResolucionPantalla;

TEST_F(ReglasTest, GlobalsStartAtTheirStartValues) {
    using CG = cls_ControlGeneral;
    // Several values are first moved away from their start, otherwise the checks would pass even
    // if the reset did nothing. Flags are set to the opposite of their start value, which is why
    // g_bol_MostrarPremioHoy becomes false here.
    CG::g_str_CodEventoActual = "E-D1_002";
    CG::g_objEventoActual.prd_vueltas = 3;
    CG::g_bol_GanoCarreraAnterior = true;
    CG::g_int_KmsHMaximo_CarroActual = 300;
    CG::g_bol_MostrarPremioHoy = false;
    CG::g_HayConexInternet = CG::enum_HayConexInternet::LISTO;
    CG::g_str_TiempoRestante = "01:00";
    cls_LogicaNegocio::g_intUltima_TotalMonedasGanadas = 5;
    cls_LogicaNegocio::g_TipoMarcaNeumatico[cls_LogicaNegocio::enum_TipoMarcaNeumatico::Tire_Ice] = "x";
    // Each class resets only its own statics, so a full restart needs both calls.
    CG::reset_to_start_values();
    cls_LogicaNegocio::reset_to_start_values();

    EXPECT_EQ(CG::g_str_VersionActual, "v. 1.1.F");
    EXPECT_EQ(CG::g_str_CodTemporadaActual, "T001");
    EXPECT_EQ(CG::g_str_CodEventoActual, "");
    EXPECT_EQ(CG::g_objEventoActual.prd_vueltas, 0);
    // Before an event is chosen its code is empty. That differs from the "-" which a failed search
    // by ID returns.
    EXPECT_EQ(CG::g_objEventoActual.prd_cod, "");
    EXPECT_FALSE(CG::g_objEventoActual.prd_CarrosRobotsImplicados.has_value());
    EXPECT_EQ(CG::prd_TipoJuegoSeleccionado, CG::enum_TipoJuegoSeleccionado::EVENTOS);
    EXPECT_EQ(CG::g_str_ScreenMercadoCarro_PantallaPadre, "");
    EXPECT_EQ(CG::g_str_ScreenSettings_PantallaPadre, "");
    EXPECT_EQ(CG::g_str_ScreenAbout_PantallaPadre, "");
    EXPECT_FALSE(CG::g_bol_GanoCarreraAnterior);
    EXPECT_EQ(CG::g_int_PosicionAnterior, 0);
    // These texts start without a value, which is distinct from an empty text such as the parent
    // screen names above.
    EXPECT_FALSE(CG::g_str_MejorVuelta.has_value());
    EXPECT_FALSE(CG::g_str_TiempoRestante.has_value());
    EXPECT_TRUE(CG::g_objFisicoCarroSeleccionado.is_null());
    EXPECT_EQ(CG::g_int_KmsHMaximo_CarroActual, 1);
    EXPECT_EQ(CG::g_enum_CarroActual_TipoParticipacionCarreras,
              cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras::NO_PARTICIPADO);
    EXPECT_EQ(CG::g_HayConexInternet, CG::enum_HayConexInternet::SE_DESCONECE);
    EXPECT_FALSE(CG::g_obj_DatosServConexInicial.prd_Estado.has_value());
    EXPECT_FALSE(CG::g_obj_DatosServConexInicial.prd_Semilla.has_value());
    EXPECT_FALSE(CG::g_bol_VerVideoAdsGet1500);
    EXPECT_TRUE(CG::g_bol_MostrarCalificarApp);
    EXPECT_TRUE(CG::g_bol_MostrarPremioHoy);
    EXPECT_FALSE(CG::unreadable_profile_recovered);

    EXPECT_EQ(cls_LogicaNegocio::g_obj_InfoUsuarioActual, cls_GeneralDataModel::cls_Jugador_InfoUsuario{});
    EXPECT_EQ(cls_LogicaNegocio::g_intUltima_TotalMonedasGanadas, 0);
    EXPECT_FALSE(cls_LogicaNegocio::g_intUltima_EntregarRecompensa);
    EXPECT_TRUE(cls_LogicaNegocio::g_TipoMarcaNeumatico.empty());
}

// Fixes the numbers behind the enumerators. Reordering or inserting one would still compile, but
// it would change what a stored or cast number means, and that fails here.
TEST_F(ReglasTest, EnumerationValues) {
    using CG = cls_ControlGeneral;
    using LN = cls_LogicaNegocio;
    EXPECT_EQ(static_cast<int>(CG::enum_HayConexInternet::NO_HAY), 1);
    EXPECT_EQ(static_cast<int>(CG::enum_HayConexInternet::LISTO), 3);
    EXPECT_EQ(static_cast<int>(CG::enum_TipoJuegoSeleccionado::FREERACE), 1);
    EXPECT_EQ(static_cast<int>(LN::enum_TipoMarcaNeumatico::Tire_Ice), 3);
    EXPECT_EQ(static_cast<int>(LN::enum_CmdBusqueda::ID_BASE), 1);
    EXPECT_EQ(static_cast<int>(LN::enum_CmdBusqueda::TODOS), 2);
    EXPECT_EQ(static_cast<int>(LN::enum_CmdBusquedaTipoProducto::KITCARROCERIA), 2);
    EXPECT_EQ(static_cast<int>(LN::enum_ResolucionPantalla::_1024x600), 1);
    EXPECT_EQ(static_cast<int>(LN::enum_TipoControl::FLECHAS), 3);
}

TEST_F(ReglasTest, ScreenResolution) {
    struct Caso {
        Resolucion resolucion;
        int ancho, alto;
    };
    const Caso casos[] = {{Resolucion::_800x480, 800, 480},
                          {Resolucion::_1024x600, 1024, 600},
                          {Resolucion::_1280x720, 1280, 720}};
    for (const Caso& c : casos) {
        // Both settings start from values the call has to change, so finding 0 and 30 afterwards
        // shows that each mode sets them itself and does not inherit them from the previous case.
        servicios_.screen().set_vsync_count(1);
        servicios_.screen().set_target_frame_rate(60);
        cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(c.resolucion);
        EXPECT_EQ(servicios_.screen().width(), c.ancho);
        EXPECT_EQ(servicios_.screen().height(), c.alto);
        EXPECT_TRUE(servicios_.screen().fullscreen());
        EXPECT_EQ(servicios_.screen().refresh_rate(), 30);
        EXPECT_EQ(servicios_.screen().vsync_count(), 0);
        EXPECT_EQ(servicios_.screen().target_frame_rate(), 30);
    }
    const int cambios = servicios_.screen().resolution_changes();
    // A value outside the enumeration must change nothing. The count of changes stays the same,
    // and the width is still the 1280 left by the last case.
    cls_LogicaNegocio::mtd_EstablecerResolucionPantalla(static_cast<Resolucion>(7));
    EXPECT_EQ(servicios_.screen().resolution_changes(), cambios);
    EXPECT_EQ(servicios_.screen().width(), 1280);
    EXPECT_EQ(servicios_.screen().vsync_count(), 0);
}

// Amounts show grouped thousands and two decimals, with the minus sign after the currency sign, as
// in "$ -655.00". The same two labels serve all cases, so each call has to replace the earlier
// text.
TEST_F(ReglasTest, MoneyAndExperienceShownInTheirLabels) {
    struct Caso {
        std::int32_t dinero;
        std::int32_t experiencia;
        const char* texto_dinero;
        const char* texto_experiencia;
    };
    const Caso casos[] = {
        {80000, 0, "$ 80,000.00", "0"},
        {-655, 12, "$ -655.00", "12"},
        {std::numeric_limits<std::int32_t>::max(), 59, "$ 2,147,483,647.00", "59"},
    };
    platform::TextLabel dinero, experiencia;
    for (const Caso& c : casos) {
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_bolivares = c.dinero;
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_experiencia = c.experiencia;
        cls_LogicaNegocio::mtd_MostrarInfoUsuario(dinero, experiencia);
        EXPECT_EQ(dinero.text(), c.texto_dinero);
        EXPECT_EQ(experiencia.text(), c.texto_experiencia);
    }
}

TEST_F(ReglasTest, MoneyFollowsTheDevicesNumberCulture) {
    // This is a copy, so the new culture has no effect until apply() is called. With "es-ES" the
    // separators swap roles and 80000 reads "80.000,00".
    platform::Settings ajustes = servicios_.settings();
    ajustes.culture = "es-ES";
    servicios_.apply(ajustes);
    cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_bolivares = 80000;
    cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_experiencia = 3;
    const auto textos = cls_LogicaNegocio::profile_texts();
    EXPECT_EQ(textos.txt_pBolivares, "$ 80.000,00");
    EXPECT_EQ(textos.txt_pExperiencia, "3");
}

// The balance has 32 bits and the change 64. A sum outside the 32-bit range stops at the nearest
// limit: kMax - 10 plus 11 gives kMax, not a negative number. Debts are allowed, so 100 less 655
// gives -555.
TEST_F(ReglasTest, MoneySaturatesInsteadOfWrapping) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
    struct Caso {
        std::int32_t saldo;
        std::int64_t cambio;
        std::int32_t esperado;
    };
    const Caso casos[] = {
        {80000, 1145, 81145},  {100, -655, -555},      {kMax - 10, 10, kMax}, {kMax - 10, 11, kMax},
        {kMax, 3300000, kMax}, {kMin + 5, -710, kMin}, {kMin, -1, kMin},      {kMin, kMax64, kMax},
        {kMax, kMin64, kMin},  {0, kMin64, kMin},      {kMin, 1, kMin + 1},   {0, 0, 0},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(cls_LogicaNegocio::saturated_sum(c.saldo, c.cambio), c.esperado)
            << c.saldo << " + " << c.cambio;
        // The same case is run through the stored balance, so change_money() has to agree with
        // saturated_sum().
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_bolivares = c.saldo;
        cls_LogicaNegocio::change_money(c.cambio);
        EXPECT_EQ(cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_bolivares, c.esperado);
    }
}

TEST_F(ReglasTest, RewardedAdvertUnitComesFromTheSettings) {
    // Written straight into the live settings without apply(), so the id has to be read when it is
    // asked for.
    servicios_.settings().ads_rewarded_unit_id = "unit-42";
    EXPECT_EQ(cls_LogicaNegocio::rewarded_ad_unit_id(), "unit-42");
}

// EXPECT_DEATH runs its statement in a child process and matches the text against the error
// output. The unbinding comes first, in the test process itself, so that platform_bound() can be
// checked there too.
TEST(PlatformBinding, UnboundUseStopsWithAClearMessage) {
    cls_LogicaNegocio::unbind_platform();
    EXPECT_FALSE(cls_LogicaNegocio::platform_bound());
    EXPECT_DEATH(cls_LogicaNegocio::platform_services(), "no platform bound; call bind_platform");
}
