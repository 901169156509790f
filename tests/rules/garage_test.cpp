/*
 * Checks what the garage rules do to a player's cars, money, parts and event records. Each test
 * begins with a fresh profile in the global that the rules work on, puts cars in with obtener
 * where it needs them, calls cls_LogicaNegocio, and compares the live profile with the expected
 * state. Where a rule must also persist its result, guardado reads the save back through
 * cls_Persistencia, so a change made only in memory shows up as a difference. The body kit
 * purchase is checked the other way round: no save may exist after it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rules_fixture.h"
#include "persistence/cls_Persistencia.h"

using cls_GeneralDataModel::cls_Jugador_EventosJugados;
using cls_GeneralDataModel::cls_Jugador_UpgradesCustomizes_Comprados;
using cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos;
using cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;
using Producto = cls_LogicaNegocio::enum_CmdBusquedaTipoProducto;
using Participacion = enum_Tipo_ParticipacionCarreras;

namespace {

// The profile under test is a global, not a member, so it outlives each fixture object and has to
// be reset for every test.
class Garaje : public ReglasTest {
  protected:
    // The base fixture is set up first, then the whole profile is overwritten so that nothing a
    // former test bought or sold remains. The tests rely on the fresh profile having empty car,
    // part, kit and event lists and a balance of 80000.
    void SetUp() override {
        ReglasTest::SetUp();
        cls_LogicaNegocio::g_obj_InfoUsuarioActual = perfil_nuevo();
    }

    // Gives the global itself, not a copy: what a test writes here is what the rules read on their
    // next call.
    static cls_GeneralDataModel::cls_Jugador_InfoUsuario& perfil() {
        return cls_LogicaNegocio::g_obj_InfoUsuarioActual;
    }

    // Adds an owned car in full condition, wearing paint A.E1 and rim A1, whatever its model. An
    // omitted tuning word stays an empty optional, which differs from the word "cero". The
    // returned reference points into the profile's list, so clearing the list ends it and adding
    // another car may do so too.
    static cls_Jugador_VehiculosObtenidos& obtener(
        const std::string& codigo, std::optional<std::string> potencia = {},
        std::optional<std::string> aceleracion = {},
        Participacion participacion = Participacion::NO_PARTICIPADO) {
        cls_Jugador_VehiculosObtenidos v;
        v.prd_cod_carro = codigo;
        v.prd_estado_mantenimiento = 1.0f;
        v.prd_conf_potencia = std::move(potencia);
        v.prd_conf_aceleracion = std::move(aceleracion);
        v.prd_cod_color_actual = "A.E1";
        v.prd_cod_rin_actual = "A1";
        v.prd_rines_comprados = std::vector<std::string>{"A1"};
        v.prd_ParticipacionCarreras = participacion;
        // The list is dereferenced without a check, so the profile must already hold one, even if
        // it is empty.
        return perfil().prd_VehiculosObtenidos->emplace_back(std::move(v));
    }

    // What the save file holds now.
    cls_GeneralDataModel::cls_Jugador_InfoUsuario guardado() const {
        // A new persistence object on the fixture's folder makes the comparison depend on what was
        // written there, not on the global. If nothing can be read, the expectation fails but the
        // test goes on with a default profile.
        auto p = cls_Persistencia(carpeta_).mtd_Obtener_InfoUsuario();
        EXPECT_TRUE(p.has_value());
        return p.value_or(cls_GeneralDataModel::cls_Jugador_InfoUsuario{});
    }
};

}  // namespace

// The sale price builds on the catalogue price plus every stage fitted up to the current one. Race
// history then sets the gain: nothing for a car that never raced, 5 percent for one that raced
// without winning, 10 percent for one that won.
TEST_F(Garaje, SalePrice) {
    // The expected figures follow the order of the method's output arguments. A car that never
    // raced has a total of 0, not its base price: it still reports a base of 65500.
    struct Caso {
        const char* nombre;
        const char* carro;
        std::optional<std::string> potencia, aceleracion;
        Participacion participacion;
        int base, ganancia, porcentaje, total;
    };
    // Tuned cars gain 5 percent on price plus stages, with the fraction dropped. Power "dos" on
    // the Cobalt counts both stages: 65500 + 3668 + 5502 = 74670, and 74670 * 105 / 100 gives
    // 78403. Cars without a counted stage skip this step, so "cero" leaves 65500 as it is.
    const auto b = [](long long precio) { return static_cast<int>(precio * 105 / 100); };
    // The gain is taken from the truncated base, so rounding happens twice. For the Cobalt at
    // "dos", 78403 / 10 gives 7840 and the total is 86243. In the last row the unknown word
    // "cuatro" adds nothing, while acceleration "uno" still does: 71000 + 7308 = 78308 becomes
    // 82223, the gain 8222 and the total 90445.
    const Caso casos[] = {
        {"never raced", "ChevroletCobaltSS-V", {}, {}, Participacion::NO_PARTICIPADO, 65500, 0, 0, 0},
        {"raced, no win, no parts", "ChevroletCobaltSS-V", "cero", "cero",
         Participacion::SI_PARTICIPADO_NO_WIN, 65500, 3275, 5, 68775},
        {"won, no parts", "BmwM3-V", {}, {}, Participacion::SI_PARTICIPADO_SI_WIN, 350000, 35000, 10, 385000},
        {"won at power dos", "ChevroletCobaltSS-V", "dos", "cero", Participacion::SI_PARTICIPADO_SI_WIN,
         b(65500 + 3668 + 5502), b(65500 + 3668 + 5502) / 10, 10, b(65500 + 3668 + 5502) * 110 / 100},
        {"full stages", "BugattiVeyron-V", "tres", "tres", Participacion::SI_PARTICIPADO_NO_WIN,
         b(3300000 + 34800 + 52200 + 87000 + 52200 + 78300 + 130500),
         b(3300000 + 34800 + 52200 + 87000 + 52200 + 78300 + 130500) * 5 / 100, 5,
         b(3300000 + 34800 + 52200 + 87000 + 52200 + 78300 + 130500) * 105 / 100},
        {"acceleration only, unknown power word", "DodgeDart-V", "cuatro", "uno",
         Participacion::SI_PARTICIPADO_SI_WIN, b(71000 + 7308), b(71000 + 7308) / 10, 10,
         b(71000 + 7308) * 110 / 100},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The rows share one profile and the Cobalt appears in several, so without this the lookup
        // by code could find the car of an earlier row.
        perfil().prd_VehiculosObtenidos->clear();
        obtener(c.carro, c.potencia, c.aceleracion, c.participacion);
        // Starting at -1 makes an output the method fails to set visible, since 0 is a valid
        // answer for the gain, the percentage and the total.
        std::int32_t base = -1, ganancia = -1, porcentaje = -1, total = -1;
        cls_LogicaNegocio::mtd_Obtener_PrecioVentaCarroSeleccionado(c.carro, base, ganancia, porcentaje,
                                                                    total);
        EXPECT_EQ(base, c.base);
        EXPECT_EQ(ganancia, c.ganancia);
        EXPECT_EQ(porcentaje, c.porcentaje);
        EXPECT_EQ(total, c.total);
    }
}

// A sale touches the balance, the car list and the parts list, and saves the result. A second car
// with its own part stays in the profile to show that only the sold car's records go.
TEST_F(Garaje, SellingPaysRemovesTheCarAndItsPartsAndSaves) {
    obtener("ChevroletCobaltSS-V", "uno", {}, Participacion::SI_PARTICIPADO_SI_WIN);
    obtener("DodgeDart-V");
    auto parte = [](const char* carro, const char* codigo) {
        cls_Jugador_UpgradesCustomizes_Comprados p;
        p.prd_cod_carro = carro;
        p.prd_cod_Tipo_UpgradeCustomize = "A";
        p.prd_cod_Productos_UpgradeCustomize = codigo;
        return p;
    };
    perfil().prd_UpgCusComprados->push_back(parte("ChevroletCobaltSS-V", "A01"));
    perfil().prd_UpgCusComprados->push_back(parte("DodgeDart-V", "A01"));
    // The spaces around the code are deliberate: this part must be removed with the car as well,
    // so part records are matched with their padding ignored.
    perfil().prd_UpgCusComprados->push_back(parte(" ChevroletCobaltSS-V ", "A02"));
    // The selected car is not the one being sold, so the sale has to leave the selection alone.
    perfil().prd_CodCarroSeleccionado = "DodgeDart-V";

    // The divisions must stay in this order, as each one truncates: 69168 becomes 72626 with the
    // tuning share, then 79888 with the 10 percent for a win. The balance ends at 159888.
    const int total = (65500 + 3668) * 105 / 100 * 110 / 100;
    cls_LogicaNegocio::mtd_EjecutarVenta_VehiculosJugadorActual("ChevroletCobaltSS-V");
    EXPECT_EQ(perfil().prd_bolivares, 80000 + total);
    ASSERT_EQ(perfil().prd_VehiculosObtenidos->size(), 1u);
    EXPECT_EQ(perfil().prd_VehiculosObtenidos->at(0).prd_cod_carro, "DodgeDart-V");
    ASSERT_EQ(perfil().prd_UpgCusComprados->size(), 1u);
    EXPECT_EQ(perfil().prd_UpgCusComprados->at(0).prd_cod_carro, "DodgeDart-V");
    EXPECT_EQ(perfil().prd_CodCarroSeleccionado, "DodgeDart-V");
    EXPECT_EQ(guardado(), perfil());
}

// Maintenance costs a hundredth of the catalogue price and is charged whatever the balance. The
// Veyron's 33000 against 1000 leaves -32000, and the car is still restored.
TEST_F(Garaje, MaintenanceChargesAHundredthEvenIntoDebt) {
    struct Caso {
        const char* carro;
        int saldo;
        int costo;
    };
    const Caso casos[] = {
        {"ChevroletCobaltSS-V", 80000, 655},
        {"BugattiVeyron-V", 1000, 33000},
        {"DodgeDart-V", std::numeric_limits<std::int32_t>::min() + 5, 710},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carro);
        perfil().prd_VehiculosObtenidos->clear();
        perfil().prd_bolivares = c.saldo;
        // The cost is asked for while the list is empty, so it depends on the car code and not on
        // owning the car.
        EXPECT_EQ(cls_LogicaNegocio::mtd_Obtener_CostoMantenimiento(c.carro), c.costo);
        auto& carro = obtener(c.carro);
        carro.prd_estado_mantenimiento = 0.2f;
        // The record passed in is the profile's own, by reference, and the repair is then looked
        // for in the profile.
        cls_LogicaNegocio::mtd_AplicarMantenimiento(carro);
        // Worked out in 64 bits, because the third row's subtraction would overflow in 32 before
        // the limit could be applied.
        const std::int64_t esperado =
            std::max<std::int64_t>(std::int64_t{c.saldo} - c.costo, std::numeric_limits<std::int32_t>::min());
        EXPECT_EQ(perfil().prd_bolivares, esperado);
        EXPECT_EQ(perfil().prd_VehiculosObtenidos->at(0).prd_estado_mantenimiento, 1.0f);
        EXPECT_EQ(guardado().prd_bolivares, esperado);
    }
}

// Pins float arithmetic only and calls no rule. Four steps of 0.2f do not land exactly on 0.2, so
// the test asks for a truncated percentage below 21 rather than one exact value.
TEST_F(Garaje, FourRacesLeaveTwentyPercent) {
    float estado = 1.0f;
    for (int i = 0; i < 4; ++i) {
        estado -= 0.2f;
    }
    EXPECT_LT(static_cast<int>(estado * 100), 21);
}

// The update finds the car by code and copies condition, paint, rims and race history. The tuning
// and class in the passed record are set to other values on purpose, to prove they are ignored.
TEST_F(Garaje, UpdatingACarCopiesOnlyItsLookConditionAndHistory) {
    obtener("BmwM3-V", "uno", "dos");
    cls_Jugador_VehiculosObtenidos cambio;
    cambio.prd_cod_carro = "BmwM3-V";
    cambio.prd_estado_mantenimiento = 0.6f;
    cambio.prd_conf_potencia = "tres";
    cambio.prd_conf_aceleracion = "tres";
    cambio.prd_TipoClaseVehiculo = cls_GeneralDataModel::enum_TipoClaseVehiculo::A2;
    cambio.prd_cod_color_actual = "A.B4";
    cambio.prd_cod_rin_actual = "A3";
    cambio.prd_rines_comprados = std::vector<std::string>{"A1", "A3"};
    cambio.prd_ParticipacionCarreras = Participacion::SI_PARTICIPADO_NO_WIN;
    cls_LogicaNegocio::mtd_Actualizar_VehiculosJugadorActual(cambio);
    const auto& v = perfil().prd_VehiculosObtenidos->at(0);
    EXPECT_EQ(v.prd_estado_mantenimiento, 0.6f);
    EXPECT_EQ(v.prd_cod_color_actual, "A.B4");
    EXPECT_EQ(v.prd_cod_rin_actual, "A3");
    EXPECT_EQ(v.prd_rines_comprados, cambio.prd_rines_comprados);
    EXPECT_EQ(v.prd_ParticipacionCarreras, Participacion::SI_PARTICIPADO_NO_WIN);
    EXPECT_EQ(v.prd_conf_potencia, "uno");
    EXPECT_EQ(v.prd_conf_aceleracion, "dos");
    // obtener never sets the class, so the stored one must still be the enum's zero value and not
    // the A2 passed in.
    EXPECT_EQ(v.prd_TipoClaseVehiculo, cls_GeneralDataModel::enum_TipoClaseVehiculo{});
    EXPECT_EQ(guardado(), perfil());

    // A car not owned changes nothing, and the profile is still saved.
    perfil().prd_bolivares = 1234;
    cambio.prd_cod_carro = "AudiR8-V";
    cls_LogicaNegocio::mtd_Actualizar_VehiculosJugadorActual(cambio);
    EXPECT_EQ(perfil().prd_VehiculosObtenidos->size(), 1u);
    EXPECT_EQ(guardado().prd_bolivares, 1234);
}

// A search by ID gives references to single records, while the other commands give the profile's
// list itself. Callers can change the profile through either, so a result is not a snapshot.
TEST_F(Garaje, OwnedCarQueriesReferToTheProfilesRecords) {
    obtener("BmwM3-V");
    obtener("AudiR8-V");
    auto una = cls_LogicaNegocio::mtd_Obtener_VehiculosJugadorActual("AudiR8-V", Cmd::ID);
    ASSERT_EQ(una.size(), 1u);
    una[0].get().prd_conf_potencia = "dos";
    EXPECT_EQ(perfil().prd_VehiculosObtenidos->at(1).prd_conf_potencia, "dos");
    // Codes are compared with case, and a miss is an empty result, not a placeholder.
    EXPECT_TRUE(cls_LogicaNegocio::mtd_Obtener_VehiculosJugadorActual("audir8-v", Cmd::ID).empty());
    EXPECT_EQ(cls_LogicaNegocio::mtd_Obtener_VehiculosJugadorActual("", Cmd::TODOS).size(), 2u);
    EXPECT_FALSE(una.is_live());
    // Every command but ID gives the profile's own list: removing through it removes the car.
    for (Cmd todos : {Cmd::TODOS, Cmd::ID_BASE}) {
        SCOPED_TRACE(static_cast<int>(todos));
        auto lista = cls_LogicaNegocio::mtd_Obtener_VehiculosJugadorActual("", todos);
        ASSERT_TRUE(lista.is_live());
        // Comparing addresses rules out a copy with equal contents.
        EXPECT_EQ(&lista.live_list(), &*perfil().prd_VehiculosObtenidos);
    }
    {
        auto lista = cls_LogicaNegocio::mtd_Obtener_VehiculosJugadorActual("", Cmd::TODOS);
        lista.live_list().push_back(perfil().prd_VehiculosObtenidos->at(0));
        EXPECT_EQ(perfil().prd_VehiculosObtenidos->size(), 3u);
        // Index 2 is the copy just appended, so erasing it brings the list from three cars back to
        // the original two.
        lista.erase(2);
        EXPECT_EQ(perfil().prd_VehiculosObtenidos->size(), 2u);
    }

    // player_cars gives the same list once more: erasing its first entry removes the BMW from the
    // profile and leaves the Audi.
    auto& viva = cls_LogicaNegocio::player_cars();
    viva.erase(viva.begin());
    EXPECT_EQ(perfil().prd_VehiculosObtenidos->size(), 1u);
    EXPECT_EQ(perfil().prd_VehiculosObtenidos->at(0).prd_cod_carro, "AudiR8-V");
}

// A car remembers only its current paint, so changing it gives up the former one, and even the
// paint it came with must be bought again. Rims are added to a list and stay owned.
TEST_F(Garaje, PaintIsNotCollectedButRimsAre) {
    obtener("ChevroletCobaltSS-V");
    const char* carro = "ChevroletCobaltSS-V";
    EXPECT_TRUE(cls_LogicaNegocio::mtd_Verificar_SiProductoComprado(carro, "A.E1", Producto::COLOR));
    cls_LogicaNegocio::mtd_Guardar_ProductoComprado(carro, "A.E3", Producto::COLOR);
    cls_LogicaNegocio::mtd_Guardar_ProductoComprado(carro, "A.E4", Producto::COLOR);
    EXPECT_TRUE(cls_LogicaNegocio::mtd_Verificar_SiProductoComprado(carro, "A.E4", Producto::COLOR));
    EXPECT_FALSE(cls_LogicaNegocio::mtd_Verificar_SiProductoComprado(carro, "A.E3", Producto::COLOR));
    EXPECT_FALSE(cls_LogicaNegocio::mtd_Verificar_SiProductoComprado(carro, "A.E1", Producto::COLOR));
    EXPECT_EQ(guardado().prd_VehiculosObtenidos->at(0).prd_cod_color_actual, "A.E4");

    cls_LogicaNegocio::mtd_Guardar_ProductoComprado(carro, "A3", Producto::RINES);
    cls_LogicaNegocio::mtd_Guardar_ProductoComprado(carro, "A5", Producto::RINES);
    // Buying A3 a second time fits it again without a second entry: the list stays A1, A3, A5
    // while the current rim goes from A5 back to A3.
    cls_LogicaNegocio::mtd_Guardar_ProductoComprado(carro, "A3", Producto::RINES);
    const auto& v = perfil().prd_VehiculosObtenidos->at(0);
    EXPECT_EQ(v.prd_cod_rin_actual, "A3");
    EXPECT_EQ(v.prd_rines_comprados, (std::vector<std::string>{"A1", "A3", "A5"}));
    for (const char* rin : {"A1", "A3", "A5"}) {
        EXPECT_TRUE(cls_LogicaNegocio::mtd_Verificar_SiProductoComprado(carro, rin, Producto::RINES)) << rin;
    }
    EXPECT_FALSE(cls_LogicaNegocio::mtd_Verificar_SiProductoComprado(carro, "A2", Producto::RINES));
    // Nothing counts as bought for a car the player lacks, not even rim A1, which an owned car has
    // from the start here.
    EXPECT_FALSE(cls_LogicaNegocio::mtd_Verificar_SiProductoComprado("DodgeDart-V", "A1", Producto::RINES));
    EXPECT_FALSE(cls_LogicaNegocio::mtd_Verificar_SiProductoComprado("DodgeDart-V", "A.H1", Producto::COLOR));
    EXPECT_EQ(guardado(), perfil());
}

// Kits are looked up in the profile's kit list, which holds codes without a car. The car's own
// code and "-" count as owned although neither is in that list. No car is added, so the answers do
// not need one.
TEST_F(Garaje, BodyKitOwnership) {
    perfil().prd_BodyKit_Comprados->push_back("BmwM3-C");
    struct Caso {
        const char* producto;
        bool comprado;
    };
    const Caso casos[] = {
        {"BmwM3-C", true}, {"AudiR8-C", false}, {"BmwM3-V", true}, {"-", true}, {"X-C-2", false}};
    for (const Caso& c : casos) {
        EXPECT_EQ(cls_LogicaNegocio::mtd_Verificar_SiProductoComprado("BmwM3-V", c.producto,
                                                                      Producto::KITCARROCERIA),
                  c.comprado)
            << c.producto;
    }
}

// The old record is replaced, not edited: tuning, race history and the A.E1 paint are lost, and
// the car comes back with the first paint of its model, A.B1. Its bought parts stay, the code
// joins the kit list and the car becomes the selected one.
TEST_F(Garaje, BodyKitPurchaseReplacesTheCarWithoutSaving) {
    obtener("BmwM3-V", "dos", "uno");
    perfil().prd_UpgCusComprados->push_back({"BmwM3-V", "A", "A01", "P1"});
    // The catalogue has no kit rows, so the purchase installs what the kit search answers:
    // for a car's own code, that car afresh.
    cls_LogicaNegocio::mtd_Guardar_ProductoComprado("BmwM3-V", "BmwM3-V", Producto::KITCARROCERIA);
    ASSERT_EQ(perfil().prd_VehiculosObtenidos->size(), 1u);
    const auto& v = perfil().prd_VehiculosObtenidos->at(0);
    EXPECT_EQ(v.prd_cod_carro, "BmwM3-V");
    EXPECT_EQ(v.prd_estado_mantenimiento, 1.0f);
    EXPECT_EQ(v.prd_cod_color_actual, "A.B1");
    EXPECT_EQ(v.prd_cod_rin_actual, "A1");
    EXPECT_EQ(v.prd_rines_comprados, (std::vector<std::string>{"A1"}));
    EXPECT_FALSE(v.prd_conf_potencia.has_value());
    EXPECT_EQ(v.prd_ParticipacionCarreras, Participacion::NO_PARTICIPADO);
    EXPECT_EQ(v.prd_TipoClaseVehiculo, cls_GeneralDataModel::enum_TipoClaseVehiculo::C1);
    EXPECT_EQ(perfil().prd_BodyKit_Comprados, (std::vector<std::string>{"BmwM3-V"}));
    EXPECT_EQ(perfil().prd_CodCarroSeleccionado, "BmwM3-V");
    EXPECT_EQ(perfil().prd_UpgCusComprados->size(), 1u);
    // This purchase changes memory only, so whoever calls it has to save if the result is to last.
    EXPECT_FALSE(std::filesystem::exists(archivo()));
}

// Season and event code together identify a record. A second result for the same pair overwrites
// the first where it stands, so 59 takes the place of 40 at index 0 and the list stays at two.
TEST_F(Garaje, WinningAnEventAgainReplacesItsRecord) {
    auto registro = [](const char* temporada, const char* evento, int segundos) {
        cls_Jugador_EventosJugados e;
        e.prd_cod_temporada = temporada;
        e.prd_cod_evento = evento;
        e.prd_mayor_valor_tiempo_numerico = segundos;
        e.prd_EventoSuperado = true;
        return e;
    };
    cls_LogicaNegocio::mtd_Actualizar_EventosJugados(registro("T001", "E-D1_002", 40));
    cls_LogicaNegocio::mtd_Actualizar_EventosJugados(registro("T001", "ES-D1_003", 10));
    cls_LogicaNegocio::mtd_Actualizar_EventosJugados(registro("T001", "E-D1_002", 59));
    ASSERT_EQ(perfil().prd_EventosJugados->size(), 2u);
    EXPECT_EQ(perfil().prd_EventosJugados->at(0).prd_mayor_valor_tiempo_numerico, 59);
    EXPECT_EQ(guardado().prd_EventosJugados, perfil().prd_EventosJugados);

    const auto hallado = cls_LogicaNegocio::mtd_Obtener_EventoJugado("T001", "ES-D1_003");
    ASSERT_TRUE(hallado.has_value());
    EXPECT_EQ(hallado->prd_mayor_valor_tiempo_numerico, 10);
    // Both parts of the key must match exactly: another season misses, and so does the same code
    // in lower case.
    EXPECT_FALSE(cls_LogicaNegocio::mtd_Obtener_EventoJugado("T002", "ES-D1_003").has_value());
    EXPECT_FALSE(cls_LogicaNegocio::mtd_Obtener_EventoJugado("T001", "es-d1_003").has_value());
}
