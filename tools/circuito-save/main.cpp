// circuito-save: inspect, back up and repair the game's save file "infodata.ovr".
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "persistence/archivo_atomico.h"
#include "persistence/cls_Persistencia.h"
#include "persistence/profile_json.h"

namespace {

constexpr int kOk = 0;
constexpr int kUso = 1;
constexpr int kIlegible = 2;

void ayuda(std::ostream& out) {
    out << "circuito-save - inspect, back up and repair a Circuito save file\n"
           "\n"
           "This tool is for players too. Your profile (money, cars, events won, settings) lives in one\n"
           "enciphered file, infodata.ovr, in the game's per-user data folder:\n"
           "  $XDG_DATA_HOME/circuito/infodata.ovr, by default ~/.local/share/circuito/infodata.ovr\n"
           "Close the game before changing the file. To back it up, copy it, or dump it to JSON.\n"
           "\n"
           "Usage:\n"
           "  circuito-save dump FILE          print the profile in FILE as JSON\n"
           "  circuito-save write JSON FILE    build a profile from JSON and save it enciphered to FILE\n"
           "                                   (FILE is replaced only once the new one is complete)\n"
           "  circuito-save plain FILE OUT     decipher FILE to the raw serialized message OUT\n"
           "  circuito-save --help             this text\n"
           "\n"
           "Options:\n"
           "  --pass-phrase TEXT   the phrase the file is enciphered under (default: the game's own)\n"
           "\n"
           "JSON for write: the format dump prints; keys may come in any order, a missing key means\n"
           "null, 0 or false, and enumerations may be given by value (2) or by name (\"_1280x720\").\n"
           "\n"
           "Exit status: 0 done, 1 wrong usage, 2 the input could not be read or the output written.\n";
}

struct Argumentos {
    std::vector<std::string> posicionales;
    std::string frase = cls_Persistencia::mtd_FraseClavePredeterminada();
    bool ayuda = false;
};

std::optional<Argumentos> analizar(int argc, char** argv) {
    Argumentos a;
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        if (s == "--help" || s == "-h") {
            a.ayuda = true;
        } else if (s == "--pass-phrase") {
            if (i + 1 >= argc) {
                std::cerr << "circuito-save: --pass-phrase needs a value\n";
                return std::nullopt;
            }
            a.frase = argv[++i];
        } else {
            a.posicionales.push_back(s);
        }
    }
    return a;
}

std::vector<std::uint8_t> leer_archivo(const std::string& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + ruta);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("cannot read " + ruta);
    return bytes;
}

std::vector<std::uint8_t> descifrar(const std::string& ruta, const std::string& frase) {
    const auto cifrado = leer_archivo(ruta);
    try {
        return cls_Persistencia::cls_ServicioEncriptacion(frase).mtd_Desencriptar(cifrado);
    } catch (const std::exception& e) {
        throw std::runtime_error(ruta + ": " + e.what());
    }
}

int dump(const std::string& ruta, const std::string& frase) {
    const auto cifrado = leer_archivo(ruta);
    if (cifrado.empty()) {
        // The game treats an empty save as "no profile yet" and starts from a fresh one.
        std::cerr << "circuito-save: " << ruta << " is empty; the game would start a new profile\n";
        std::cout << persistencia::perfil_a_json(cls_GeneralDataModel::cls_Jugador_InfoUsuario{});
        return kOk;
    }
    const auto mensaje = descifrar(ruta, frase);
    const auto dic = cls_Persistencia::mtd_DesBinarizarObejeto(mensaje);
    const auto it = dic.find(cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario);
    if (it == dic.end())
        throw std::runtime_error(ruta + ": the stored map has no profile entry");
    std::cout << persistencia::perfil_a_json(it->second);
    return kOk;
}

int write(const std::string& json, const std::string& ruta, const std::string& frase) {
    const auto texto = leer_archivo(json);
    const auto perfil = persistencia::perfil_desde_json(std::string(texto.begin(), texto.end()));
    cls_Persistencia::tdic_EstructuraArchivo dic;
    dic[cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario] = perfil;
    const auto cifrado = cls_Persistencia::cls_ServicioEncriptacion(frase).mtd_Encriptar(
        cls_Persistencia::mtd_BinarizarObejeto(dic));
    persistencia::escribir_archivo_atomico(ruta, cifrado);
    return kOk;
}

int plain(const std::string& ruta, const std::string& salida, const std::string& frase) {
    persistencia::escribir_archivo_atomico(salida, descifrar(ruta, frase));
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    const auto a = analizar(argc, argv);
    if (!a)
        return kUso;
    if (a->ayuda) {
        ayuda(std::cout);
        return kOk;
    }
    const auto& p = a->posicionales;
    try {
        if (p.size() == 2 && p[0] == "dump")
            return dump(p[1], a->frase);
        if (p.size() == 3 && p[0] == "write")
            return write(p[1], p[2], a->frase);
        if (p.size() == 3 && p[0] == "plain")
            return plain(p[1], p[2], a->frase);
    } catch (const std::exception& e) {
        std::cerr << "circuito-save: " << e.what() << "\n";
        return kIlegible;
    }
    std::cerr << "circuito-save: wrong usage (see circuito-save --help)\n";
    return kUso;
}
