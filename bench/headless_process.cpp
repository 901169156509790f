// The executable as a script runs it: `circuito --headless --race EVENT --autoplay`, whole process,
// one event per circuit (seconds of race per second of wall time, start-up and exit included), and
// the time from start to the first headless frame of a race (`--frames 1`) beside the bare cost of
// starting the executable at all (`--help`: loading and binding its shared libraries). In a window
// on SDL's offscreen driver (run on two cores): the time from start to the first drawn race frame,
// and the peak memory of a race, paced to 30 frames a second as a player sees it and unpaced
// (`--fixed-step`, frames as fast as they are drawn).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "content/tracks/reference_cars.h"
#include "platform/backend/headless/headless_backend.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Negocio = cls_LogicaNegocio;

fs::path executable() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "circuito";
}

// A data folder whose profile owns the weakest car of every class, kept as a template: a race wears
// its car, so every run starts from a copy.
struct Profile {
    fs::path folder;
    fs::path saved;
    std::vector<cls_GeneralDataModel::cls_Evento> events;

    Profile() {
        std::random_device rd;
        folder = fs::temp_directory_path() / ("circuito-bench-process-" + std::to_string(rd()));
        fs::create_directories(folder);
        platform::Options run;
        run.headless = true;
        run.data_dir = folder;
        circuito_app::Game game(run, std::make_unique<platform::HeadlessBackend>());
        game.start_up();
        events = Negocio::mtd_Obtener_Eventos("", Negocio::enum_CmdBusqueda::TODOS);
        auto& p = Negocio::g_obj_InfoUsuarioActual;
        p.prd_VehiculosObtenidos.emplace();
        int id = 1;
        for (const std::string& car_class : content::car_classes()) {
            const std::string code = content::weakest_car_of_class(car_class);
            const auto car = Negocio::mtd_ObtenerCarros(code, Negocio::enum_CmdBusqueda::ID).front();
            cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos v;
            v.prd_id = std::to_string(id++);
            v.prd_cod_carro = code;
            v.prd_TipoClaseVehiculo = car.prd_TipoClaseVehiculo;
            v.prd_estado_mantenimiento = 1.0f;
            v.prd_conf_potencia = "cero";
            v.prd_conf_aceleracion = "cero";
            v.prd_cod_color_actual = car.prd_colores.begin()->second;
            v.prd_cod_rin_actual = car.prd_rines.begin()->second;
            v.prd_rines_comprados = std::vector<std::string>{car.prd_rines.begin()->second};
            p.prd_VehiculosObtenidos->push_back(v);
        }
        Negocio::mtd_Actualizar_InfoUsuario();
        saved = folder / "profile.template";
        fs::copy_file(folder / "infodata.ovr", saved, fs::copy_options::overwrite_existing);
    }
    ~Profile() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void restore() const {
        fs::copy_file(saved, folder / "infodata.ovr", fs::copy_options::overwrite_existing);
    }
    // The first lap race of the circuit, else its first event.
    std::string event_on(const std::string& circuit) const {
        std::string first;
        for (const auto& e : events) {
            if (e.prd_cod_circuito != circuit) {
                continue;
            }
            if (first.empty()) {
                first = e.prd_cod;
            }
            if (e.prd_tipo != cls_GeneralDataModel::cls_Evento::enum_TipoEvento::SEGMENTOS) {
                return e.prd_cod;
            }
        }
        return first;
    }
};

const Profile& profile() {
    static const Profile p;
    return p;
}

// Runs the executable with `args`, its standard output into `out`; the wall seconds it took, and
// in `peak_mb` (when given) the child's peak resident memory.
double run(const std::vector<std::string>& args, const fs::path& out, int& status,
           double* peak_mb = nullptr) {
    std::vector<std::string> all{executable().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    status = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    rusage usage{};
    if (status == 0) {
        wait4(pid, &status, 0, &usage);
    }
    if (peak_mb != nullptr) {
        *peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
    return wall;
}

void BM_HeadlessRaceProcess(benchmark::State& state, const std::string& circuit) {
    const Profile& p = profile();
    const std::string event = p.event_on(circuit);
    const fs::path out = p.folder / "line.json";
    double simulated = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        p.restore();
        int status = 0;
        const double seconds =
            run({"--headless", "--race", event, "--autoplay", "--data-dir", p.folder.string()}, out, status);
        state.SetIterationTime(seconds);
        std::ifstream in(out);
        const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (status != 0 || line.empty()) {
            state.SkipWithError(("circuito --race " + event + " failed").c_str());
            return;
        }
        simulated += nlohmann::json::parse(line).at("simulated_seconds").get<double>();
        wall += seconds;
    }
    state.counters["x_real_time"] = simulated / wall;
    state.SetLabel(event + ", goal: x_real_time >= 1000");
}
BENCHMARK_CAPTURE(BM_HeadlessRaceProcess, X001, std::string("X001"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessRaceProcess, X002, std::string("X002"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessRaceProcess, X003, std::string("X003"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessRaceProcess, X004, std::string("X004"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessRaceProcess, X005, std::string("X005"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessRaceProcess, X006, std::string("X006"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessRaceProcess, X007, std::string("X007"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State& state, bool race) {
    const Profile& p = profile();
    const fs::path out = p.folder / "first.json";
    double total = 0.0;
    for (auto _ : state) {
        p.restore();
        int status = 0;
        const std::vector<std::string> args =
            race ? std::vector<std::string>{"--headless", "--race",     "E-B1_001a1",     "--frames",
                                            "1",          "--data-dir", p.folder.string()}
                 : std::vector<std::string>{"--help"};
        const double seconds = run(args, out, status);
        state.SetIterationTime(seconds);
        total += seconds;
        if (status != 0) {
            state.SkipWithError("circuito failed");
            return;
        }
    }
    state.counters["ms"] = total * 1000.0 / static_cast<double>(state.iterations());
    state.SetLabel(race ? "start to first race frame and exit, goal: ms <= 15" : "--help: start-up floor");
}
BENCHMARK_CAPTURE(BM_StartToFirstFrame, race, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, help, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// In a window: the race's first frame drawn and shown, exit included.
void BM_WindowStartToFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Profile& p = profile();
    const fs::path out = p.folder / "window.txt";
    double total = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        p.restore();
        int status = 0;
        const double seconds =
            run({"--race", "E-B1_001a1", "--fixed-step", "--frames", "1", "--data-dir", p.folder.string()},
                out, status, &peak);
        state.SetIterationTime(seconds);
        total += seconds;
        if (status != 0) {
            state.SkipWithError("circuito failed to show a race in a window");
            return;
        }
    }
    state.counters["ms"] = total * 1000.0 / static_cast<double>(state.iterations());
    state.counters["peak_rss_mb"] = peak;
    state.SetLabel("window start to first race frame and exit, goal: ms <= 100");
}
BENCHMARK(BM_WindowStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Peak memory of a windowed race driven by the computer for `frames` frames: arg 1 paced (real
// time, 30 frames a second), arg 0 unpaced.
void BM_WindowedRaceMemory(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bool paced = state.range(0) == 1;
    const Profile& p = profile();
    const fs::path out = p.folder / "window.txt";
    double peak = 0.0;
    for (auto _ : state) {
        p.restore();
        int status = 0;
        std::vector<std::string> args{"--race", "E-B1_001a1", "--autoplay",     "--frames",
                                      "150",    "--data-dir", p.folder.string()};
        if (!paced) {
            args.emplace_back("--fixed-step");
        }
        state.SetIterationTime(run(args, out, status, &peak));
        if (status != 0) {
            state.SkipWithError("circuito failed to race in a window");
            return;
        }
    }
    state.counters["peak_rss_mb"] = peak;
    state.SetLabel(std::string(paced ? "paced" : "unpaced") + ", 150 frames, goal: peak_rss_mb <= 120");
}
BENCHMARK(BM_WindowedRaceMemory)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
