// The race on the offscreen SDL driver with each control type: the on-screen controls of that
// type show (none for the gamepad), full size on a phone and small and faint on a desktop before
// a finger has touched. With CIRCUITO_GALLERY_DIR set the pictures are kept there as
// controls_<type>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "app/game.h"
#include "platform/backend/sdl/png_file.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/ui/joystick_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_button.h"
#include "race/race_fixture.h"

using namespace race_test;
using Control = cls_LogicaNegocio::enum_TipoControl;
namespace fs = std::filesystem;

namespace {

// Mean difference (0..255) of two pictures over a canvas rectangle (1280 x 720 units).
double diferencia(const platform::Picture& a, const platform::Picture& b, int x0, int y0, int w, int h) {
    double suma = 0.0;
    long n = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            for (int k = 0; k < 3; ++k) {
                const std::size_t i = static_cast<std::size_t>((y * a.width + x) * 4 + k);
                suma += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
                ++n;
            }
        }
    }
    return n == 0 ? 0.0 : suma / static_cast<double>(n);
}

class ControlesPantallaTest : public CarreraTest {
  protected:
    void TearDown() override {
        juego_.reset();
        CarreraTest::TearDown();
    }

    struct Foto {
        platform::Picture picture;
        // The active on-screen controls in the pictured frame, by name, on the canvas (the
        // window is as large as the reference canvas, so canvas units are pixels).
        std::map<std::string, platform::UiRect> controles;
    };

    // A frame of the race on the grid, as a picture, with where its controls were.
    Foto foto(Control control, bool tocado, const std::string& nombre) {
        cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
        cls_LogicaNegocio::g_obj_InfoUsuarioActual.prd_TipoControl = control;
        cls_LogicaNegocio::mtd_Actualizar_InfoUsuario();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform::sdl::SdlBackendOptions o;
        o.window.width = 1280;
        o.window.height = 720;
        o.window.hidden = true;
        o.window.vsync = false;
        o.frame_cap = false;
        o.fixed_frame_seconds = 1.0 / 30.0;
        // The gallery's pictures in the full look; the test's own on the quick low setting.
        const char* galeria = std::getenv("CIRCUITO_GALLERY_DIR");
        o.graphics = galeria != nullptr ? platform::GraphicsQuality::high : platform::GraphicsQuality::low;
        o.audio = false;
        platform::Options opciones_juego;
        opciones_juego.data_dir = carpeta_;
        juego_ = std::make_unique<circuito_app::Game>(opciones_juego,
                                                      std::make_unique<platform::sdl::SdlBackend>(o));
        juego_->engine().services().device().set_unique_identifier("device-race");
        juego_->engine().input().set_touch_seen(tocado);
        const fs::path archivo =
            (galeria != nullptr ? fs::path(galeria) : carpeta_) / ("controls_" + nombre + ".png");
        Foto f;
        constexpr int cuadros =
            330;  // the controls show from the ninth second, the start is at the fifteenth
        circuito_app::RaceRun opciones;
        opciones.event_code = "E-B1_001a1";
        opciones.max_frames = cuadros;
        opciones.screenshot = archivo;
        opciones.after_frame = [&f](platform::Engine& motor, int cuadro) {
            if (cuadro != cuadros) {
                return;
            }
            const auto anotar = [&](platform::Component* c) {
                f.controles[c->owner().name()] = c->owner().get<platform::RectTransform>()->canvas_rect();
            };
            for (auto* b : motor.scene().find_components<platform::TouchButton>()) anotar(b);
            for (auto* j : motor.scene().find_components<platform::JoystickWidget>()) anotar(j);
        };
        std::ostringstream out, err;
        EXPECT_EQ(juego_->run_race(opciones, out, err), 0) << err.str();
        f.picture = platform::sdl::read_png(archivo);
        return f;
    }

    std::unique_ptr<circuito_app::Game> juego_;
};

}  // namespace

TEST_F(ControlesPantallaTest, EachControlTypeShowsItsOwnControlsAndTheGamepadNone) {
    std::map<std::string, Foto> fotos;
    const std::pair<const char*, Control> tipos[] = {{"gamepad", Control::GAMEPAD},
                                                     {"joystick", Control::JOYSTICK},
                                                     {"arrows", Control::FLECHAS},
                                                     {"tilt", Control::ACELEROMETRO}};
    for (auto [nombre, control] : tipos) {
        SetUp();
        fotos[nombre] = foto(control, true, nombre);
        TearDown();
    }
    SetUp();
    fotos["desktop"] = foto(Control::JOYSTICK, false, "desktop");
    for (const auto& [nombre, f] : fotos) {
        ASSERT_EQ(f.picture.width, 1280) << nombre;
        ASSERT_EQ(f.picture.height, 720) << nombre;
    }
    using Nombres = std::vector<std::string>;
    const auto nombres = [](const Foto& f) {
        Nombres n;
        for (const auto& [nombre, rect] : f.controles) n.push_back(nombre);
        return n;
    };
    // Which controls each type shows (the arrows, the joystick, or neither; pedals for all touch types).
    const Nombres pedales = {"btn_Acelerador", "btn_Frenado", "btn_FrenoMano", "btn_Turbo"};
    const auto con = [&](Nombres extra) {
        Nombres n = pedales;
        n.insert(n.end(), extra.begin(), extra.end());
        std::sort(n.begin(), n.end());
        return n;
    };
    EXPECT_EQ(nombres(fotos.at("gamepad")), Nombres{});
    EXPECT_EQ(nombres(fotos.at("joystick")), con({"Joystick_Volante"}));
    EXPECT_EQ(nombres(fotos.at("arrows")), con({"btn_Derecha", "btn_Izquierda"}));
    EXPECT_EQ(nombres(fotos.at("tilt")), con({}));

    // And they are drawn: where each one is, the picture differs from the gamepad's, which shows
    // the same grid with no controls.
    const platform::Picture& sin = fotos.at("gamepad").picture;
    const double visto = 8.0;  // mean difference that says something is drawn there
    const auto en = [](const platform::Picture& a, const platform::Picture& b, const platform::UiRect& r) {
        return diferencia(a, b, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                          static_cast<int>(r.height));
    };
    for (const char* tipo : {"joystick", "arrows", "tilt"}) {
        for (const auto& [nombre, rect] : fotos.at(tipo).controles) {
            EXPECT_GT(en(fotos.at(tipo).picture, sin, rect), visto) << tipo << ": " << nombre;
        }
    }
    // On a desktop before a touch: drawn small (inside the phone's place) and fainter.
    const platform::UiRect aro = fotos.at("joystick").controles.at("Joystick_Volante");
    const platform::UiRect pequeno = fotos.at("desktop").controles.at("Joystick_Volante");
    EXPECT_LT(pequeno.width, aro.width);
    EXPECT_GE(pequeno.x, aro.x);
    EXPECT_LE(pequeno.x + pequeno.width, aro.x + aro.width);
    const double escritorio = en(fotos.at("desktop").picture, sin, pequeno);
    EXPECT_GT(escritorio, 1.0);
    EXPECT_LT(escritorio, en(fotos.at("joystick").picture, sin, pequeno));
}
