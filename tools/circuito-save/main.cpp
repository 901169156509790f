// circuito-save: inspect, back up and repair the game's save file "infodata.ovr".
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sstream>

#include "persistence/atomic_file.h"
#include "persistence/cls_Persistencia.h"
#include "persistence/profile_json.h"

namespace {

// main turns any exception from a command into kIlegible, so a failed write also exits with 2.
// kUso comes only from the argument checks, before a command has touched a file.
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
           "  circuito-save clean FILE         remove the temporary files crashed saves left beside FILE\n"
           "  circuito-save --help             this text\n"
           "\n"
           "Options:\n"
           "  --pass-phrase TEXT      the phrase the file is enciphered under (default: the game's own)\n"
           "  --max-file-bytes N      refuse a save file larger than N bytes (default 16777216, as the "
           "game)\n"
           "\n"
           "JSON for write: the format dump prints. Keys may come in any order and enumerations by value\n"
           "(2) or by name (\"_1280x720\"), but every field must be given (null where it is absent) and\n"
           "only once; an unknown key (a typo), a number out of its field's range (a float that is not\n"
           "finite, a volume outside 0..1) or a JSON larger than 16 MB or nested deeper than 32 levels is\n"
           "refused with the field's name. write checks that the new file reads back to the same JSON\n"
           "before it replaces FILE, and removes the temporary files a crashed save left beside FILE.\n"
           "A symbolic link FILE stays a link: its target is replaced.\n"
           "\n"
           "Exit status: 0 done, 1 wrong usage, 2 the input could not be read or the output written.\n";
}

// The defaults hold when an option is not given. The command name is the first positional, ahead
// of its files.
struct Argumentos {
    std::vector<std::string> posicionales;
    std::string frase = cls_Persistencia::default_pass_phrase();
    std::uint64_t limite = save_file::kMaxSaveFileBytes;
    bool ayuda = false;
};

// Options may stand before, between or after the positionals, and a repeated one takes its last
// value. An empty result means the error is already printed. An unknown option is kept as a
// positional, so "dump F --x" has three of them and ends as wrong usage in main.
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
        } else if (s == "--max-file-bytes") {
            // A missing value becomes an empty text, which the check below refuses along with an
            // explicit empty one.
            const std::string v = i + 1 < argc ? argv[++i] : "";
            char* fin = nullptr;
            // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE
            // would refuse a good number.
            errno = 0;
            const unsigned long long n = std::strtoull(v.c_str(), &fin, 10);
            // "12k" stops at the k, so fin is not at the end. "-1" needs its own test because
            // strtoull accepts it and wraps it to the largest value.
            if (v.empty() || *fin != '\0' || errno == ERANGE || v[0] == '-') {
                std::cerr << "circuito-save: --max-file-bytes needs a number of bytes\n";
                return std::nullopt;
            }
            a.limite = n;
        } else {
            a.posicionales.push_back(s);
        }
    }
    return a;
}

std::vector<std::uint8_t> leer_archivo(const std::string& ruta, std::uint64_t limite, const char* que) {
    return save_file::leer_archivo_limitado(ruta, limite, que);
}

constexpr const char* kLimiteGuardado = "the save file limit (--max-file-bytes)";

// Only the deciphering is inside the try: its errors get the path put in front, while those of
// reading the file pass through unchanged.
std::vector<std::uint8_t> descifrar(const std::string& ruta, const Argumentos& a) {
    const auto cifrado = leer_archivo(ruta, a.limite, kLimiteGuardado);
    try {
        return cls_Persistencia::cls_ServicioEncriptacion(a.frase).mtd_Desencriptar(cifrado);
    } catch (const std::exception& e) {
        throw std::runtime_error(ruta + ": " + e.what());
    }
}

// Two kinds of absence are kept apart: a map without the key throws, while a key with a null value
// returns an empty optional, which is a valid profile to print.
std::optional<cls_GeneralDataModel::cls_Jugador_InfoUsuario> perfil_del_mensaje(
    const std::vector<std::uint8_t>& mensaje, const std::string& ruta) {
    const auto dic = cls_Persistencia::mtd_DesBinarizarObejeto(mensaje);
    const auto it = dic.find(cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario);
    if (it == dic.end())
        throw std::runtime_error(ruta + ": the stored map has no profile entry");
    return it->second;
}

int dump(const std::string& ruta, const Argumentos& a) {
    // Reads the file here instead of through descifrar, because the raw size must be looked at
    // before any deciphering.
    const auto cifrado = leer_archivo(ruta, a.limite, kLimiteGuardado);
    if (cifrado.empty()) {
        // The game treats an empty save as "no profile yet" and starts from a fresh one.
        std::cerr << "circuito-save: " << ruta << " is empty; the game would start a new profile\n";
        // The notice went to standard error, so redirected output holds only the JSON.
        std::cout << save_file::perfil_a_json(cls_GeneralDataModel::cls_Jugador_InfoUsuario{});
        return kOk;
    }
    std::vector<std::uint8_t> mensaje;
    try {
        mensaje = cls_Persistencia::cls_ServicioEncriptacion(a.frase).mtd_Desencriptar(cifrado);
    } catch (const std::exception& e) {
        throw std::runtime_error(ruta + ": " + e.what());
    }
    std::cout << save_file::perfil_a_json(perfil_del_mensaje(mensaje, ruta));
    return kOk;
}

void limpiar(const std::string& ruta) {
    for (const auto& quitado : save_file::limpiar_temporales(ruta))
        std::cerr << "circuito-save: removed " << quitado.string()
                  << ", left by a save that did not finish\n";
}

// The line where two texts first differ, to say what would not survive.
std::string primera_diferencia(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool hay_a = static_cast<bool>(std::getline(x, la));
        const bool hay_b = static_cast<bool>(std::getline(y, lb));
        if (!hay_a && !hay_b)
            return "";
        // Comparing the lines alone would miss an extra blank line at the end of one text: both
        // strings are empty there, and only one read succeeded.
        if (la != lb || hay_a != hay_b)
            return "line " + std::to_string(n) + ": " + la + " would read back as " + lb;
    }
}

int write(const std::string& json, const std::string& ruta, const Argumentos& a) {
    // The JSON has a fixed limit of its own; --max-file-bytes does not change it.
    const auto texto = leer_archivo(json, save_file::kMaxJsonBytes, "the JSON limit");
    const auto perfil = save_file::perfil_desde_json(std::string(texto.begin(), texto.end()));
    cls_Persistencia::tdic_EstructuraArchivo dic;
    dic[cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario] = perfil;
    const cls_Persistencia::cls_ServicioEncriptacion cifra(a.frase);
    const auto cifrado = cifra.mtd_Encriptar(cls_Persistencia::mtd_BinarizarObejeto(dic));
    // Only a file that reads back to the same profile, printed the same, may replace the old one.
    const std::string esperado = save_file::perfil_a_json(perfil);
    // The trial read works in memory on the very bytes to be saved, so it covers both the
    // serializer and the cipher.
    const std::string leido =
        save_file::perfil_a_json(perfil_del_mensaje(cifra.mtd_Desencriptar(cifrado), ruta));
    // The two tests catch different losses. If the printer dropped digits of a float, both texts
    // would still be equal, and only parsing the text again and comparing the values would show
    // it. In that case the parentheses in the message stay empty.
    if (leido != esperado || save_file::perfil_desde_json(esperado) != perfil)
        throw std::runtime_error(ruta + " was not written: the profile would not read back the same (" +
                                 primera_diferencia(esperado, leido) + ")");
    // Nothing on disk changes before this point, so a refused JSON leaves FILE and its leftovers
    // as they were.
    limpiar(ruta);
    save_file::escribir_archivo_atomico(ruta, cifrado);
    return kOk;
}

int plain(const std::string& ruta, const std::string& salida, const Argumentos& a) {
    // The message is not parsed, so one that dump cannot read can still be extracted. Deciphering
    // finishes before the write starts, so when it fails OUT is left alone.
    save_file::escribir_archivo_atomico(salida, descifrar(ruta, a));
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    const auto a = analizar(argc, argv);
    if (!a)
        return kUso;
    // Help wins over any command given with it, but only once the whole line has parsed: a bad
    // option still ends as wrong usage.
    if (a->ayuda) {
        ayuda(std::cout);
        return kOk;
    }
    const auto& p = a->posicionales;
    try {
        // The count is tested before p[0] is read, so an empty command line is fine. A known
        // command with the wrong number of files matches nothing and reaches the usage message at
        // the end.
        if (p.size() == 2 && p[0] == "dump")
            return dump(p[1], *a);
        if (p.size() == 3 && p[0] == "write")
            return write(p[1], p[2], *a);
        if (p.size() == 3 && p[0] == "plain")
            return plain(p[1], p[2], *a);
        if (p.size() == 2 && p[0] == "clean") {
            limpiar(p[1]);
            return kOk;
        }
    } catch (const std::exception& e) {
        std::cerr << "circuito-save: " << e.what() << "\n";
        return kIlegible;
    }
    std::cerr << "circuito-save: wrong usage (see circuito-save --help)\n";
    return kUso;
}
