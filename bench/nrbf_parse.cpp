// The read of a deciphered save message into the profile (mtd_DesBinarizarObejeto), for profiles of 1,
// 21, 100 and 400 cars. Goals: at most 60 us for the 17.6 KB message of a finished career (21 cars),
// and a cost that grows linearly with the message: each added kilobyte costs the same. Run pinned to
// one core:
//   taskset -c 3 build/bin/bench_nrbf_parse
#include <algorithm>

#include "perfil_bench.h"

namespace {

using namespace profile_bench;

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
        // Linear in size means each added kilobyte costs the same: the cost between one size and the
        // next, per added KB, is what must stay flat. (The average per KB of a small profile is lower,
        // as a larger share of its bytes are type and member names, which the reader skips.)
        double kb_antes = 0, us_antes = 0, minimo = 0, maximo = 0;
        for (int coches : {1, 21, 100, 400}) {
            const std::string nombre = "BM_Parse/" + std::to_string(coches);
            const double us = o_cero(r, nombre);
            if (us <= 0)
                continue;
            const double kb = r.contadores.at(nombre).at("message_kb");
            std::printf("%3d cars: %6.1f KB parsed in %7.1f us, %5.2f us/KB", coches, kb, us, us / kb);
            if (kb_antes > 0) {
                const double marginal = (us - us_antes) / (kb - kb_antes);
                minimo = minimo == 0 ? marginal : std::min(minimo, marginal);
                maximo = std::max(maximo, marginal);
                std::printf(", %5.2f us per KB added", marginal);
            }
            if (coches == 21)
                std::printf("  goal <= 60 us: %s", us <= 60 ? "met" : "NOT MET");
            std::printf("\n");
            kb_antes = kb;
            us_antes = us;
        }
        if (minimo > 0)
            std::printf("cost per KB added from %.2f to %.2f us (%.2fx): goal linear (within 1.5x): %s\n",
                        minimo, maximo, maximo / minimo, maximo / minimo <= 1.5 ? "met" : "NOT MET");
    });
}
