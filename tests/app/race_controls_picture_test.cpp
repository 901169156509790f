// The race on the offscreen SDL driver with each control type: the on-screen controls of that
// type show (none for the gamepad), full size on a phone and small and faint on a desktop before
// a finger has touched. With CIRCUITO_GALLERY_DIR set the pictures are kept there as
// controls_<type>.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "app/game.h"
#include "race/fixture_carrera.h"
#include "platform/backend/sdl/png_file.h"
#include "platform/backend/sdl/sdl_backend.h"

using namespace prueba_carrera;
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

    // A frame of the race on the grid, as a picture.
    platform::Picture foto(Control control, bool tocado, const std::string& nombre) {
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
        o.audio = false;
        platform::Options opciones_juego;
        opciones_juego.data_dir = carpeta_;
        juego_ = std::make_unique<circuito_app::Game>(opciones_juego, std::make_unique<platform::sdl::SdlBackend>(o));
        juego_->engine().services().device().set_unique_identifier("device-race");
        juego_->engine().input().set_touch_seen(tocado);
        const char* galeria = std::getenv("CIRCUITO_GALLERY_DIR");
        const fs::path archivo = (galeria != nullptr ? fs::path(galeria) : carpeta_) / ("controls_" + nombre + ".png");
        circuito_app::RaceRun opciones;
        opciones.event_code = "E-B1_001a1";
        opciones.max_frames = 330;  // the controls show from the ninth second, the start is at the fifteenth
        opciones.screenshot = archivo;
        std::ostringstream out, err;
        EXPECT_EQ(juego_->run_race(opciones, out, err), 0) << err.str();
        return platform::sdl::read_png(archivo);
    }

    std::unique_ptr<circuito_app::Game> juego_;
};

}  // namespace

TEST_F(ControlesPantallaTest, EachControlTypeShowsItsOwnControlsAndTheGamepadNone) {
    std::map<std::string, platform::Picture> fotos;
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
        ASSERT_EQ(f.width, 1280) << nombre;
        ASSERT_EQ(f.height, 720) << nombre;
    }
    const auto& gamepad = fotos.at("gamepad");
    // Where the layout puts them: pedals bottom right, the joystick's ring or the arrows bottom left.
    struct Zona {
        const char* nombre;
        int x, y, w, h;
    };
    const Zona pedales{"pedals", 1110, 560, 150, 140};
    const Zona aro{"joystick ring", 60, 470, 220, 220};
    const Zona flechas{"arrows", 20, 560, 320, 140};
    const double visto = 8.0;  // mean difference that says something is drawn there
    for (const char* nombre : {"joystick", "arrows", "tilt"}) {
        EXPECT_GT(diferencia(fotos.at(nombre), gamepad, pedales.x, pedales.y, pedales.w, pedales.h), visto)
            << nombre << ": " << pedales.nombre;
    }
    EXPECT_GT(diferencia(fotos.at("joystick"), gamepad, aro.x, aro.y, aro.w, aro.h), visto) << aro.nombre;
    EXPECT_GT(diferencia(fotos.at("arrows"), gamepad, flechas.x, flechas.y, flechas.w, flechas.h), visto);
    EXPECT_LT(diferencia(fotos.at("tilt"), gamepad, flechas.x, flechas.y, flechas.w, flechas.h), 2.0)
        << "tilt steering has no steering controls on screen";
    // On a desktop before a touch: drawn, but fainter than on a phone.
    const double escritorio = diferencia(fotos.at("desktop"), gamepad, aro.x, aro.y, aro.w, aro.h);
    EXPECT_GT(escritorio, 1.0);
    EXPECT_LT(escritorio, diferencia(fotos.at("joystick"), gamepad, aro.x, aro.y, aro.w, aro.h));
}
