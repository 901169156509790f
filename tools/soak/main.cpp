// circuito-soak: headless races one after another with random keys (driving, boost, handbrake, pause,
// reset, camera), random frame rates and, in some races, the artificial driver at the player's wheel.
// Each race runs on a Game of its own, as a new run of the game would, in one process, so memory that
// grows from race to race shows. A frame that runs over its wall-time budget ends the process with
// exit status 3 and says which race; a crash says which race before it goes.
//
//   circuito-soak [--races N] [--first K] [--seed S] [--data-dir DIR] [--frame-budget SECONDS]
//                 [--max-game-seconds SECONDS]
//
// Race K+i (i from 0) is career event (K+i) mod 63. One line per race, tab-separated:
//   race  event  circuit  fps  autoplay  status  frames  game_s  wall_s  recoveries  nonfinite  rss_mb
// status: ended | stopped (frame cap before the end) | refused | failed:<why>. Then one line
//   summary  races  failures  rss_first_mb  rss_settled_mb  rss_last_mb  rss_peak_mb
// rss_settled is after the third race (the first ones fill the caches of content and libraries);
// memory that keeps growing shows as rss_last above it.
// Exit status 0 when no race failed and no value went non-finite, 1 otherwise, 2 for a bad command
// line, 3 for a hang.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "content/tracks/reference_cars.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/frame_watchdog.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/engine.h"
#include "platform/input/key.h"
#include "platform/vehicle/vehicle_components.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

using Negocio = cls_LogicaNegocio;

struct Options {
    int races = 63;
    int first = 0;
    std::uint64_t seed = 1;
    std::filesystem::path data_dir;
    double frame_budget = 10.0;
    double max_game_seconds = 900.0;
};

// What a crash handler may print: filled in before each race, written with write(2) only.
char current_race[256] = "before the first race";

void on_crash(int signal) {
    const char head[] = "circuito-soak: crashed in ";
    (void)!write(STDERR_FILENO, head, sizeof head - 1);
    (void)!write(STDERR_FILENO, current_race, std::strlen(current_race));
    (void)!write(STDERR_FILENO, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

double rss_megabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A profile that owns a car of every class and nothing else, each at random power and acceleration stages, so every
// own-car event can be raced.
void own_every_class(std::mt19937_64& random) {
    static const char* const stages[] = {"cero", "uno", "dos", "tres"};
    auto& p = Negocio::g_obj_InfoUsuarioActual;
    p.prd_bolivares = 80000;
    p.prd_VehiculosObtenidos.emplace();
    int id = 1;
    for (const std::string& car_class : content::car_classes()) {
        const std::string code = content::weakest_car_of_class(car_class);
        const auto carro = Negocio::mtd_ObtenerCarros(code, Negocio::enum_CmdBusqueda::ID).front();
        cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos v;
        v.prd_id = std::to_string(id++);
        v.prd_cod_carro = code;
        v.prd_TipoClaseVehiculo = carro.prd_TipoClaseVehiculo;
        v.prd_estado_mantenimiento = 1.0f;
        v.prd_conf_potencia = stages[random() % 4];
        v.prd_conf_aceleracion = stages[random() % 4];
        auto colour = carro.prd_colores.begin();
        std::advance(colour, static_cast<long>(random() % carro.prd_colores.size()));
        v.prd_cod_color_actual = colour->second;
        v.prd_cod_rin_actual = carro.prd_rines.begin()->second;
        v.prd_rines_comprados = std::vector<std::string>{carro.prd_rines.begin()->second};
        p.prd_VehiculosObtenidos->push_back(v);
    }
    Negocio::mtd_Actualizar_InfoUsuario();
}

// Keys held for random stretches and taps of the race keys. A pause is always undone a little
// later, so no race waits for ever on its pause menu.
class RandomKeys {
  public:
    explicit RandomKeys(std::uint64_t seed) : random_(seed) {}

    void after_frame(platform::Input& in) {
        for (platform::Key tap : taps_) {
            in.set_key(tap, false);
        }
        taps_.clear();
        if (unpause_in_ > 0 && --unpause_in_ == 0) {
            tap(in, platform::Key::escape);
        }
        static const platform::Key held[] = {platform::Key::up,    platform::Key::down,       platform::Key::left,
                                             platform::Key::right, platform::Key::w,          platform::Key::s,
                                             platform::Key::a,     platform::Key::d,          platform::Key::space,
                                             platform::Key::left_shift};
        for (platform::Key k : held) {
            if (chance(0.04)) {
                // Throttle is held more often than not, so cars get somewhere.
                const bool throttle = k == platform::Key::up || k == platform::Key::w;
                in.set_key(k, chance(throttle ? 0.7 : 0.3));
            }
        }
        if (chance(0.004)) {
            tap(in, platform::Key::c);
        }
        if (chance(0.002)) {
            tap(in, platform::Key::r);
        }
        if (unpause_in_ == 0 && chance(0.001)) {
            tap(in, platform::Key::escape);
            unpause_in_ = 1 + static_cast<int>(random_() % 90);
        }
    }

  private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p; }
    void tap(platform::Input& in, platform::Key k) {
        in.set_key(k, true);
        taps_.push_back(k);
    }

    std::mt19937_64 random_;
    std::vector<platform::Key> taps_;
    int unpause_in_ = 0;
};

struct RaceOutcome {
    std::string status;
    int frames = 0;
    double game_seconds = 0.0;
    double wall_seconds = 0.0;
    unsigned recoveries = 0;
    bool nonfinite = false;
    std::string nonfinite_where;
};

// Every car's pose and speed, every few frames every object's position.
void check_scene(platform::Engine& engine, int frame, RaceOutcome& r) {
    for (platform::VehicleRoot* car : engine.scene().find_components<platform::VehicleRoot>(true)) {
        const float speed = car->speed();
        if (!finite(car->owner().world_position()) || !std::isfinite(speed) || speed > 250.0f) {
            if (!r.nonfinite) {
                r.nonfinite_where = car->owner().name() + " at frame " + std::to_string(frame);
            }
            r.nonfinite = true;
        }
    }
    if (frame % 30 == 0) {
        engine.scene().for_each_object([&](platform::SceneObject& o) {
            if (!r.nonfinite && !finite(o.world_position())) {
                r.nonfinite = true;
                r.nonfinite_where = o.name() + " at frame " + std::to_string(frame);
            }
        });
    }
}

int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::invalid_argument(a + " needs a value");
            }
            return argv[++i];
        };
        if (a == "--races") {
            o.races = std::stoi(value());
        } else if (a == "--first") {
            o.first = std::stoi(value());
        } else if (a == "--seed") {
            o.seed = std::stoull(value());
        } else if (a == "--data-dir") {
            o.data_dir = value();
        } else if (a == "--frame-budget") {
            o.frame_budget = std::stod(value());
        } else if (a == "--max-game-seconds") {
            o.max_game_seconds = std::stod(value());
        } else {
            throw std::invalid_argument("unknown option " + a);
        }
    }
    if (o.races < 0 || o.first < 0 || !(o.frame_budget > 0.0) || !(o.max_game_seconds > 0.0)) {
        throw std::invalid_argument("counts must not be negative and times must be positive");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        parse(argc, argv, options);
    } catch (const std::exception& e) {
        std::cerr << "circuito-soak: " << e.what() << "\n";
        return 2;
    }
    for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) {
        std::signal(s, on_crash);
    }
    const bool own_folder = options.data_dir.empty();
    if (own_folder) {
        options.data_dir = std::filesystem::temp_directory_path() /
                           ("circuito-soak-" + std::to_string(getpid()) + "-" + std::to_string(options.seed));
    }
    std::filesystem::create_directories(options.data_dir);

    std::mt19937_64 random(options.seed);
    std::vector<cls_GeneralDataModel::cls_Evento> events;
    {
        // The catalogue is reached through a game's bound services.
        platform::Options run;
        run.headless = true;
        run.data_dir = options.data_dir;
        circuito_app::Game game(run, std::make_unique<platform::HeadlessBackend>());
        events = Negocio::mtd_Obtener_Eventos("", Negocio::enum_CmdBusqueda::TODOS);
    }
    if (events.empty()) {
        std::cerr << "circuito-soak: the catalogue has no events\n";
        return 1;
    }
    platform::FrameWatchdog watchdog(options.frame_budget, "before the first race");
    static const int rates[] = {8, 10, 15, 20, 24, 25, 30, 30, 30, 45, 50, 60, 60, 75, 90, 120, 144};

    int failures = 0;
    double rss_first = 0.0;
    double rss_settled = 0.0;
    double rss_peak = 0.0;
    double rss = 0.0;
    for (int i = 0; i < options.races; ++i) {
        const int index = options.first + i;
        const auto& event = events[static_cast<std::size_t>(index) % events.size()];
        const int fps = rates[random() % std::size(rates)];
        const bool jitter = random() % 4 == 0;  // a frame length of its own every frame
        const bool autoplay = random() % 2 == 0;
        const std::uint64_t race_seed = random();
        std::snprintf(current_race, sizeof current_race, "race %d (event %s, %d fps%s%s, seed %llu)", index,
                      event.prd_cod.c_str(), fps, jitter ? " jittered" : "", autoplay ? ", autoplay" : "",
                      static_cast<unsigned long long>(race_seed));
        watchdog.set_what(std::string("soak ") + current_race);

        RaceOutcome r;
        try {
            Negocio::reset_to_start_values();
            cls_ControlGeneral::reset_to_start_values();
            platform::Options run;
            run.headless = true;
            run.data_dir = options.data_dir;
            run.seed = race_seed;
            auto backend = std::make_unique<platform::HeadlessBackend>();
            platform::HeadlessBackend* clock = backend.get();
            clock->set_frame_seconds(1.0 / fps);
            circuito_app::Game game(run, std::move(backend));
            // Fresh cars every race: racing wears them, and a worn car may not race.
            game.start_up();
            own_every_class(random);
            RandomKeys keys(race_seed);
            std::mt19937_64 frame_random(race_seed ^ 0x9e3779b97f4a7c15ull);
            circuito_app::RaceRun race;
            race.event_code = event.prd_cod;
            race.autoplay = autoplay;
            race.max_simulated_seconds = options.max_game_seconds;
            // Pauses stop game time; the frame cap ends a race that paused too often.
            race.max_frames = static_cast<int>(options.max_game_seconds * 2.0 * 144.0);
            race.after_frame = [&](platform::Engine& engine, int frame) {
                watchdog.frame_ends();
                r.frames = frame;
                check_scene(engine, frame, r);
                keys.after_frame(engine.input());
                if (jitter) {
                    clock->set_frame_seconds(1.0 / std::uniform_real_distribution<double>(8.0, 144.0)(frame_random));
                }
                watchdog.frame_begins();
            };
            std::ostringstream out;
            std::ostringstream err;
            watchdog.frame_begins();
            const int status = game.run_race(race, out, err);
            watchdog.frame_ends();
            for (platform::VehicleRoot* car : game.engine().scene().find_components<platform::VehicleRoot>(true)) {
                r.recoveries += car->recoveries();
            }
            std::string why = err.str();
            std::replace(why.begin(), why.end(), '\n', ' ');
            std::replace(why.begin(), why.end(), '\t', ' ');
            if (status == 2) {
                r.status = "refused:" + why;
            } else if (status != 0) {
                r.status = "failed:" + std::to_string(status) + ":" + why;
            } else {
                const auto line = nlohmann::json::parse(out.str());
                r.status = line.value("ended", false) ? "ended" : "stopped";
                r.game_seconds = line.value("simulated_seconds", 0.0);
                r.wall_seconds = line.value("wall_seconds", 0.0);
            }
        } catch (const std::exception& e) {
            watchdog.frame_ends();
            r.status = std::string("failed:exception:") + e.what();
        }
        if (r.nonfinite) {
            r.status = "failed:nonfinite:" + r.nonfinite_where;
        }
        const bool failed = r.status.rfind("failed", 0) == 0;
        failures += failed ? 1 : 0;
        rss = rss_megabytes();
        rss_first = i == 0 ? rss : rss_first;
        rss_settled = i <= 2 ? rss : rss_settled;
        rss_peak = std::max(rss_peak, rss);
        std::printf("race\t%d\t%s\t%s\t%d%s\t%d\t%s\t%d\t%.1f\t%.3f\t%u\t%d\t%.1f\n", index, event.prd_cod.c_str(),
                    event.prd_cod_circuito.c_str(), fps, jitter ? "~" : "", autoplay ? 1 : 0, r.status.c_str(),
                    r.frames, r.game_seconds, r.wall_seconds, r.recoveries, r.nonfinite ? 1 : 0, rss);
        std::fflush(stdout);
    }
    std::printf("summary\t%d\t%d\t%.1f\t%.1f\t%.1f\t%.1f\n", options.races, failures, rss_first, rss_settled, rss,
                rss_peak);
    if (own_folder) {
        std::error_code ignored;
        std::filesystem::remove_all(options.data_dir, ignored);
    }
    return failures == 0 ? 0 : 1;
}
