// Save and load of the profile as the game makes them after each change, in one frame: the message
// written and enciphered, or deciphered and read. Triple DES alone is measured on the same bytes, since
// the cipher is what the save file cannot do without: the goals are a save within 1.1 times and a load
// within 1.2 times the cipher's own time. Profiles of 1, 21 (a finished career), 100 and 400 cars show
// how the cost grows. Run pinned to one core:
//   taskset -c 3 build/bin/bench_save_load
#include <unistd.h>

#include <filesystem>

#include "perfil_bench.h"

namespace {

using namespace profile_bench;

const cls_Persistencia::cls_ServicioEncriptacion& cifra() {
    static const cls_Persistencia::cls_ServicioEncriptacion c;
    return c;
}

void BM_Cifrado(benchmark::State& state) {
    const auto mensaje = cls_Persistencia::mtd_BinarizarObejeto(mapa(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(cifra().mtd_Encriptar(mensaje));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * mensaje.size()));
}

void BM_Descifrado(benchmark::State& state) {
    const auto cifrado =
        cifra().mtd_Encriptar(cls_Persistencia::mtd_BinarizarObejeto(mapa(static_cast<int>(state.range(0)))));
    for (auto _ : state) benchmark::DoNotOptimize(cifra().mtd_Desencriptar(cifrado));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cifrado.size()));
}

// Serialise and encipher: the save without the disk.
void BM_Guardar(benchmark::State& state) {
    const Dic d = mapa(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto c = cifra().mtd_Encriptar(cls_Persistencia::mtd_BinarizarObejeto(d));
        bytes = c.size();
        benchmark::DoNotOptimize(c);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

// Decipher and read back into the profile: the load without the disk.
void BM_Cargar(benchmark::State& state) {
    const auto c =
        cifra().mtd_Encriptar(cls_Persistencia::mtd_BinarizarObejeto(mapa(static_cast<int>(state.range(0)))));
    for (auto _ : state) {
        auto d = cls_Persistencia::mtd_DesBinarizarObejeto(cifra().mtd_Desencriptar(c));
        benchmark::DoNotOptimize(d);
    }
    state.counters["file_bytes"] = static_cast<double>(c.size());
}

void BM_Serializar(benchmark::State& state) {
    const Dic d = mapa(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto m = cls_Persistencia::mtd_BinarizarObejeto(d);
        bytes = m.size();
        benchmark::DoNotOptimize(m);
    }
    state.counters["message_bytes"] = static_cast<double>(bytes);
}

std::filesystem::path carpeta() {
    std::string plantilla = (std::filesystem::temp_directory_path() / "circuito-bench-XXXXXX").string();
    if (!::mkdtemp(plantilla.data()))
        throw std::runtime_error("mkdtemp failed");
    return plantilla;
}

// The whole save as the game makes it: serialise, encipher, write a temporary file, fsync, rename.
void BM_GuardarArchivo(benchmark::State& state) {
    const auto dir = carpeta();
    const auto p = perfil(21);
    for (auto _ : state) cls_Persistencia(dir).mtd_Actualizar_InfoUsuario(p);
    std::filesystem::remove_all(dir);
}

void BM_CargarArchivo(benchmark::State& state) {
    const auto dir = carpeta();
    cls_Persistencia(dir).mtd_Actualizar_InfoUsuario(perfil(21));
    for (auto _ : state) {
        auto p = cls_Persistencia(dir).mtd_Obtener_InfoUsuario();
        if (!p || p->prd_VehiculosObtenidos->size() != 21)
            state.SkipWithError("profile did not load back");
        benchmark::DoNotOptimize(p);
    }
    std::filesystem::remove_all(dir);
}

void tamanos(benchmark::internal::Benchmark* b) {
    for (int coches : {1, 21, 100, 400}) b->Arg(coches);
}

BENCHMARK(BM_Cifrado)->Apply(tamanos);
BENCHMARK(BM_Descifrado)->Apply(tamanos);
BENCHMARK(BM_Guardar)->Apply(tamanos);
BENCHMARK(BM_Cargar)->Apply(tamanos);
BENCHMARK(BM_Serializar)->Apply(tamanos);
BENCHMARK(BM_GuardarArchivo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CargarArchivo);

}  // namespace

int main(int argc, char** argv) {
    return principal(argc, argv, [](const Recolector& r) {
        for (int coches : {1, 21, 100, 400}) {
            const std::string n = "/" + std::to_string(coches);
            const double cifrado = o_cero(r, "BM_Cifrado" + n), descifrado = o_cero(r, "BM_Descifrado" + n);
            const double guardar = o_cero(r, "BM_Guardar" + n), cargar = o_cero(r, "BM_Cargar" + n);
            if (cifrado <= 0 || descifrado <= 0 || guardar <= 0 || cargar <= 0)
                continue;
            std::printf("%3d cars: save %7.1f us = %.2fx the cipher alone (%6.1f us), goal <= 1.10x: %s\n",
                        coches, guardar, guardar / cifrado, cifrado,
                        guardar / cifrado <= 1.10 ? "met" : "NOT MET");
            std::printf("%3d cars: load %7.1f us = %.2fx the cipher alone (%6.1f us), goal <= 1.20x: %s\n",
                        coches, cargar, cargar / descifrado, descifrado,
                        cargar / descifrado <= 1.20 ? "met" : "NOT MET");
        }
    });
}
