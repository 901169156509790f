// Where the garage screens put their texts, built from their layout files in the headless game:
// a long sum of money keeps clear of the star beside it, and the market's lock notice and price
// sit in the bottom row between its buttons, below the turntable, instead of over its rim.
#include <gtest/gtest.h>

#include <sstream>

#include "headless_game.h"
#include "platform/ui/rect_transform.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

namespace fs = std::filesystem;
using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

// The base SetUp must run first because it creates game_. The current event is then set before a
// test opens a scene, so the garage screens load with an event already chosen.
class GarageLayout : public test_app::HeadlessGameTest {
  protected:
    GarageLayout() : HeadlessGameTest("circuito-garage-layout-") {}
    void SetUp() override {
        HeadlessGameTest::SetUp();
        game_->start_up();
        cls_ControlGeneral::g_objEventoActual =
            cls_LogicaNegocio::mtd_Obtener_Eventos("E-D1_002", Cmd::ID).at(0);
        cls_ControlGeneral::g_str_CodEventoActual = "E-D1_002";
        cls_ControlGeneral::prd_TipoJuegoSeleccionado =
            cls_ControlGeneral::enum_TipoJuegoSeleccionado::EVENTOS;
    }
    // Loads the scene through the game's script driver and runs three frames before a test
    // measures anything. A failed script ends only this helper, not the test that called it, so
    // the checks after it still run and may fail too.
    void open(const std::string& scene) {
        std::istringstream in("load " + scene + "\nframes 3\n");
        std::ostringstream out;
        ASSERT_TRUE(game_->driver().run_script(in, out).ok) << out.str();
    }
    // A missing object is reported with its path and gives an empty rectangle, so the remaining
    // checks still run.
    platform::UiRect rect(const std::string& path) const {
        const platform::SceneObject* o = game_->engine().scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o == nullptr ? platform::UiRect{} : o->get<platform::RectTransform>()->canvas_rect();
    }
    // One free axis is enough, and touching edges count as apart: with a from 0 to 10 and b
    // starting at 10, 10 <= 10 holds.
    static bool apart(const platform::UiRect& a, const platform::UiRect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
    }
};

TEST_F(GarageLayout, MoneyStartsBesideItsCoinAndEndsBeforeTheStar) {
    for (const char* scene : {"screen_VistaCarro", "screen_ConfigurarCarro", "screen_PersonalizarCarro",
                              "screen_KitCarrroceriaCarro", "screen_MercadoCarro"}) {
        SCOPED_TRACE(scene);
        open(scene);
        const platform::UiRect coin = rect("Canvas/TopBar/CoinIcon");
        const platform::UiRect money = rect("Canvas/TopBar/txt_Money");
        const platform::UiRect star = rect("Canvas/TopBar/StarIcon");
        EXPECT_GE(money.x, coin.x + coin.width);
        // Together with the check above, the gap between coin and sum must lie between 0 and 16
        // pixels.
        EXPECT_LE(money.x - (coin.x + coin.width), 16.0f) << "the sum sits beside its coin";
        EXPECT_LE(money.x + money.width + 4.0f, star.x) << "room before the star";
        // "$ 20,000,000.00" at the bar's 24 pixels, about 15 figures of 14 pixels.
        EXPECT_GE(money.width, 15 * 14.0f);
    }
}

TEST_F(GarageLayout, MarketLockNoticeAndPriceSitInTheBottomRowBetweenItsButtons) {
    open("screen_MercadoCarro");
    const platform::UiRect events = rect("Canvas/btn_Events");
    const platform::UiRect buy = rect("Canvas/btn_Buy");
    const platform::UiRect notice = rect("Canvas/NotYet");
    const platform::UiRect price = rect("Canvas/PricePanel");
    for (const platform::UiRect& r : {notice, price}) {
        // y grows downwards, so a larger y is lower on the screen. The 8 pixels let a panel start
        // slightly above the Buy button's top edge, and the next check keeps its bottom edge
        // within the canvas height of 720.
        EXPECT_GE(r.y, buy.y - 8.0f) << "below the turntable, level with the buttons";
        EXPECT_LE(r.y + r.height, 720.0f);
    }
    EXPECT_TRUE(apart(notice, price));
    EXPECT_TRUE(apart(notice, events));
    EXPECT_TRUE(apart(price, buy));
    // apart() accepts either side, so the left to right order needs its own check.
    EXPECT_LT(notice.x, price.x) << "the notice, then the price beside the Buy button";
}

}  // namespace
