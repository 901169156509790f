// After a race: results paid and counted up, the advert offer, the maintenance screen and the
// advert reward.
#include "career_fixture.h"
#include "frontend/post_race/cls_Pantalla_EstadoMantenimiento.h"
#include "frontend/post_race/cls_Pantalla_FinalCarrera.h"

namespace {

using CG = cls_ControlGeneral;
using LN = cls_LogicaNegocio;

// The helpers leave a finished race in the statics of cls_ControlGeneral and the owned car in the
// stored profile. A test therefore calls them before open(), so that the screen finds the outcome
// when it starts.
class PostRace : public CareerScreens {
  protected:
    // A profile that owns a D1 car in the given state and raced event E-D1_002 with it.
    void own_car_race(float state, bool won, int position) {
        // p is a local copy: the car and the selected code count only once store(p) has run, so
        // both are set before it.
        auto p = new_profile();
        cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos car;
        car.prd_cod_carro = "ChevroletCobaltSS-V";
        car.prd_estado_mantenimiento = state;
        car.prd_TipoClaseVehiculo = cls_GeneralDataModel::enum_TipoClaseVehiculo::D1;
        p.prd_VehiculosObtenidos->push_back(car);
        p.prd_CodCarroSeleccionado = "ChevroletCobaltSS-V";
        store(p);
        race_outcome("E-D1_002", won, position, "01:05");
    }
    static void race_outcome(const std::string& event, bool won, int position, const char* time_left) {
        CG::g_str_CodEventoActual = event;
        // at(0) throws on an empty result, so an event code that finds nothing ends the test here
        // instead of leaving the previous event in place.
        CG::g_objEventoActual = LN::mtd_Obtener_Eventos(event, LN::enum_CmdBusqueda::ID).at(0);
        CG::g_bol_GanoCarreraAnterior = won;
        // A lost race gets position 0 whatever the caller passed: won = false with position 3
        // still gives 0.
        CG::g_int_PosicionAnterior = won ? position : 0;
        CG::g_str_TiempoRestante = time_left;
        CG::g_str_MejorVuelta = "00:31:20";
    }
    // Formats through the engine's own culture service, so an expected text follows the same money
    // format as the labels instead of a fixed one.
    std::string money(std::int64_t v) {
        return engine_.services().culture().format_money(static_cast<double>(v));
    }
};

// Each row stores a new profile, so money starts from 80000 and one race and at most one event are
// on record afterwards. The payment is already saved when the screen has opened; only the labels
// take time to reach it.
TEST_F(PostRace, ResultsPayCountUpAndShowThePlace) {
    struct Caso {
        bool won;
        int position;
        const char* place;
        const char* cup;  // field of the cup shown; nullptr none
    };
    const Caso casos[] = {{true, 1, "First place", "trophy_gold"},
                          {true, 2, "Second place", "trophy_silver"},
                          {true, 3, "Third place", "trophy_bronze"},
                          {false, 0, "Lost", nullptr}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.place);
        store(new_profile());
        race_outcome("E-B1_001a1", c.won, c.position, "00:40");
        open("screen_FinalCarrera", 1);
        const auto paid = saved();
        // Taken from the rules after opening, so the test does not fix the prize itself. It
        // demands that the saved money, the total label and this figure agree.
        const int total = LN::g_intUltima_TotalMonedasGanadas;
        EXPECT_EQ(paid.prd_bolivares, 80000 + total);
        EXPECT_EQ(paid.prd_CarrerasJugadas, 1);
        // Third place counts as won like first: 1 XP and one event recorded. A lost race still
        // adds to the races played, but gives no XP and records no event.
        EXPECT_EQ(paid.prd_experiencia, c.won ? 1 : 0);
        EXPECT_EQ(paid.prd_EventosJugados->size(), c.won ? 1u : 0u);
        EXPECT_EQ(field_text("g_txtPagoSegunLugar"), c.place);
        EXPECT_EQ(field_text("g_txtXPGanado"), c.won ? "1 XP" : "0 XP");
        // Only the lost race has its amount pinned down: the event's base pay with nothing on top.
        if (!c.won) {
            EXPECT_EQ(total, CG::g_objEventoActual.prd_pago_base);
        }
        // All three cups are looked at in each row, so a second cup left showing fails too. The
        // nullptr test must come first, because a std::string cannot be compared with a null
        // pointer.
        for (const char* cup : {"trophy_gold", "trophy_silver", "trophy_bronze"}) {
            EXPECT_EQ(field_active(cup), c.cup != nullptr && std::string(cup) == c.cup) << cup;
        }
        // The money and the total count up, then read the paid figures.
        EXPECT_NE(field_text("g_txtBolivares"), money(80000 + total));
        // Runs a little past the end of the count, so the labels are read after its last step and
        // not just before it.
        engine_.run_for(cls_Pantalla_FinalCarrera::kCountSeconds + 0.2);
        EXPECT_EQ(field_text("g_txtBolivares"), money(80000 + total));
        EXPECT_EQ(field_text("g_txtTotalGanancias"), money(total));
        // The place is shown out of four, so second place reads "2/4"; a lost race has no place
        // and reads "-".
        EXPECT_EQ(field_text("position_figure"), c.won ? std::to_string(c.position) + "/4" : "-");
        // Opening the results does not offer the advert by itself; the panel waits for Next, as
        // the following test shows.
        EXPECT_FALSE(field_active("g_pnlVerVideoComercialSiNo"));
    }
}

TEST_F(PostRace, DecliningTheAdvertLeadsOnByTheKindOfCar) {
    struct Caso {
        const char* event;
        const char* next;
    };
    const Caso casos[] = {{"E-B1_001a1", "screen_Eventos"}, {"E-D1_002", "screen_EstadoMantenimiento"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.event);
        // Both rows own the same car; race_outcome() then replaces the event. The next screen must
        // therefore follow from the event raced, not from the profile having a car.
        own_car_race(0.8f, true, 1);
        race_outcome(c.event, true, 1, "00:40");
        open("screen_FinalCarrera");
        driver_->press_operation("mtd_Boton_Next", nullptr);
        EXPECT_TRUE(field_active("g_pnlVerVideoComercialSiNo"));
        driver_->press_operation("mtd_Boton_Cancelar", nullptr);
        EXPECT_FALSE(field_active("g_pnlVerVideoComercialSiNo"));
        // Declining closes the panel and shows the loading object while this screen is still
        // there. The new scene is read only after one more frame.
        EXPECT_TRUE(field_active("g_objLoading"));
        engine_.run_frame();
        EXPECT_EQ(scene(), c.next);
    }
    open("screen_FinalCarrera");
    // Raised after opening and before the presses, so the final check proves that taking the
    // advert from the results clears it. Left raised, it would mark the advert as coming from
    // event selection.
    CG::g_bol_VerVideoAdsGet1500 = true;
    driver_->press_operation("mtd_Boton_Next", nullptr);
    driver_->press_operation("mtd_Boton_VerVideoPublicidad", nullptr);
    engine_.run_frame();
    EXPECT_EQ(scene(), "screen_VerAds");
    EXPECT_FALSE(CG::g_bol_VerVideoAdsGet1500);
}

// Follows one car through the three bands of wear. Advice, offer and percentage are read from the
// screen, while the colour comes from look_for(), which needs no scene.
TEST_F(PostRace, MaintenanceStateColourAdviceAndOffer) {
    struct Caso {
        float state;
        const char* shown;
        const char* advice;  // nullptr: left as it was
        bool offer;
        glm::vec4 colour;
    };
    // Red, green, blue and alpha as fractions of 255: 244/255 is about 0.957 and the shared alpha
    // 150/255 about 0.588.
    const glm::vec4 cyan{0.0f, 1.0f, 244.0f / 255.0f, 150.0f / 255.0f};
    const glm::vec4 yellow{1.0f, 237.0f / 255.0f, 0.0f, 150.0f / 255.0f};
    const glm::vec4 red{1.0f, 0.0f, 0.0f, 150.0f / 255.0f};
    // The rows sit on both sides of each limit. Above 0.4 is cyan without an offer, above 0.2 up
    // to and including 0.4 is yellow, and 0.2 or less is red. So 0.41 gets no offer while 0.4
    // does, and a state below zero still counts as red.
    const Caso casos[] = {
        {1.0f, "100%", "Does not require maintenance.", false, cyan},
        {0.41f, "41%", "Does not require maintenance.", false, cyan},
        {0.4f, "40%", "Does not require maintenance yet.", true, yellow},
        {0.35f, "35%", "Does not require maintenance yet.", true, yellow},
        {0.21f, "21%", "Does not require maintenance yet.", true, yellow},
        {0.2f, "20%", "Maintenance required.", true, red},
        {0.0f, "0%", "Maintenance required.", true, red},
        {-0.2f, "-20%", "Maintenance required.", true, red},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.state);
        own_car_race(c.state, false, 0);
        open("screen_EstadoMantenimiento");
        EXPECT_EQ(field_text("g_txtAvisoEstado"), c.advice);
        EXPECT_EQ(field_active("g_pnlAplicarMantenimiento"), c.offer);
        // The cost is filled in for each state, even where the panel that offers the service stays
        // hidden.
        EXPECT_EQ(field_text("g_lblCostoMantenimiento"),
                  money(LN::mtd_Obtener_CostoMantenimiento("ChevroletCobaltSS-V")));
        const auto look = cls_Pantalla_EstadoMantenimiento::look_for(c.state);
        EXPECT_TRUE(look.changes);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(look.colour[i], c.colour[i], 1e-6f) << i;
        }
        EXPECT_EQ(field_text("g_txtEstadoMantenimiento"), c.shown);
    }
    EXPECT_FALSE(cls_Pantalla_EstadoMantenimiento::look_for(1.5f).changes) << "above 100 % changes nothing";
    EXPECT_EQ(cls_Pantalla_EstadoMantenimiento::state_text(0.5f), "50%");
    // The fraction is kept to hundredths, without the noise of single precision.
    EXPECT_EQ(cls_Pantalla_EstadoMantenimiento::state_text(0.355f), "35.5%");
    // Two decimals are kept when needed, while trailing zeros go: 12.34 stays whole, but 35.50 is
    // written 35.5.
    EXPECT_EQ(cls_Pantalla_EstadoMantenimiento::state_text(0.1234f), "12.34%");
    // The subtraction leaves a float slightly above 0.3, about 30.000001 as a percentage; rounding
    // to hundredths must bring it back to 30.
    EXPECT_EQ(cls_Pantalla_EstadoMantenimiento::state_text(0.8f - 0.2f - 0.3f), "30%");
}

TEST_F(PostRace, ServicePaysAndRestoresTheCarThenLeadsToEvents) {
    // 0.3 lies in the yellow band, where the service is offered but not yet required.
    own_car_race(0.3f, false, 0);
    open("screen_EstadoMantenimiento");
    const int cost = LN::mtd_Obtener_CostoMantenimiento("ChevroletCobaltSS-V");
    // With a cost of zero the money check below would pass even if nothing were charged, so the
    // test stops here.
    ASSERT_GT(cost, 0);
    driver_->press_operation("mtd_Boton_AplicarMantenimiento", nullptr);
    EXPECT_TRUE(field_active("g_pnlMantenimientoSucces"));
    // Read before the success window is closed: the charge and the restored state are saved by the
    // first press, and closing only leads on.
    const auto after = saved();
    EXPECT_EQ(after.prd_bolivares, 80000 - cost);
    EXPECT_FLOAT_EQ(after.prd_VehiculosObtenidos->front().prd_estado_mantenimiento, 1.0f);
    EXPECT_EQ(field_text("g_txtEstadoMantenimiento"), "30%") << "the labels keep their values";
    driver_->press_operation("mtd_Boton_CerrarVentana_MantenimientoSucces", nullptr);
    engine_.run_frame();
    EXPECT_EQ(scene(), "screen_Eventos");
}

// No car is added to the profile and the event is one raced with a lent car, so there is nothing
// to service. The advice stays empty and the offer hidden, yet Next must still lead to the events.
TEST_F(PostRace, LentCarMaintenanceFillsNothing) {
    store(new_profile());
    race_outcome("E-B1_001a1", true, 1, "00:40");
    open("screen_EstadoMantenimiento");
    EXPECT_EQ(field_text("g_txtAvisoEstado"), "");
    EXPECT_FALSE(field_active("g_pnlAplicarMantenimiento"));
    driver_->press_operation("mtd_Boton_Next", nullptr);
    engine_.run_frame();
    EXPECT_EQ(scene(), "screen_Eventos");
}

TEST_F(PostRace, AdvertRewardDoublesRaceEarningsOrPaysTheOffer) {
    struct Caso {
        const char* name;
        bool from_events;
        bool due;
        const char* event;
        int paid;           // added to the money
        const char* shows;  // money text, nullptr: the screen moves on at once
        const char* next;   // after Continue (or at once)
    };
    // Each row starts with 2000 as the last earnings. After a race the reward doubles them, so the
    // screen shows 2000 + 2000 = 4000 while the profile gains only the second 2000. From event
    // selection the 2000 paid is shown alone, and the way on is to the events even for an own-car
    // event.
    const Caso casos[] = {
        {"after a lent-car race", false, true, "E-B1_001a1", 2000, "$ 4,000.00", "screen_Eventos"},
        {"after an own-car race", false, true, "E-D1_002", 2000, "$ 4,000.00", "screen_EstadoMantenimiento"},
        {"from event selection", true, true, "E-D1_002", 2000, "$ 2,000.00", "screen_Eventos"},
        {"advert that did not pay", false, false, "E-B1_001a1", 0, nullptr, "screen_Eventos"},
        {"unpaid, own car", false, false, "E-D1_002", 0, nullptr, "screen_EstadoMantenimiento"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        own_car_race(0.8f, true, 1);
        race_outcome(c.event, true, 1, "00:40");
        // These three statics are the whole input of the reward, and are set before open() because
        // the payment is made as the screen starts.
        CG::g_bol_VerVideoAdsGet1500 = c.from_events;
        LN::g_intUltima_TotalMonedasGanadas = 2000;
        LN::g_intUltima_EntregarRecompensa = c.due;
        open("screen_EstadoFinalVideoPublicidad", 1);
        EXPECT_EQ(saved().prd_bolivares, 80000 + c.paid);
        if (c.shows != nullptr) {
            EXPECT_EQ(scene(), "screen_EstadoFinalVideoPublicidad");
            EXPECT_EQ(field_text("g_txtTotalGanancias"), c.shows);
            EXPECT_EQ(field_text("g_txtBolivares"), money(80000)) << "the money label keeps its value";
            // Paying also uses up the earnings and the due flag, so the same reward is not left
            // waiting for another visit.
            EXPECT_EQ(LN::g_intUltima_TotalMonedasGanadas, 0);
            EXPECT_FALSE(LN::g_intUltima_EntregarRecompensa);
            driver_->press_operation("mtd_SiguientePantalla", nullptr);
        }
        // In the unpaid rows no button was pressed: the screen asked for the next scene by itself,
        // and one frame carries it out.
        engine_.run_frame();
        EXPECT_EQ(scene(), c.next);
        EXPECT_FALSE(CG::g_bol_VerVideoAdsGet1500);
    }
}

}  // namespace
