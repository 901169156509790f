// The read of a deciphered save message into the profile (mtd_DesBinarizarObejeto), for profiles of 1,
// 21, 100 and 400 cars. Goals: at most 60 us for the 17.6 KB message of a finished career (21 cars),
// and a cost per kilobyte that stays flat as the profile grows. Run pinned to one core:
//   taskset -c 3 build/bin/bench_nrbf_parse
#include <algorithm>

#include "perfil_bench.h"

namespace {

using namespace perfil_bench;

void BM_Parse(benchmark::State& state) {
    const auto mensaje = cls_Persistencia::mtd_BinarizarObejeto(mapa(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto d = cls_Persistencia::mtd_DesBinarizarObejeto(mensaje);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * mensaje.size()));
    state.counters["message_kb"] = static_cast<double>(mensaje.size()) / 1024.0;
    state.counters["us_per_kb"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(mensaje.size()) / 1024.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Parse)->Arg(1)->Arg(21)->Arg(100)->Arg(400);

}  // namespace

int main(int argc, char** argv) {
    return principal(argc, argv, [](const Recolector& r) {
        double minimo = 0, maximo = 0;
        for (int coches : {1, 21, 100, 400}) {
            const std::string nombre = "BM_Parse/" + std::to_string(coches);
            const double us = o_cero(r, nombre);
            if (us <= 0)
                continue;
            const double kb = r.contadores.at(nombre).at("message_kb");
            const double por_kb = us / kb;
            minimo = minimo == 0 ? por_kb : std::min(minimo, por_kb);
            maximo = std::max(maximo, por_kb);
            std::printf("%3d cars: %7.1f KB parsed in %8.1f us, %5.2f us/KB", coches, kb, us, por_kb);
            if (coches == 21)
                std::printf("  goal <= 60 us %s", us <= 60 ? "met" : "NOT MET");
            std::printf("\n");
        }
        if (minimo > 0)
            std::printf("cost per KB from %.2f to %.2f us (%.2fx): goal flat (within 1.5x) %s\n", minimo, maximo,
                        maximo / minimo, maximo / minimo <= 1.5 ? "met" : "NOT MET");
    });
}
