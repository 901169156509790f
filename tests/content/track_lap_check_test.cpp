// The artificial driver takes the player's car round every circuit with the weakest car of each
// class an event there admits (stock, or the lent car fully upgraded) and must finish within the
// tightest time the catalogue gives that car on that circuit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/tracks/reference_cars.h"
#include "content/tracks/track_session.h"
#include "platform/services.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

using content::TrackObjectKind;
using Negocio = cls_LogicaNegocio;

// Gives the text code that weakest_car_of_class is called with. A value with no case of its own
// falls through to "?".
const char* class_name(cls_GeneralDataModel::enum_TipoClaseVehiculo c) {
    switch (c) {
        case cls_GeneralDataModel::enum_TipoClaseVehiculo::D1:
            return "D1";
        case cls_GeneralDataModel::enum_TipoClaseVehiculo::D2:
            return "D2";
        case cls_GeneralDataModel::enum_TipoClaseVehiculo::C1:
            return "C1";
        case cls_GeneralDataModel::enum_TipoClaseVehiculo::C2:
            return "C2";
        case cls_GeneralDataModel::enum_TipoClaseVehiculo::B1:
            return "B1";
        case cls_GeneralDataModel::enum_TipoClaseVehiculo::B2:
            return "B2";
        case cls_GeneralDataModel::enum_TipoClaseVehiculo::A1:
            return "A1";
        case cls_GeneralDataModel::enum_TipoClaseVehiculo::A2:
            return "A2";
    }
    return "?";
}

// The tightest demand the catalogue makes of one car on one circuit.
struct Demand {
    std::string car;
    std::string stage;  // "cero" for the player's own stock car, "tres" for a lent one
    std::string event;
    int laps = 2;
    // Stays negative when the event has segments, and the test reads a negative value as the sign
    // to work from allowances instead.
    float limit = -1.0f;            // lap race: seconds for all laps
    std::vector<float> allowances;  // checkpoint race: seconds per segment
};

class CircuitLaps : public ::testing::TestWithParam<std::string> {
  protected:
    // Event queries need the platform bound first. TearDown runs before the fixture's members are
    // destroyed, so services_ outlives the binding.
    void SetUp() override { Negocio::bind_platform(services_); }
    void TearDown() override { Negocio::unbind_platform(); }

    // Reduces the events held on one circuit to a single demand per car and stage, so that each
    // pairing is driven once however many events share it. The result is empty if no event uses
    // the circuit.
    std::vector<Demand> demands(const std::string& circuit) {
        std::map<std::string, Demand> by_car;
        for (const auto& e : Negocio::mtd_Obtener_Eventos("", Negocio::enum_CmdBusqueda::TODOS)) {
            if (e.prd_cod_circuito != circuit) {
                continue;
            }
            Demand d;
            d.event = e.prd_cod;
            d.laps = e.prd_vueltas;
            // "X_USR" means the player brings a car of the required class, so the weakest stock
            // one stands for them all. Another value is the code of a lent car, which is driven at
            // "tres".
            if (e.prd_CarroUsr != "X_USR") {
                d.car = e.prd_CarroUsr;
                d.stage = "tres";
            } else {
                d.car = content::weakest_car_of_class(class_name(e.prd_TipoClaseVehiculo_req));
                d.stage = "cero";
            }
            if (e.prd_Segmentos) {
                for (const auto& s : *e.prd_Segmentos) {
                    d.allowances.push_back(s.prd_tiempo);
                }
            } else {
                d.limit = e.prd_TiempoBarraContador;
            }
            // The stage is part of the key because the same car can appear both as a stock car and
            // as a lent one, and those two need separate runs.
            const std::string key = d.car + "/" + d.stage;
            auto it = by_car.find(key);
            if (it == by_car.end()) {
                by_car[key] = d;
            } else if (d.limit > 0.0f && d.limit / d.laps < it->second.limit / it->second.laps) {
                it->second = d;
            } else {
                // Allowances merge segment by segment: {30, 40} with {35, 32} becomes {30, 32}.
                // The merged demand can be tighter than either event alone, while the event name
                // stays that of the entry already held.
                for (std::size_t i = 0; i < d.allowances.size() && i < it->second.allowances.size(); ++i) {
                    it->second.allowances[i] = std::min(it->second.allowances[i], d.allowances[i]);
                }
            }
        }
        std::vector<Demand> out;
        for (auto& [key, d] : by_car) {
            out.push_back(d);
        }
        return out;
    }

    platform::Services services_;
};

TEST_P(CircuitLaps, DriverFinishesEveryEventInTimeCrossingTriggersInOrder) {
    const content::BuiltTrack track = content::build_track(content::load_track(GetParam()));
    const auto wanted = demands(GetParam());
    // Without this, a circuit that no event uses would skip the loop and pass with nothing driven.
    ASSERT_FALSE(wanted.empty());
    for (const Demand& d : wanted) {
        SCOPED_TRACE(d.event + " with " + d.car + " at " + d.stage);
        const content::ReferenceCar car = content::catalogue_car(d.car, d.stage, d.stage);
        content::TrackSession session(track);
        session.add_car(car.params, car.curve, "PosicionCarro_Usr", {}, "frontcollider_CarIdUsr");

        int laps = 0;
        int last_trigger = 0;
        bool half_way = false;
        float segment_start = 0.0f;
        std::size_t segment = 0;
        // Index of the first crossing not yet handled. It carries over from step to step, so each
        // crossing is judged once.
        std::size_t seen = 0;
        float allowed = d.limit;
        // A checkpoint race has no overall limit, so one is added up from its segments: allowances
        // of 30 and 40 s over 2 laps give 60 + 80 = 140 s.
        if (allowed < 0.0f) {
            allowed = 0.0f;
            for (float a : d.allowances) {
                allowed += a * static_cast<float>(d.laps);
            }
        }
        // Ends the loop even if the car gets stuck. The extra half lets a merely slow car finish,
        // so that the checks below can report by how much it was late.
        const float give_up = allowed * 1.5f;
        while (laps < d.laps && session.time() < give_up) {
            session.step();
            // One step can add several crossings, or none.
            for (; seen < session.crossings().size(); ++seen) {
                const auto& c = session.crossings()[seen];
                const content::TrackObject& o = track.objects[c.object];
                switch (o.kind) {
                    case TrackObjectKind::position_trigger:
                        // Triggers must come as 1, 2, 3 and so on. A skipped or repeated one ends
                        // the whole test here, including the demands still to be driven.
                        ASSERT_EQ(o.number, last_trigger + 1) << "at " << c.time << " s";
                        last_trigger = o.number;
                        half_way = half_way || o.number == track.half_way_number;
                        break;
                    case TrackObjectKind::finish_line:
                        // The lap counts as the race counts it: after the last trigger, past half-way.
                        if (last_trigger == track.last_number && half_way) {
                            ++laps;
                            // Both marks are cleared for the new lap. If last_trigger kept its
                            // value, trigger 1 of the next lap would fail the order check.
                            last_trigger = 0;
                            half_way = false;
                        }
                        break;
                    case TrackObjectKind::segment_trigger:
                        if (!d.allowances.empty()) {
                            // The segment count runs on over all laps and is wrapped to find the
                            // allowance: with 4 segments, the sixth crossing has segment = 5, so k
                            // = 1 and the name must be "Segmento_2".
                            const std::size_t k = segment % d.allowances.size();
                            ASSERT_EQ(o.name, "Segmento_" + std::to_string(k + 1));
                            EXPECT_LE(c.time - segment_start, d.allowances[k])
                                << "segment " << k + 1 << " of lap " << laps + 1;
                            // The next segment is timed from here. The first one is timed from
                            // zero, so it includes the standing start.
                            segment_start = c.time;
                            ++segment;
                        }
                        break;
                    case TrackObjectKind::fall_zone:
                        ADD_FAILURE() << "fell off the circuit at " << c.time << " s";
                        break;
                    default:
                        break;
                }
            }
        }
        // Falls short when the loop gave up before the last lap was counted.
        EXPECT_EQ(laps, d.laps);
        EXPECT_EQ(session.car(0).falls, 0);
        EXPECT_EQ(session.car(0).resets, 0) << "the driver never had to be put back on the road";
        if (d.limit > 0.0f) {
            EXPECT_LE(session.time(), d.limit);
        } else {
            // Shows that no segment went untimed: 4 allowances over 2 laps need 8 crossings.
            EXPECT_EQ(segment, d.allowances.size() * static_cast<std::size_t>(d.laps));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Circuits, CircuitLaps, ::testing::ValuesIn(content::track_codes()));

// Four cars on one circuit, all driven: same start, same inputs, same poses at the end.
TEST(CircuitSession, SameRaceTwiceEndsInTheSamePoses) {
    platform::Services services;
    Negocio::bind_platform(services);
    const content::BuiltTrack track = content::build_track(content::load_track("X007"));
    // Each call makes a new session with new cars, and the two calls share only the constant
    // track, so a difference in the results must come from the simulation itself.
    auto race = [&] {
        content::TrackSession session(track);
        const char* slots[] = {"PosicionCarro_Usr", "PosicionCarro_Rbt_0", "PosicionCarro_Rbt_1",
                               "PosicionCarro_Rbt_2"};
        const char* stages[] = {"cero", "tres", "dos", "uno"};
        for (int i = 0; i < 4; ++i) {
            const auto car = content::catalogue_car("ChevroletCobaltSS-V", stages[i], "tres");
            platform::AiSettings ai;
            // Even cars keep to one side and odd cars to the other.
            ai.lane_offset = i % 2 ? 2.0f : -2.0f;
            session.add_car(car.params, car.curve, slots[i], ai, "car" + std::to_string(i));
        }
        // A fixed number of steps, not a finish condition, so both runs are compared at the same
        // moment.
        for (int i = 0; i < 1500; ++i) {
            session.step();
        }
        std::vector<float> poses;
        for (std::size_t i = 0; i < session.car_count(); ++i) {
            const platform::Pose p = session.car(static_cast<int>(i)).vehicle->pose();
            // Seven numbers per car, 28 in all, in one flat vector that can be compared directly.
            poses.insert(poses.end(), {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x,
                                       p.rotation.y, p.rotation.z});
        }
        // Guards against two equal results from cars that never left the grid.
        EXPECT_GT(session.crossings().size(), 20u) << "the cars went somewhere";
        return poses;
    };
    // The floats must match exactly; there is no tolerance.
    EXPECT_EQ(race(), race());
    Negocio::unbind_platform();
}

}  // namespace
