// Whole races, headless, from set-up to the result window: what they leave in the game state.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "content/race_scenes/comando_carrera.h"
#include "fixture_carrera.h"

using namespace prueba_carrera;

namespace {

// estado starts at -1, so a result that was not filled in cannot pass for the 0 the test asks for.
struct Resultado {
    int estado = -1;
    nlohmann::json linea;
    std::string errores;
};

}  // namespace

class CarreraCompletaTest : public CarreraTest {
  protected:
    Resultado correr(const std::string& evento, bool autoplay) {
        std::ostringstream out;
        std::ostringstream err;
        content::RaceOptions opciones;
        opciones.event_code = evento;
        opciones.autoplay = autoplay;
        Resultado r;
        r.estado = content::run_race_command(motor_, opciones, out, err);
        r.errores = err.str();
        // The JSON parser throws on an empty text, so a command that printed nothing leaves linea
        // null and the caller can still report errores.
        if (!out.str().empty()) {
            r.linea = nlohmann::json::parse(out.str());
        }
        return r;
    }
};

TEST_F(CarreraCompletaTest, LentCarLapRaceWithAutoplay) {
    const Resultado r = correr("E-B1_001a1", true);
    // ASSERT ends the test on a non-zero status, so the dump below prints only the line of a run
    // that returned 0.
    ASSERT_EQ(r.estado, 0) << r.errores;
    std::cout << r.linea.dump() << "\n";
}
