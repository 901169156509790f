// Robot pace is content: the first events of the season can be won with a stock car, the last
// one only with upgrades.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/tracks/reference_cars.h"
#include "content/tracks/track_session.h"
#include "platform/services.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

using Negocio = cls_LogicaNegocio;

// Empty parts between separators are kept, but a separator at the end adds none: "a,,b" gives
// three parts and "a," gives one. An empty text gives an empty vector.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, sep)) {
        out.push_back(part);
    }
    return out;
}

class RobotPace : public ::testing::Test {
  protected:
    void SetUp() override { Negocio::bind_platform(services_); }
    void TearDown() override { Negocio::unbind_platform(); }

    // The player's place when its car completes the event's laps, against the event's robots.
    int place(const std::string& event_code, const std::string& car_class, const std::string& car,
              const std::string& stage) {
        const auto events = Negocio::mtd_Obtener_Eventos(event_code, Negocio::enum_CmdBusqueda::ID);
        // The code must match an event, since front() on an empty vector is undefined. The
        // reference points into events, which therefore has to live as long as e is used.
        const auto& e = events.front();
        const content::BuiltTrack track = content::build_track(content::load_track(e.prd_cod_circuito));
        content::TrackSession session(track);
        const auto me = content::catalogue_car(car, stage, stage);
        session.add_car(me.params, me.curve, "PosicionCarro_Usr", {}, "frontcollider_CarIdUsr");
        int i = 0;
        for (const std::string& entry : *e.prd_CarrosRobotsImplicados) {
            // An entry reads as car, semicolon, then two stages with a comma between them, such as
            // "SomeCar;uno,dos".
            const auto fields = split(entry, ';');
            const auto stages = split(fields[1], ',');
            const auto robot = content::robot_car(fields[0], stages[0], stages[1], car_class);
            platform::AiSettings ai;
            ai.pace = content::robot_pace(e.prd_ValorCalculoParaDesempenio);
            ai.lane_offset = i % 2 ? 2.5f : -2.5f;
            session.add_car(robot.params, robot.curve, "PosicionCarro_Rbt_" + std::to_string(i), ai,
                            "frontcollider_Bots_" + std::to_string(i + 1));
            ++i;
        }
        const float lap = track.lap_length;
        std::vector<float> covered(session.car_count(), 0.0f);
        std::vector<float> last(session.car_count());
        for (std::size_t k = 0; k < last.size(); ++k) {
            // Progress at the start is the baseline, so the place on the grid does not count as
            // distance covered.
            last[k] = session.car(static_cast<int>(k)).driver->progress();
        }
        // Car 0 is the player, and its distance ends the race. The 300 s cap stops a car that
        // never gets there.
        while (covered[0] < static_cast<float>(e.prd_vueltas) * lap && session.time() < 300.0f) {
            session.step();
            for (std::size_t k = 0; k < last.size(); ++k) {
                float d = session.car(static_cast<int>(k)).driver->progress() - last[k];
                // Progress starts again at each lap, so a jump of over half a lap is taken as
                // crossing the line. On a lap of 2000 m, going from 1990 to 10 gives -1980,
                // corrected to +20, and rolling back over the line gives -20. This holds while a
                // car covers less than half a lap per step.
                d += d < -lap * 0.5f ? lap : (d > lap * 0.5f ? -lap : 0.0f);
                covered[k] += d;
                last[k] = session.car(static_cast<int>(k)).driver->progress();
            }
        }
        EXPECT_LT(session.time(), e.prd_TiempoBarraContador) << event_code << ": within the time limit";
        int p = 1;
        for (std::size_t k = 1; k < covered.size(); ++k) {
            // The place is one more than the number of robots that covered strictly more distance,
            // so a tie goes to the player.
            p += covered[k] > covered[0] ? 1 : 0;
        }
        return p;
    }

  private:
    platform::Services services_;
};

TEST_F(RobotPace, RisesThroughTheSeason) {
    float previous = 0.0f;
    for (double v : {1.0, 2.0, 3.0, 3.5, 4.0, 4.5, 5.0}) {
        const float pace = content::robot_pace(v);
        // Strictly greater: two values with the same pace would fail.
        EXPECT_GT(pace, previous);
        EXPECT_LE(pace, 0.92f) << "never above the player's own driver";
        previous = pace;
    }
}

TEST_F(RobotPace, FirstEventsFallToAStockCar) {
    EXPECT_LE(place("E-D1_002", "D1", "ChevroletCobaltSS-V", "cero"), 3);
    EXPECT_LE(place("E-D1_004", "D1", "ChevroletCobaltSS-V", "cero"), 3);
}

TEST_F(RobotPace, LastEventNeedsUpgrades) {
    // Fourth means that exactly three robots got further than the stock car. The same car at
    // "tres" must beat at least one of them.
    EXPECT_EQ(place("E-A2_014", "A2", "BugattiVeyron-V", "cero"), 4);
    EXPECT_LE(place("E-A2_014", "A2", "BugattiVeyron-V", "tres"), 3);
}

}  // namespace
