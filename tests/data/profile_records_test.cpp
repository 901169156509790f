/*
 * Pins the starting state of a newly constructed profile and event, and the integers behind
 * several enumerations. Optional fields tell "absent" from "present but empty", so the tests ask
 * has_value() where nothing may be set and compare with an optional holding "" where an empty text
 * is expected.
 */
#include <gtest/gtest.h>

#include "data/cls_GeneralDataModel.h"

using namespace cls_GeneralDataModel;

TEST(ProfileRecords, ConstructedProfileHasAbsentListsAndOnlyTheNoticeTextsEmpty) {
    cls_Jugador_InfoUsuario p;
    EXPECT_FALSE(p.prd_id.has_value());
    EXPECT_FALSE(p.prd_email.has_value());
    EXPECT_FALSE(p.prd_nombre.has_value());
    EXPECT_FALSE(p.prd_CodCarroSeleccionado.has_value());
    EXPECT_FALSE(p.prd_UltimasExperienciasPagadas.has_value());
    EXPECT_FALSE(p.prd_BodyKit_Comprados.has_value());
    EXPECT_FALSE(p.prd_VehiculosObtenidos.has_value());
    EXPECT_FALSE(p.prd_EventosJugados.has_value());
    EXPECT_FALSE(p.prd_UpgCusComprados.has_value());
    EXPECT_EQ(p.prd_bolivares, 0);
    EXPECT_EQ(p.prd_SetResolution, circuito_settings::enum_ResolucionPantalla::_800x480);
    EXPECT_EQ(p.prd_Velocimetro, circuito_settings::enum_TipoVelocidad::KPH);
    // Comparing with an optional that holds "" fails for an absent value too, so these texts must
    // be present and empty.
    EXPECT_EQ(p.prd_CalificoApp, std::optional<std::string>(""));
    EXPECT_EQ(p.prd_UltimaFechaPremioEntregado, std::optional<std::string>(""));
    EXPECT_EQ(p.prd_AvisarNuevasCaracteristicas, std::optional<std::string>(""));
}

// The casts fix the numbers themselves: inserting or reordering an enumerator shifts the values
// after it and fails here.
TEST(CatalogueRecords, EnumerationValuesAreTheStoredOnes) {
    EXPECT_EQ(static_cast<int>(enum_TipoClaseVehiculo::A2), 425);
    EXPECT_EQ(static_cast<int>(enum_TipoClaseVehiculo::D1), 100);
    EXPECT_EQ(static_cast<int>(cls_Evento::enum_TipoEvento::SEGMENTOS), 1);
    EXPECT_EQ(static_cast<int>(enum_Tipo_ParticipacionCarreras::SI_PARTICIPADO_SI_WIN), 2);
    EXPECT_EQ(static_cast<int>(circuito_settings::enum_Idioma::ESPAÑOL), 1);
}

TEST(CatalogueRecords, ConstructedEventHasNoRobotOrSegmentList) {
    cls_Evento e;
    EXPECT_FALSE(e.prd_CarrosRobotsImplicados.has_value());
    EXPECT_FALSE(e.prd_Segmentos.has_value());
    EXPECT_EQ(e.prd_TiempoBarraContador, 0.0f);
}
