#pragma once
// Runs a command line through the shell and collects its exit status, standard output and error.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "persistence/test_profiles.h"

namespace run_process {

struct Resultado {
    int estado = -1;
    std::string salida;
    std::string error;
};

inline std::string citar(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

inline Resultado correr(const std::string& linea) {
    test_profiles::CarpetaTemporal tmp;
    const auto out = tmp / "out";
    const auto err = tmp / "err";
    const int s = std::system((linea + " >" + citar(out.string()) + " 2>" + citar(err.string())).c_str());
    Resultado r;
    r.estado = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + (WIFSIGNALED(s) ? WTERMSIG(s) : 0);
    r.salida = test_profiles::leer_texto(out);
    r.error = test_profiles::leer_texto(err);
    return r;
}

}  // namespace run_process
