// Event selection and free race: which events open, the stars, the progress prizes, the advert
// offer and the cards' pages.
#include "career_fixture.h"
#include "frontend/common/event_cards.h"
#include "frontend/common/screen_common.h"
#include "frontend/event_selection/cls_Menu_SeleccionEvento.h"
#include "rules/catalogue_tables.h"

namespace {

using CG = cls_ControlGeneral;
using cls_GeneralDataModel::cls_Evento;

// Builds an event with just the fields the opening rules are tested on. A before of "-" means that
// no earlier event is required.
cls_Evento event_with(const char* before, int min_position, int experience) {
    cls_Evento e;
    e.prd_cod = "E-T1_100";
    e.prd_CodEventoAnteriorRequerido = before;
    e.prd_PosicionMinimaReqAnterior = min_position;
    e.prd_experiencia_req = experience;
    return e;
}

// Puts each case to both rules with the same event and profile. The career weighs the earlier
// event's records and the experience, while free race follows the experience alone, so a case can
// open in one and stay closed in the other.
TEST_F(CareerScreens, OpeningRulesOfTheCareerAndOfFreeRace) {
    struct Caso {
        const char* name;
        cls_Evento event;
        int experience;
        // Kept in the order they are added to the profile, which matters when several records
        // exist for the same event.
        std::vector<std::pair<int, bool>> before;  // records of E-T1_099: position, passed
        bool career, free_race;
    };
    // In "first fitting record decides" the limit is place 3: the record at 5 is too far back, the
    // one at 2 fits but was not passed, and the search ends there, so the passed first place
    // behind it does not open the event. Free race opens because experience 0 meets the required
    // 0.
    const Caso casos[] = {
        {"first event opens on a new profile", event_with("-", 4, 0), 0, {}, true, true},
        {"no prerequisite, enough experience", event_with("-", 3, 5), 5, {}, true, true},
        {"no prerequisite, too little experience", event_with("-", 3, 5), 4, {}, false, false},
        {"position 4 opens whatever the experience", event_with("-", 4, 9), 0, {}, true, false},
        {"prerequisite passed in time", event_with("E-T1_099", 3, 2), 2, {{3, true}}, true, true},
        {"prerequisite finished too far back", event_with("E-T1_099", 2, 2), 5, {{3, true}}, false, true},
        {"prerequisite not passed", event_with("E-T1_099", 3, 2), 5, {{1, false}}, false, true},
        {"prerequisite passed, too little experience",
         event_with("E-T1_099", 3, 6),
         5,
         {{1, true}},
         false,
         false},
        {"first fitting record decides",
         event_with("E-T1_099", 3, 0),
         0,
         {{5, true}, {2, false}, {1, true}},
         false,
         true},
        {"prerequisite never played", event_with("E-T1_099", 3, 0), 9, {}, false, true},
        {"negative position does not count", event_with("E-T1_099", 3, 0), 9, {{-1, true}}, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        auto p = new_profile();
        p.prd_experiencia = c.experience;
        for (const auto& [position, passed] : c.before) {
            auto r = record("E-T1_099", position);
            // record() marks its result as passed, so the case's own value has to overwrite it.
            r.prd_EventoSuperado = passed;
            p.prd_EventosJugados->push_back(r);
        }
        EXPECT_EQ(screens::career_event_open(c.event, p), c.career);
        EXPECT_EQ(screens::free_race_event_open(c.event, p), c.free_race);
    }
}

// Reads the same two cards under four stored results: the first card shows the stars earned, the
// second shows whether that result unlocked it.
TEST_F(CareerScreens, CardsOfTheSeasonOpenClosedAndStarred) {
    struct Caso {
        int position;  // of the stored record of E-B1_001a1; 0 none
        bool stars[3];
    };
    // First place lights three stars, second two and third one, from the left. Without a record
    // none is lit.
    const Caso casos[] = {{0, {false, false, false}},
                          {1, {true, true, true}},
                          {2, {true, true, false}},
                          {3, {true, false, false}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.position);
        auto p = new_profile();
        p.prd_experiencia = 1;
        // Position 0 means that no record is stored at all, which is not the same as a record with
        // position 0.
        if (c.position != 0) {
            p.prd_EventosJugados->push_back(record("E-B1_001a1", c.position));
        }
        store(p);
        open("screen_Eventos");
        platform::SceneObject* row = find("Canvas/Cards");
        ASSERT_NE(row, nullptr);
        // The row holds a card for each event of the table, including those on pages not shown, so
        // cards can be found by code whatever the page.
        EXPECT_EQ(row->child_count(), catalogue_tables::filas_eventos().size());
        platform::SceneObject* first = row->find_child("E-B1_001a1");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(driver_->text("Canvas/Cards/E-B1_001a1/txt_ClaseEvento"), "CLASS B1");
        EXPECT_EQ(driver_->text("Canvas/Cards/E-B1_001a1/txt_Tiempo"), "2:30");
        EXPECT_EQ(first->find("img_Evento")->get<platform::Image>()->picture,
                  screens::event_of("E-B1_001a1").prd_img_imagen_evento);
        EXPECT_TRUE(engine_.resources().has_picture(screens::event_of("E-B1_001a1").prd_img_imagen_evento));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(first->find("img_Estrella_0" + std::to_string(i + 1))->active_self(), c.stars[i]) << i;
        }
        // The second event needs the first passed in third place or better.
        platform::SceneObject* second = row->find_child("E-D1_002");
        ASSERT_NE(second, nullptr);
        const bool open_second = c.position >= 1 && c.position <= 3;
        // An open card has no lock object at all, so the test is for its absence and not for a
        // hidden one.
        EXPECT_EQ(second->find("img_Lock") == nullptr, open_second);
        if (!open_second) {
            EXPECT_EQ(second->find("img_Evento")->get<platform::Image>()->picture,
                      "Images/Eventos/img_Evento_NoDisponible");
            EXPECT_EQ(driver_->text("Canvas/Cards/E-D1_002/txt_Requisito"),
                      "Finish E-B1_001a1 in place 3 or better");
        }
    }
    // A mixed pattern, so that a call which set or cleared all three would be noticed. Position 5
    // must return false and leave the array as it was.
    bool shown[3] = {true, false, true};
    EXPECT_FALSE(screens::star_pattern(5, shown)) << "other positions keep the template's stars";
    EXPECT_TRUE(shown[0] && !shown[1] && shown[2]);
}

// Presses a card in both lists and checks what is left in the shared state for the next screen:
// the event, its circuit and the kind of game.
TEST_F(CareerScreens, ChoosingACardMakesItsEventCurrent) {
    store(new_profile());
    open("screen_Eventos");
    const std::string code = "E-B1_001a1";
    driver_->press_operation("mtd_SeleccionEvento", &code);
    // The loading panel is up within the press, while the scene changes in the next frame. Looking
    // for the panel after run_frame would be too late.
    EXPECT_TRUE(field_active("g_objLoading"));
    engine_.run_frame();
    EXPECT_EQ(scene(), "screen_VistaCarro");
    EXPECT_EQ(CG::g_str_CodEventoActual, "E-B1_001a1");
    EXPECT_EQ(CG::g_objEventoActual.prd_cod_circuito, "X004");
    EXPECT_EQ(CG::prd_TipoJuegoSeleccionado, CG::enum_TipoJuegoSeleccionado::EVENTOS);

    // A closed card's button does nothing.
    open("screen_Eventos");
    // The profile has no result for E-B1_001a1, which this event requires, so its card is closed
    // here.
    const std::string closed = "E-D1_002";
    driver_->press_operation("mtd_SeleccionEvento_NoDisponible", &closed);
    engine_.run_frame();
    EXPECT_EQ(scene(), "screen_Eventos");

    // Free race: the same event, by experience alone, as a free race.
    open("screen_FreeRace");
    // In free race this label carries another text than the "CLASS B1" of the same event's card in
    // the season.
    EXPECT_EQ(driver_->text("Canvas/Cards/E-B1_001a1/txt_ClaseEvento"), "QXV-FIJO");
    driver_->press_operation("mtd_SeleccionEvento", &code);
    engine_.run_frame();
    EXPECT_EQ(scene(), "screen_VistaCarro");
    EXPECT_EQ(CG::prd_TipoJuegoSeleccionado, CG::enum_TipoJuegoSeleccionado::FREERACE);
}

TEST_F(CareerScreens, PagesShowFourCardsAtATime) {
    store(new_profile());
    open("screen_Eventos");
    platform::SceneObject* row = find("Canvas/Cards");
    // Counts the cards' own active flags, which is how a page shows its four and hides the rest.
    auto active_cards = [row] {
        int n = 0;
        for (std::size_t i = 0; i < row->child_count(); ++i) {
            n += row->child(i).active_self() ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(active_cards(), 4);
    // 63 cards at four a page make 15 full pages and one of three, hence 16.
    EXPECT_EQ(field_text("page_label"), "1/16");
    // Going back from the first page must stay there and not wrap round to the last.
    driver_->press_operation("previous_page", nullptr);
    EXPECT_EQ(field_text("page_label"), "1/16");
    driver_->press_operation("next_page", nullptr);
    EXPECT_EQ(field_text("page_label"), "2/16");
    // Child 4 is the first card of page 2, since page 1 holds children 0 to 3.
    EXPECT_TRUE(row->child(4).active_self());
    EXPECT_FALSE(row->child(0).active_self());
    // Twenty presses from page 2 would reach 22, so the page has to stop at 16, where the 3 cards
    // after the first 60 remain.
    for (int i = 0; i < 20; ++i) {
        driver_->press_operation("next_page", nullptr);
    }
    EXPECT_EQ(field_text("page_label"), "16/16");
    EXPECT_EQ(active_cards(), 63 - 60);
}

// Opening the event screen pays the prize by itself. The test checks the panel, the saved money
// and the list of paid values, then opens the screen again to see that nothing more is paid.
TEST_F(CareerScreens, ProgressPrizesPayOncePerValue) {
    struct Caso {
        int experience;
        int prize;
        bool list_absent;
    };
    // Experience 1 and 26 earn nothing, and 26 follows directly on the paying 25. The last case
    // repeats 25 with the list missing from the profile.
    const Caso casos[] = {{1, 0, false},        {2, 250000, false},   {25, 300000, false},
                          {26, 0, false},       {31, 390000, false},  {38, 700000, false},
                          {45, 1000000, false}, {52, 1500000, false}, {25, 300000, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.experience) + (c.list_absent ? " absent list" : ""));
        auto p = new_profile();
        p.prd_experiencia = c.experience;
        if (c.list_absent) {
            // An absent list and an empty one are different values of the optional. Both must lead
            // to the same payment and to a list holding the one value.
            p.prd_UltimasExperienciasPagadas.reset();
        } else {
            p.prd_UltimasExperienciasPagadas.emplace();
        }
        store(p);
        open("screen_Eventos");
        EXPECT_EQ(field_active("g_pnl_PremioPerseverancia"), c.prize != 0);
        // The money is already in the save file before the panel is closed: 80000 + 250000 =
        // 330000 for experience 2.
        EXPECT_EQ(saved().prd_bolivares, 80000 + c.prize);
        if (c.prize != 0) {
            EXPECT_EQ(field_text("g_txt_ValorPremioPerseverancia"),
                      engine_.services().culture().format_money(c.prize));
            EXPECT_EQ(saved().prd_UltimasExperienciasPagadas,
                      std::make_optional(std::vector<std::string>{std::to_string(c.experience)}));
            EXPECT_EQ(field_text("g_txtBolivares"),
                      engine_.services().culture().format_money(80000 + c.prize));
            driver_->press_operation("mtd_Boton_Cerrar_PremioPerseverancia", nullptr);
            EXPECT_FALSE(field_active("g_pnl_PremioPerseverancia"));
        }
        // open() reads the profile back from the file, so what prevents a second payment must have
        // been saved and not just kept in memory.
        open("screen_Eventos");
        EXPECT_FALSE(field_active("g_pnl_PremioPerseverancia")) << "paid once";
        EXPECT_EQ(saved().prd_bolivares, 80000 + c.prize);
    }
}

TEST_F(CareerScreens, AdvertOfferGrowsWithExperience) {
    struct Caso {
        int experience;
        int coins;
    };
    // Both ends of each band are tried: 0 to 19, 20 to 31, 32 to 45, and from 46 up. A negative
    // experience belongs to none and gives 0.
    const Caso casos[] = {{-1, 0},     {0, 3500},   {19, 3500},  {20, 5000}, {31, 5000},
                          {32, 10000}, {45, 10000}, {46, 15000}, {99, 15000}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.experience);
        EXPECT_EQ(cls_Menu_SeleccionEvento::advert_coins(c.experience), c.coins);
    }
    auto p = new_profile();
    // 20 is the first value of the second band, so the button's caption and the amount handed on
    // must both be 5000.
    p.prd_experiencia = 20;
    store(p);
    open("screen_Eventos");
    EXPECT_EQ(field_text("g_CaptionBtnVerPublicidad"), "Watch a video: $ 5,000.00 coins");
    driver_->press_operation("mtd_VerVideoPublicidad", nullptr);
    engine_.run_frame();
    EXPECT_EQ(scene(), "screen_VerAds");
    // The next screen is empty in these tests, so the flag and the amount were set by the press
    // that led there.
    EXPECT_TRUE(CG::g_bol_VerVideoAdsGet1500);
    EXPECT_EQ(cls_LogicaNegocio::g_intUltima_TotalMonedasGanadas, 5000);
}

}  // namespace
