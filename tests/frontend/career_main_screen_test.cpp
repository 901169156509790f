// The main screen: start-up, the notices and prizes in their order, the upload's outcome, the
// rating prompt and the language of its texts.
#include <fstream>

#include "career_fixture.h"
#include "platform/format/culture.h"
#include "platform/ui/text_label.h"

namespace {

using CG = cls_ControlGeneral;

// Nothing is stored beforehand, so the screen starts without a save file and has to create the
// profile that saved() then reads.
TEST_F(CareerScreens, FirstRunShowsOnlyTheNoticeThenTheDailyPrize) {
    open("screen_Principal");
    EXPECT_EQ(field_text("g_lblVersion"), "v. 1.1.F");
    EXPECT_TRUE(field_active("g_panel_AvisarNuevasCaracteristicas"));
    // The prize would be due as well, but it waits until the notice is accepted, so the two panels
    // are not up together.
    EXPECT_FALSE(field_active("g_panel_PremioDiarioApp"));
    EXPECT_FALSE(field_active("g_panel_CalificarApp"));
    // The file says NO while the notice is still up, so the notice counts as given once shown and
    // does not wait for the press.
    EXPECT_EQ(saved().prd_AvisarNuevasCaracteristicas, "NO");
    EXPECT_EQ(saved().prd_bolivares, 80000);
    driver_->press_operation("mtd_Boton_Aceptar_AvisarNuevasCaracteristicas", nullptr);
    EXPECT_FALSE(field_active("g_panel_AvisarNuevasCaracteristicas"));
    EXPECT_TRUE(field_active("g_panel_PremioDiarioApp"));
    EXPECT_FALSE(field_active("g_panel_CalificarApp")) << "no played events yet";
    EXPECT_FALSE(CG::g_bol_MostrarPremioHoy) << "a first prize is offered once a run";
}

// Compares the date of the last prize with the pinned 23-12-2026. Just the same day withholds the
// offer: a later date and the same day a year earlier both allow it.
TEST_F(CareerScreens, DailyPrizeOfferByLastDate) {
    struct Caso {
        const char* last;
        bool offered;
    };
    const Caso casos[] = {
        {"", true}, {"23-12-2026", false}, {"22-12-2026", true}, {"24-12-2026", true}, {"23-12-2025", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.last);
        // The flag is static, and the first case, with its empty date, turns it off. Without this
        // line the cases after it would see no offer.
        CG::g_bol_MostrarPremioHoy = true;
        auto p = new_profile();
        p.prd_UltimaFechaPremioEntregado = c.last;
        store(p);
        open("screen_Principal");
        EXPECT_EQ(field_active("g_panel_PremioDiarioApp"), c.offered);
    }
}

// Separates the two ways an offer ends: a refusal holds for the run, through the flag, and a prize
// taken holds for the day, through the saved date.
TEST_F(CareerScreens, RefusedPrizeStaysAwayForTheRunAndATakenOneUntilTomorrow) {
    auto p = new_profile();
    p.prd_UltimaFechaPremioEntregado = "01-01-2026";
    store(p);
    open("screen_Principal");
    ASSERT_TRUE(field_active("g_panel_PremioDiarioApp"));
    open("screen_Principal");
    EXPECT_TRUE(field_active("g_panel_PremioDiarioApp")) << "offered again until taken or refused";
    driver_->press_operation("mtd_Boton_PremioDiario_NoAhora", nullptr);
    open("screen_Principal");
    EXPECT_FALSE(field_active("g_panel_PremioDiarioApp"));

    CG::g_bol_MostrarPremioHoy = true;  // a new run
    open("screen_Principal");
    driver_->press_operation("mtd_Boton_Premio_01", nullptr);
    // The date is saved as day, month and year, in the form the offer is later compared with.
    EXPECT_EQ(saved().prd_UltimaFechaPremioEntregado, "23-12-2026");
    open("screen_Principal");
    EXPECT_FALSE(field_active("g_panel_PremioDiarioApp"));
    // Only the date moves on and the flag is not set again. The offer returns, so taking a prize
    // had not turned the flag off.
    engine_.services().device().set_today({2026, 12, 24});
    open("screen_Principal");
    EXPECT_TRUE(field_active("g_panel_PremioDiarioApp"));
}

// Takes a prize with each of the three buttons at both ends of every band. All three draw from the
// same range, so the button changes just the option shown afterwards.
TEST_F(CareerScreens, DailyPrizeDrawsFromTheBandOfTheExperience) {
    struct Caso {
        int experience;
        int low, high;
    };
    // The amount within a band is not fixed, so the test checks limits and not a value. With
    // experience -1 both limits are 0: the prize can be taken but adds nothing.
    const Caso casos[] = {{0, 2500, 5000},    {19, 2500, 5000},    {20, 5000, 8000},
                          {31, 5000, 8000},   {32, 8000, 14000},   {45, 8000, 14000},
                          {46, 14000, 18000}, {900, 14000, 18000}, {-1, 0, 0}};
    for (const Caso& c : casos) {
        for (const char* option : {"mtd_Boton_Premio_01", "mtd_Boton_Premio_02", "mtd_Boton_Premio_03"}) {
            SCOPED_TRACE(std::to_string(c.experience) + " " + option);
            // Set for each button as well as for each case, because the empty date makes this a
            // first prize, which is offered once a run.
            CG::g_bol_MostrarPremioHoy = true;
            auto p = new_profile();
            p.prd_experiencia = c.experience;
            p.prd_UltimaFechaPremioEntregado = "";
            store(p);
            open("screen_Principal");
            driver_->press_operation(option, nullptr);
            // The profile starts with 80000, so the rest is what this one press added to the file.
            const int prize = saved().prd_bolivares - 80000;
            EXPECT_GE(prize, c.low);
            EXPECT_LE(prize, c.high);
            EXPECT_FALSE(field_active("g_panel_PremioDiarioApp"));
            EXPECT_TRUE(field_active("g_panel_PremioDiarioGanancia"));
            // Character 18 is the last digit of the operation's name: "mtd_Boton_Premio_02" gives
            // "Option: 2".
            EXPECT_EQ(field_text("g_text_PremioDiarioGanancia_OpcionElegida"),
                      std::string("Option: ") + option[18]);
            EXPECT_EQ(field_text("g_text_PremioDiarioGanancia_MontoGanado"),
                      "You earned: " + engine_.services().culture().format_money(prize));
        }
    }
    // Neighbouring bands share their limit: 5000 is the top at experience 19 and the bottom at 20.
    EXPECT_EQ(cls_Menu_PantallaPrincipal::daily_prize_range(19).high, 5000);
    EXPECT_EQ(cls_Menu_PantallaPrincipal::daily_prize_range(20).low, 5000);
}

// The prompt depends on the id of the event played last, looked up by its code. An unknown code,
// an empty list or an earlier rating keeps it away.
TEST_F(CareerScreens, RatingPromptByTheLastPlayedEvent) {
    struct Caso {
        const char* name;
        const char* last_event;  // nullptr: no played event
        const char* rated;
        bool shown;
    };
    // E-D1_007 is the catalogue's event "007", E-D1_008 its "008".
    const Caso casos[] = {{"id 007", "E-D1_007", "", false},
                          {"id 008", "E-D1_008", "", true},
                          {"unknown code", "E-X9_999", "", false},
                          {"already rated", "E-D1_008", "SI", false},
                          {"nothing played", nullptr, "", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        // Switched on for each case, so that a prompt shown or withheld in one case does not
        // decide the next.
        CG::g_bol_MostrarCalificarApp = true;
        auto p = new_profile();
        p.prd_CalificoApp = c.rated;
        if (c.last_event != nullptr) {
            // An earlier result comes first, so the case also shows that the last record is the
            // one that counts.
            p.prd_EventosJugados->push_back(record("E-D1_002", 1));
            p.prd_EventosJugados->push_back(record(c.last_event, 1));
        }
        store(p);
        open("screen_Principal");
        EXPECT_EQ(field_active("g_panel_CalificarApp"), c.shown);
    }
    // The id is judged as a number from 8 upwards or not at all: "007" is below, while an empty id
    // and "8x" are not numbers and ask for nothing.
    EXPECT_TRUE(cls_Menu_PantallaPrincipal::id_asks_for_rating("008"));
    EXPECT_FALSE(cls_Menu_PantallaPrincipal::id_asks_for_rating("007"));
    EXPECT_FALSE(cls_Menu_PantallaPrincipal::id_asks_for_rating(""));
    EXPECT_FALSE(cls_Menu_PantallaPrincipal::id_asks_for_rating("8x"));
}

// The reward does not depend on the store page: the panel closes, the mark and the money are
// saved, and the address is opened, all within the press.
TEST_F(CareerScreens, AcceptingTheRatingPaysOnThePressAndOpensTheStore) {
    auto p = new_profile();
    p.prd_EventosJugados->push_back(record("E-D1_008", 1));
    store(p);
    open("screen_Principal");
    ASSERT_TRUE(field_active("g_panel_CalificarApp"));
    driver_->press_operation("mtd_Boton_CalificarApp_Aceptar", nullptr);
    EXPECT_FALSE(field_active("g_panel_CalificarApp"));
    EXPECT_EQ(saved().prd_CalificoApp, "SI");
    // 80000 from the new profile plus the 85000 reward makes 165000 in the file.
    EXPECT_EQ(saved().prd_bolivares, 80000 + 85000);
    ASSERT_FALSE(engine_.services().device().opened_urls().empty());
    EXPECT_EQ(engine_.services().device().opened_urls().back(), "market://details?id=com.circuito.game");
}

// Follows a failed upload, a retry that succeeds and a later return to the screen. The sound stays
// off until an upload is accepted, and then takes the profile's volume.
TEST_F(CareerScreens, UploadOutcomeDecidesNoticesAndVolume) {
    auto p = new_profile();
    p.prd_Volumen = 0.6f;
    store(p);
    upload_answer_ = Conexion::NO_HAY;
    // One frame instead of the usual two catches the upload while it is still waiting. With more
    // frames the double would have answered and the connecting panel could be gone.
    open("screen_Principal", 1);
    EXPECT_TRUE(field_active("g_panel_ConectandoServidor"));
    EXPECT_EQ(engine_.services().audio().master_volume(), 0.0f);
    engine_.run_frames(3);
    EXPECT_FALSE(field_active("g_panel_ConectandoServidor"));
    EXPECT_TRUE(field_active("g_panel_ErrorNotConnectServer"));
    EXPECT_EQ(engine_.services().audio().master_volume(), 0.0f);
    EXPECT_EQ(uploads_, 1);

    // Retry from the notice, now accepted.
    upload_answer_ = Conexion::SI_HAY;
    // The retry begins a second upload, which reads the answer set just before. The volume then
    // rises from 0 to the saved 0.6.
    driver_->press_operation("mtd_ConectarseServidor", nullptr);
    engine_.run_frames(3);
    EXPECT_EQ(uploads_, 2);
    // SI_HAY is the answer of the upload itself; the screen changes it to LISTO once it has dealt
    // with it.
    EXPECT_EQ(CG::g_HayConexInternet, Conexion::LISTO);
    EXPECT_FALSE(field_active("g_panel_ConectandoServidor"));
    EXPECT_FALSE(field_active("g_panel_ErrorNotConnectServer"));
    EXPECT_FLOAT_EQ(engine_.services().audio().master_volume(), 0.6f);

    // Back on the screen later in the run: no second upload, no notices.
    open("screen_Eventos");
    open("screen_Principal");
    // Still two: opening the main screen again within the run must not begin a third upload.
    EXPECT_EQ(uploads_, 2);
    EXPECT_FALSE(field_active("g_panel_ConectandoServidor"));
}

TEST_F(CareerScreens, UnreadableSaveFileIsToldOnTheMainScreen) {
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the screen tries to load it.
    std::ofstream(dir_ / "infodata.ovr") << "not a save file at all";
    open("screen_Principal");
    ASSERT_TRUE(field_active("recovery_notice"));
    // The notice must name the path under which the unreadable file was kept, and the next check
    // makes sure that a file is really there.
    EXPECT_NE(field_text("recovery_text").find(CG::unreadable_profile_kept_as), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(CG::unreadable_profile_kept_as));
    driver_->press_operation("dismiss_recovery_notice", nullptr);
    EXPECT_FALSE(field_active("recovery_notice"));
    open("screen_Principal");
    EXPECT_FALSE(field_active("recovery_notice")) << "told once";
}

// Opens a screen, presses one button and compares the scene reached. Settings and About also need
// to know where to return to, so the table lists the parent each press must leave behind, or an
// empty text for none.
TEST_F(CareerScreens, ButtonsLeadWhereTheTableSays) {
    struct Caso {
        const char* from;
        const char* operation;
        const char* to;
        const char* settings_parent;
        const char* about_parent;
    };
    const Caso casos[] = {
        {"screen_Principal", "mtd_Boton_Play", "screen_Eventos", "", ""},
        {"screen_Principal", "mtd_Boton_FreeRace", "screen_FreeRace", "", ""},
        {"screen_Principal", "mtd_Boton_Settings", "screen_Settings", "screen_Principal", ""},
        {"screen_Principal", "mtd_Boton_About", "screen_About", "", "screen_Principal"},
        {"screen_Principal", "open_shop", "screen_Shop", "", ""},
        {"screen_Eventos", "mtd_BotonBack", "screen_Principal", "", ""},
        {"screen_Eventos", "mtd_Boton_FreeRace", "screen_FreeRace", "", ""},
        {"screen_Eventos", "mtd_Boton_Settings", "screen_Settings", "screen_Eventos", ""},
        {"screen_Eventos", "mtd_Boton_About", "screen_About", "", "screen_Eventos"},
        {"screen_Eventos", "open_shop", "screen_Shop", "", ""},
        {"screen_FreeRace", "mtd_BotonBack", "screen_Principal", "", ""},
        {"screen_FreeRace", "mtd_Boton_Eventos", "screen_Eventos", "", ""},
        {"screen_FreeRace", "mtd_Boton_MercadoCarros", "screen_MercadoCarro", "", ""},
        {"screen_Shop", "mtd_BotonBack", "screen_Principal", "", ""},
        {"screen_Shop", "mtd_Boton_Eventos", "screen_Eventos", "", ""},
        {"screen_Shop", "mtd_Boton_About", "screen_About", "", ""},
        {"screen_Shop", "mtd_Boton_MercadoCarros", "screen_MercadoCarro", "", ""},
    };
    store(new_profile());
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.from) + " " + c.operation);
        // Both names are static. Left alone, a parent written by one row would still be there in
        // the next, where an empty one is expected.
        CG::g_str_ScreenSettings_PantallaPadre.clear();
        CG::g_str_ScreenAbout_PantallaPadre.clear();
        open(c.from);
        // Close whatever the main screen offers first.
        for (const char* panel : {"g_panel_PremioDiarioApp"}) {
            // Refusing the prize turns the offer off for the run, so later rows find the panel
            // closed and must not press its button.
            if (std::string(c.from) == "screen_Principal" && field_active(panel)) {
                driver_->press_operation("mtd_Boton_PremioDiario_NoAhora", nullptr);
            }
        }
        driver_->press_operation(c.operation, nullptr);
        // The press only asks for the change of scene; the new one is current after the next
        // frame.
        engine_.run_frame();
        EXPECT_EQ(scene(), c.to);
        EXPECT_EQ(CG::g_str_ScreenSettings_PantallaPadre, c.settings_parent);
        EXPECT_EQ(CG::g_str_ScreenAbout_PantallaPadre, c.about_parent);
    }
}

// The language is part of the profile, so opening the main screen is enough to switch the texts,
// and screens opened later keep it.
TEST_F(CareerScreens, SpanishProfileReadsSpanishTexts) {
    auto p = new_profile();
    p.prd_Idioma = circuito_settings::enum_Idioma::ESPAÑOL;
    store(p);
    open("screen_Principal");
    EXPECT_EQ(engine_.services().strings().language(), "es");
    EXPECT_EQ(driver_->text("Canvas/Menu/btn_Play/Text"), "Jugar");
    EXPECT_EQ(driver_->text("Canvas/Menu/btn_Quit/Text"), "Salir");
    EXPECT_EQ(field_text("g_lblVersion"), "v. 1.1.F") << "the version is no text of a language";
    open("screen_Eventos");
    EXPECT_EQ(driver_->text("Canvas/TopBar/btn_Back/Text"), "Volver");
    // The words are Spanish, but the amount keeps the comma and point of the English caption. The
    // profile has too little experience for the second band, hence 3500.
    EXPECT_EQ(field_text("g_CaptionBtnVerPublicidad"), "Mira un video: $ 3,500.00 monedas");
}

}  // namespace

namespace {

// Makes one save fail by spoiling the data folder, then mends it. The notice must appear on
// failure, go when dismissed and not return after a save that works.
TEST_F(CareerScreens, FailedSaveIsADismissableNoticeOnTheMainScreen) {
    // Must come first: it creates infodata.ovr, the plain file that is later given as the data
    // folder.
    store(new_profile());
    open("screen_Principal");
    EXPECT_FALSE(field_active("save_failure_notice"));
    // The data folder becomes a plain file: no save can go through.
    engine_.services().device().set_persistent_data_path(dir_ / "infodata.ovr");
    // Taking the prize changes the profile and saves it, which here has to fail.
    driver_->press_operation("mtd_Boton_Premio_01", nullptr);
    engine_.run_frame();
    ASSERT_TRUE(field_active("save_failure_notice"));
    // Looks for a part of the sentence, so the rest of the wording can change. On failure the
    // whole text is printed.
    EXPECT_NE(field_text("save_failure_text").find("saves again"), std::string::npos)
        << field_text("save_failure_text");
    driver_->press_operation("dismiss_save_failure_notice", nullptr);
    engine_.run_frame();
    EXPECT_FALSE(field_active("save_failure_notice"));
    // A later good save clears the failure; the notice stays away.
    engine_.services().device().set_persistent_data_path(dir_);
    driver_->press_operation("mtd_Boton_PremioDiarioGanancia_Aceptar", nullptr);
    // Saves once more in the good folder, so the check after the next frame follows a save that
    // can succeed.
    cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
    engine_.run_frame();
    EXPECT_FALSE(field_active("save_failure_notice"));
}

}  // namespace
