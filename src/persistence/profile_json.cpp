/*
 * Turns a player's profile into indented JSON and reads such JSON back, strictly. Printing appends
 * to one string, field by field in a fixed order, with null for what is absent. Reading takes two
 * steps: the parser's events build a tree of Nodo, then a Registro checks the keys of each object
 * and the leer_ functions turn its nodes into typed fields. A key's name stands in the printing
 * function, in the Registro list and in the call that reads it, so a new field has to go into all
 * three. A field that does not fit ends in an ErrorJson that gives its path.
 */
#include "persistence/profile_json.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "persistence/save_limits.h"

namespace save_file {

namespace {

using namespace cls_GeneralDataModel;
namespace cs = circuito_settings;

// ------------------------------------------------------------------ printing

void texto(std::string& out, const std::optional<std::string>& s) {
    // Absent and empty stay apart: null against a pair of quotes.
    if (!s) {
        out += "null";
        return;
    }
    out += '"';
    for (const char c : *s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[(c >> 4) & 15];
                    out += hex[c & 15];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Writes one JSON object as its keys arrive. The constructor puts the opening brace; the closing
// one needs a call to fin, since no destructor does it.
class Objeto {
  public:
    Objeto(std::string& out, std::string sangria) : out_(out), sangria_(std::move(sangria)) { out_ += '{'; }
    // Writes the separator and the key, then returns the output so that the caller appends the
    // value right there; each call must be followed by exactly one value. k is not escaped, which
    // suits the fixed field names passed here.
    std::string& clave(const char* k) {
        // The comma is written ahead of each key but the first, so none is left dangling before
        // the brace.
        out_ += primero_ ? "\n" : ",\n";
        primero_ = false;
        out_ += sangria_ + "  \"" + k + "\": ";
        return out_;
    }
    void fin() { out_ += "\n" + sangria_ + "}"; }

  private:
    std::string& out_;
    // Indentation of the closing brace; the keys stand two spaces further in.
    std::string sangria_;
    bool primero_ = true;
};

void lista_textos(std::string& out, const OptTextList& l) {
    if (!l) {
        out += "null";
        return;
    }
    out += '[';
    for (std::size_t i = 0; i < l->size(); ++i) {
        if (i > 0)
            out += ", ";
        // The elements are plain texts, so each is wrapped in an optional for this call and cannot
        // print as null.
        texto(out, (*l)[i]);
    }
    out += ']';
}

// Prints null for an absent list, [] for an empty one, and otherwise one record after another.
// With the profile's empty indentation the records start at column 4, their own keys at 6, and the
// closing bracket at 2, under the list's key.
template <class T, class Escribir>
void lista_registros(std::string& out, const std::optional<std::vector<T>>& l, const std::string& sangria,
                     Escribir escribir) {
    if (!l) {
        out += "null";
        return;
    }
    if (l->empty()) {
        out += "[]";
        return;
    }
    out += '[';
    for (std::size_t i = 0; i < l->size(); ++i) {
        out += i > 0 ? ",\n" : "\n";
        out += sangria + "    ";
        escribir(out, (*l)[i], sangria + "    ");
    }
    out += "\n" + sangria + "  ]";
}

template <class E>
std::string numero(E e) {
    // Going through 64 bits lets one function serve enumerations and the integer widths alike.
    // Enumerations therefore print as numbers, which leer_enum accepts as well as names.
    return std::to_string(static_cast<std::int64_t>(e));
}

// The brace is written as soon as o is built, so out must already stand where the value belongs.
void vehiculo(std::string& out, const cls_Jugador_VehiculosObtenidos& v, const std::string& sangria) {
    Objeto o(out, sangria);
    texto(o.clave("prd_id"), v.prd_id);
    texto(o.clave("prd_cod_carro"), v.prd_cod_carro);
    // numero builds a string of its own and does not touch out, so the key and the value cannot
    // end up in the wrong order.
    o.clave("prd_TipoClaseVehiculo") += numero(v.prd_TipoClaseVehiculo);
    o.clave("prd_estado_mantenimiento") += flotante_round_trip(v.prd_estado_mantenimiento);
    texto(o.clave("prd_conf_potencia"), v.prd_conf_potencia);
    texto(o.clave("prd_conf_aceleracion"), v.prd_conf_aceleracion);
    texto(o.clave("prd_cod_color_actual"), v.prd_cod_color_actual);
    texto(o.clave("prd_cod_rin_actual"), v.prd_cod_rin_actual);
    lista_textos(o.clave("prd_rines_comprados"), v.prd_rines_comprados);
    o.clave("prd_ParticipacionCarreras") += numero(v.prd_ParticipacionCarreras);
    o.fin();
}

void evento(std::string& out, const cls_Jugador_EventosJugados& e, const std::string& sangria) {
    Objeto o(out, sangria);
    texto(o.clave("prd_id"), e.prd_id);
    texto(o.clave("prd_cod_temporada"), e.prd_cod_temporada);
    texto(o.clave("prd_cod_evento"), e.prd_cod_evento);
    o.clave("prd_posicion") += numero(e.prd_posicion);
    texto(o.clave("prd_mejor_vuelta"), e.prd_mejor_vuelta);
    texto(o.clave("prd_mejor_tiempo"), e.prd_mejor_tiempo);
    o.clave("prd_mayor_valor_tiempo_numerico") += numero(e.prd_mayor_valor_tiempo_numerico);
    // Bare words without quotes, as leer_logico takes a JSON boolean and not a text.
    o.clave("prd_EventoSuperado") += e.prd_EventoSuperado ? "true" : "false";
    o.fin();
}

void mejora(std::string& out, const cls_Jugador_UpgradesCustomizes_Comprados& u, const std::string& sangria) {
    Objeto o(out, sangria);
    texto(o.clave("prd_cod_carro"), u.prd_cod_carro);
    texto(o.clave("prd_cod_Tipo_UpgradeCustomize"), u.prd_cod_Tipo_UpgradeCustomize);
    texto(o.clave("prd_cod_Productos_UpgradeCustomize"), u.prd_cod_Productos_UpgradeCustomize);
    texto(o.clave("prd_valor_upgrade"), u.prd_valor_upgrade);
    o.fin();
}

void perfil(std::string& out, const cls_Jugador_InfoUsuario& p) {
    // The profile is the outermost object, so its brace stands at the margin.
    const std::string sangria;
    Objeto o(out, sangria);
    texto(o.clave("prd_id"), p.prd_id);
    texto(o.clave("prd_email"), p.prd_email);
    texto(o.clave("prd_nombre"), p.prd_nombre);
    o.clave("prd_bolivares") += numero(p.prd_bolivares);
    o.clave("prd_experiencia") += numero(p.prd_experiencia);
    lista_textos(o.clave("prd_UltimasExperienciasPagadas"), p.prd_UltimasExperienciasPagadas);
    o.clave("prd_nivel_actual") += numero(p.prd_nivel_actual);
    texto(o.clave("prd_CodCarroSeleccionado"), p.prd_CodCarroSeleccionado);
    lista_textos(o.clave("prd_BodyKit_Comprados"), p.prd_BodyKit_Comprados);
    // The record printers are passed as functions; lista_registros calls each with the deeper
    // indentation.
    lista_registros(o.clave("prd_VehiculosObtenidos"), p.prd_VehiculosObtenidos, sangria, vehiculo);
    lista_registros(o.clave("prd_EventosJugados"), p.prd_EventosJugados, sangria, evento);
    lista_registros(o.clave("prd_UpgCusComprados"), p.prd_UpgCusComprados, sangria, mejora);
    o.clave("prd_SetResolution") += numero(p.prd_SetResolution);
    o.clave("prd_Volumen") += flotante_round_trip(p.prd_Volumen);
    o.clave("prd_TipoControl") += numero(p.prd_TipoControl);
    o.clave("prd_Idioma") += numero(p.prd_Idioma);
    o.clave("prd_Velocimetro") += numero(p.prd_Velocimetro);
    o.clave("prd_Sombras_CarRbt_Activadas") += numero(p.prd_Sombras_CarRbt_Activadas);
    o.clave("prd_CarrerasJugadas") += numero(p.prd_CarrerasJugadas);
    texto(o.clave("prd_CalificoApp"), p.prd_CalificoApp);
    texto(o.clave("prd_UltimaFechaPremioEntregado"), p.prd_UltimaFechaPremioEntregado);
    texto(o.clave("prd_AvisarNuevasCaracteristicas"), p.prd_AvisarNuevasCaracteristicas);
    o.fin();
}

// ------------------------------------------------------------------ reading

// A JSON tree that keeps the text of every number, so that a float is parsed once, straight to float.
struct Nodo {
    enum class Tipo { Nulo, Logico, Numero, Texto, Lista, Objeto };
    // A default node is a JSON null, which is what null() relies on.
    Tipo tipo = Tipo::Nulo;
    bool logico = false;
    std::string texto;  // number text or string value
    // Filled for Lista, as campos is for Objeto; tipo says which of the fields means anything.
    std::vector<Nodo> elementos;
    std::map<std::string, Nodo> campos;
};

// Marked as not returning, so callers need no return after it, as at the end of leer_enum.
[[noreturn]] void falla(const std::string& campo, const std::string& que) {
    throw ErrorJson(campo + ": " + que);
}

// Builds the tree from the parser's events. Nesting is capped (the tree is freed recursively, and a
// profile needs four levels), and a key given twice is refused rather than silently taking the last.
class Constructor {
  public:
    using json = nlohmann::json;
    // The finished tree. It is filled by the first value the parser reports; later ones hang below
    // it.
    Nodo raiz;

    bool null() { return poner(Nodo{}); }
    bool boolean(bool b) {
        Nodo n;
        n.tipo = Nodo::Tipo::Logico;
        n.logico = b;
        return poner(std::move(n));
    }
    // The parser hands integers over as values, so they are turned back into text; leer_entero_en
    // parses that text against the field's own range.
    bool number_integer(json::number_integer_t v) { return numero(std::to_string(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return numero(std::to_string(v)); }
    // The parser's double is ignored and its text kept: going through double first would round
    // twice.
    bool number_float(json::number_float_t, const std::string& s) { return numero(s); }
    bool string(std::string& s) {
        Nodo n;
        n.tipo = Nodo::Tipo::Texto;
        n.texto = std::move(s);
        return poner(std::move(n));
    }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return abrir(Nodo::Tipo::Objeto); }
    bool key(std::string& k) {
        // A key event comes only inside an open object, so the top of the stack is that object.
        // The check belongs here because the value arrives with a later event and would then
        // overwrite the earlier one.
        if (pila_.back()->campos.contains(k))
            falla(ruta() + k, "the key is given twice");
        // Kept for the next value, which poner_en_sitio stores under it.
        clave_ = std::move(k);
        return true;
    }
    bool end_object() { return cerrar(); }
    bool start_array(std::size_t) { return abrir(Nodo::Tipo::Lista); }
    bool end_array() { return cerrar(); }
    // Throws instead of returning false, so a syntax error cannot be missed by a caller that
    // ignores the parser's result.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        throw ErrorJson(std::string("invalid JSON: ") + e.what());
    }

  private:
    // The containers still open, outermost first, as pointers into the tree. They stay valid
    // although elementos can move its nodes when it grows: a list gets a new element only after
    // the one before is closed and off this stack, and the nodes of a map do not move.
    std::vector<Nodo*> pila_;
    // Runs parallel to pila_: the key pending when each container was opened. An entry means
    // something only where the parent is an object.
    std::vector<std::string> claves_;
    std::string clave_;

    // Where the parser is, for a message: "prd_VehiculosObtenidos[2]." and the like.
    std::string ruta() const {
        std::string r;
        // Starts at 1 because the root has no name. Within the third vehicle the stack is root,
        // list, record: the list adds its key, the record adds [2] and a dot.
        for (std::size_t i = 1; i < pila_.size(); ++i) {
            const Nodo& padre = *pila_[i - 1];
            if (padre.tipo == Nodo::Tipo::Objeto)
                r += claves_[i];
            else
                r += "[" + std::to_string(padre.elementos.size() - 1) + "]";
            if (pila_[i]->tipo == Nodo::Tipo::Objeto)
                r += ".";
        }
        return r;
    }

    bool numero(std::string s) {
        Nodo n;
        n.tipo = Nodo::Tipo::Numero;
        n.texto = std::move(s);
        return poner(std::move(n));
    }
    Nodo* poner_en_sitio(Nodo n) {
        // Nothing is open, so this is the outermost value.
        if (pila_.empty()) {
            raiz = std::move(n);
            return &raiz;
        }
        Nodo& padre = *pila_.back();
        if (padre.tipo == Nodo::Tipo::Lista) {
            padre.elementos.push_back(std::move(n));
            return &padre.elementos.back();
        }
        // Returns the address of the node where it now lives, which abrir puts on the stack.
        return &(padre.campos[clave_] = std::move(n));
    }
    bool poner(Nodo n) {
        poner_en_sitio(std::move(n));
        return true;
    }
    bool abrir(Nodo::Tipo t) {
        // Checked before the new container is added, so kMaxJsonDepth levels are allowed and the
        // next one is refused.
        if (pila_.size() >= static_cast<std::size_t>(kMaxJsonDepth))
            throw ErrorJson("JSON nested deeper than " + std::to_string(kMaxJsonDepth) +
                            " levels, the limit for a profile");
        Nodo n;
        n.tipo = t;
        // Pushed together with pila_ and popped together in cerrar, so that ruta can use one index
        // for both.
        claves_.push_back(clave_);
        pila_.push_back(poner_en_sitio(std::move(n)));
        return true;
    }
    bool cerrar() {
        pila_.pop_back();
        clave_ = claves_.back();
        claves_.pop_back();
        return true;
    }
};

// Edits between two short names, to point at the key a typo meant.
std::size_t distancia(const std::string& a, const std::string& b) {
    // One row of the edit distance table, updated in place: after round i, fila[j] is the distance
    // between the first i characters of a and the first j of b. Two swapped letters count as two
    // edits, so prd_emial is 2 away from prd_email.
    std::vector<std::size_t> fila(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) fila[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // The value up and to the left, which the update of the row would otherwise have
        // overwritten.
        std::size_t diagonal = fila[0];
        fila[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t arriba = fila[j];
            fila[j] = std::min({fila[j] + 1, fila[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = arriba;
        }
    }
    return fila[b.size()];
}

// One JSON object read as one record: every key it holds must be one of the record's fields, and
// every field must be there (null only where the field may be absent).
class Registro {
  public:
    // Unknown keys are refused here, before a field is read, so a misspelt key is reported as such
    // and not as the missing field it was meant for.
    Registro(const Nodo& o, std::string prefijo, std::initializer_list<const char*> claves)
        : o_(o), prefijo_(std::move(prefijo)) {
        for (const auto& [clave, valor] : o.campos) {
            bool conocida = false;
            for (const char* c : claves) conocida = conocida || clave == c;
            if (conocida)
                continue;
            std::string pista;
            for (const char* c : claves)
                if (distancia(clave, c) <= 2)
                    pista = std::string(" (did you mean ") + c + "?)";
            falla(prefijo_ + clave, "unknown key" + pista);
        }
    }

    // The full path for messages: a prefix such as "prd_VehiculosObtenidos[2]." and the key.
    std::string nombre(const char* k) const { return prefijo_ + k; }

    // The field's node; nullptr for a JSON null.
    const Nodo* campo(const char* k) const {
        auto it = o_.campos.find(k);
        // A missing key and a null are different things: the first is an error for each field, the
        // second is left to the caller.
        if (it == o_.campos.end())
            falla(nombre(k), "missing key (every field must be given; null where it is absent)");
        return it->second.tipo == Nodo::Tipo::Nulo ? nullptr : &it->second;
    }
    // For fields without an absent state: a null is refused here, so the reference returned is
    // never to a null node. esperado is the wording for the message.
    const Nodo& presente(const char* k, const char* esperado) const {
        const Nodo* n = campo(k);
        if (!n)
            falla(nombre(k), std::string(esperado) + " expected, got null (this field cannot be absent)");
        return *n;
    }

  private:
    // A reference into the tree, which must outlive the Registro.
    const Nodo& o_;
    std::string prefijo_;
};

std::optional<std::string> leer_texto(const Registro& r, const char* k) {
    const Nodo* n = r.campo(k);
    if (!n)
        return std::nullopt;
    // No conversion: a number where a text belongs is refused, not turned into its digits.
    if (n->tipo != Nodo::Tipo::Texto)
        falla(r.nombre(k), "text expected");
    return n->texto;
}

// Reads an integer within [minimo, maximo]. The narrower readers pass the limits of their type, so
// their casts cannot lose anything.
std::int64_t leer_entero_en(const Registro& r, const char* k, std::int64_t minimo, std::int64_t maximo) {
    const Nodo& n = r.presente(k, "an integer");
    const auto fuera = [&] {
        falla(r.nombre(k), "integer from " + std::to_string(minimo) + " to " + std::to_string(maximo) +
                               " expected, got " + n.texto);
    };
    if (n.tipo != Nodo::Tipo::Numero)
        falla(r.nombre(k), "integer expected");
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // spoil a good number.
    errno = 0;
    char* fin = nullptr;
    const long long v = std::strtoll(n.texto.c_str(), &fin, 10);
    // Digits must run to the end of the text: 1.5 stops at the point and 1e3 at the e, so both are
    // refused, even though the second is a whole number. ERANGE catches what does not fit in 64
    // bits.
    if (*fin != '\0' || errno == ERANGE || v < minimo || v > maximo)
        fuera();
    return v;
}

// 2147483648 is refused, not wrapped to a negative number.
std::int32_t leer_entero(const Registro& r, const char* k) {
    return static_cast<std::int32_t>(leer_entero_en(r, k, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
}

std::int16_t leer_corto(const Registro& r, const char* k) {
    return static_cast<std::int16_t>(leer_entero_en(r, k, std::numeric_limits<std::int16_t>::min(),
                                                    std::numeric_limits<std::int16_t>::max()));
}

// A single-precision number: finite, not so large that it overflows nor so small (yet not zero) that
// it vanishes, and within [minimo, maximo].
float leer_flotante(const Registro& r, const char* k, float minimo = -std::numeric_limits<float>::max(),
                    float maximo = std::numeric_limits<float>::max()) {
    const Nodo& n = r.presente(k, "a number");
    if (n.tipo != Nodo::Tipo::Numero)
        falla(r.nombre(k), "number expected");
    char* fin = nullptr;
    const float f = std::strtof(n.texto.c_str(), &fin);
    if (*fin != '\0')
        falla(r.nombre(k), "number expected, got " + n.texto);
    // strtof gives infinity when the value is too large, as with 1e39.
    if (!std::isfinite(f))
        falla(r.nombre(k), "number too large for a single-precision float: " + n.texto);
    // Tells a true zero from one made by rounding: 1e-50 is 0 as a float but not as a double, so
    // it is refused, while 0.0 passes.
    if (f == 0 && std::strtod(n.texto.c_str(), nullptr) != 0)
        falla(r.nombre(k), "number too small for a single-precision float: " + n.texto);
    // Both limits are allowed themselves. With 0 and 1, as for prd_Volumen, 1.0 passes and 1.5 is
    // refused.
    if (f < minimo || f > maximo)
        falla(r.nombre(k), "number from " + flotante_round_trip(minimo) + " to " +
                               flotante_round_trip(maximo) + " expected, got " + n.texto);
    return f;
}

bool leer_logico(const Registro& r, const char* k) {
    const Nodo& n = r.presente(k, "true or false");
    // Neither 0 and 1 nor the quoted words are taken.
    if (n.tipo != Nodo::Tipo::Logico)
        falla(r.nombre(k), "true or false expected");
    return n.logico;
}

// By name or by value; either way one of the enumeration's own values.
template <class E>
E leer_enum(const Registro& r, const char* k, const std::map<std::string, E>& nombres) {
    const Nodo& n = r.presente(k, "an enumeration value");
    // The list of choices for the messages, in the order of the map, that is sorted by name.
    std::string validos;
    for (const auto& [nombre, valor] : nombres)
        validos += (validos.empty() ? "" : ", ") + nombre + " (" +
                   std::to_string(static_cast<std::int64_t>(valor)) + ")";
    if (n.tipo == Nodo::Tipo::Texto) {
        // Names must match exactly, upper and lower case included.
        auto it = nombres.find(n.texto);
        if (it == nombres.end())
            falla(r.nombre(k), "unknown value name \"" + n.texto + "\"; one of " + validos + " expected");
        return it->second;
    }
    // Whatever is not a text goes this way, so a list or a boolean is refused by leer_entero as
    // not being an integer.
    const std::int32_t v = leer_entero(r, k);
    for (const auto& [nombre, valor] : nombres)
        if (static_cast<std::int32_t>(valor) == v)
            return valor;
    falla(r.nombre(k), "value " + std::to_string(v) + " is none of " + validos);
}

// Returns nullptr for a null list, which both callers turn into an absent one. An empty array is a
// node without elements and stays an empty list.
const Nodo* leer_lista(const Registro& r, const char* k) {
    const Nodo* n = r.campo(k);
    if (n && n->tipo != Nodo::Tipo::Lista)
        falla(r.nombre(k), "array expected");
    return n;
}

OptTextList leer_lista_textos(const Registro& r, const char* k) {
    const Nodo* n = leer_lista(r, k);
    if (!n)
        return std::nullopt;
    std::vector<std::string> t;
    t.reserve(n->elementos.size());
    for (std::size_t i = 0; i < n->elementos.size(); ++i) {
        const Nodo& e = n->elementos[i];
        // The list holds plain texts, with no way to mark one as absent, so null is refused here
        // along with the other kinds.
        if (e.tipo != Nodo::Tipo::Texto)
            falla(r.nombre(k) + "[" + std::to_string(i) + "]",
                  "text expected (a null text cannot be stored)");
        t.push_back(e.texto);
    }
    return t;
}

// Reads each element with leer, which gets the node and the prefix for its messages. T has to be
// named by the caller, as it cannot be deduced from the arguments.
template <class T, class Leer>
std::optional<std::vector<T>> leer_lista_registros(const Registro& r, const char* k, Leer leer) {
    const Nodo* n = leer_lista(r, k);
    if (!n)
        return std::nullopt;
    std::vector<T> t;
    t.reserve(n->elementos.size());
    for (std::size_t i = 0; i < n->elementos.size(); ++i) {
        const Nodo& e = n->elementos[i];
        // The same form of path that ruta builds while parsing, so both stages name a place alike.
        const std::string nombre = r.nombre(k) + "[" + std::to_string(i) + "]";
        if (e.tipo != Nodo::Tipo::Objeto)
            falla(nombre, "object expected (a null record cannot be stored)");
        t.push_back(leer(e, nombre + "."));
    }
    return t;
}

// The maps from here on list what leer_enum accepts, by name or by number. A value left out is
// refused in either form, although numero would print it, so a new constant must be added here to
// be read back.
const std::map<std::string, enum_TipoClaseVehiculo> kClases = {
    {"A2", enum_TipoClaseVehiculo::A2}, {"A1", enum_TipoClaseVehiculo::A1},
    {"B2", enum_TipoClaseVehiculo::B2}, {"B1", enum_TipoClaseVehiculo::B1},
    {"C2", enum_TipoClaseVehiculo::C2}, {"C1", enum_TipoClaseVehiculo::C1},
    {"D2", enum_TipoClaseVehiculo::D2}, {"D1", enum_TipoClaseVehiculo::D1}};
const std::map<std::string, enum_Tipo_ParticipacionCarreras> kParticipaciones = {
    {"NO_PARTICIPADO", enum_Tipo_ParticipacionCarreras::NO_PARTICIPADO},
    {"SI_PARTICIPADO_NO_WIN", enum_Tipo_ParticipacionCarreras::SI_PARTICIPADO_NO_WIN},
    {"SI_PARTICIPADO_SI_WIN", enum_Tipo_ParticipacionCarreras::SI_PARTICIPADO_SI_WIN}};
// The leading underscore is part of the name and has to be given in the JSON too.
const std::map<std::string, cs::enum_ResolucionPantalla> kResoluciones = {
    {"_800x480", cs::enum_ResolucionPantalla::_800x480},
    {"_1024x600", cs::enum_ResolucionPantalla::_1024x600},
    {"_1280x720", cs::enum_ResolucionPantalla::_1280x720}};
const std::map<std::string, cs::enum_TipoControl> kControles = {
    {"ACELEROMETRO", cs::enum_TipoControl::ACELEROMETRO},
    {"JOYSTICK", cs::enum_TipoControl::JOYSTICK},
    {"GAMEPAD", cs::enum_TipoControl::GAMEPAD},
    {"FLECHAS", cs::enum_TipoControl::FLECHAS}};
// Names are compared byte by byte, so the Ñ in the JSON must be encoded just as it is in this
// source.
const std::map<std::string, cs::enum_Idioma> kIdiomas = {{"INGLES", cs::enum_Idioma::INGLES},
                                                         {"ESPAÑOL", cs::enum_Idioma::ESPAÑOL}};
const std::map<std::string, cs::enum_TipoVelocidad> kVelocidades = {{"KPH", cs::enum_TipoVelocidad::KPH},
                                                                    {"MPH", cs::enum_TipoVelocidad::MPH}};

// prefijo already ends in a dot, so a fault in the third vehicle is reported under
// prd_VehiculosObtenidos[2]. and the field's key.
cls_Jugador_VehiculosObtenidos leer_vehiculo(const Nodo& c, const std::string& prefijo) {
    const Registro r(c, prefijo,
                     {"prd_id", "prd_cod_carro", "prd_TipoClaseVehiculo", "prd_estado_mantenimiento",
                      "prd_conf_potencia", "prd_conf_aceleracion", "prd_cod_color_actual",
                      "prd_cod_rin_actual", "prd_rines_comprados", "prd_ParticipacionCarreras"});
    cls_Jugador_VehiculosObtenidos v;
    v.prd_id = leer_texto(r, "prd_id");
    v.prd_cod_carro = leer_texto(r, "prd_cod_carro");
    v.prd_TipoClaseVehiculo = leer_enum(r, "prd_TipoClaseVehiculo", kClases);
    // No limits given: any finite single-precision value is accepted.
    v.prd_estado_mantenimiento = leer_flotante(r, "prd_estado_mantenimiento");
    v.prd_conf_potencia = leer_texto(r, "prd_conf_potencia");
    v.prd_conf_aceleracion = leer_texto(r, "prd_conf_aceleracion");
    v.prd_cod_color_actual = leer_texto(r, "prd_cod_color_actual");
    v.prd_cod_rin_actual = leer_texto(r, "prd_cod_rin_actual");
    v.prd_rines_comprados = leer_lista_textos(r, "prd_rines_comprados");
    v.prd_ParticipacionCarreras = leer_enum(r, "prd_ParticipacionCarreras", kParticipaciones);
    return v;
}

// Fields are looked up by key, so their order in the JSON is free; the order of the reads decides
// only which fault is reported first.
cls_Jugador_EventosJugados leer_evento(const Nodo& c, const std::string& prefijo) {
    const Registro r(c, prefijo,
                     {"prd_id", "prd_cod_temporada", "prd_cod_evento", "prd_posicion", "prd_mejor_vuelta",
                      "prd_mejor_tiempo", "prd_mayor_valor_tiempo_numerico", "prd_EventoSuperado"});
    cls_Jugador_EventosJugados e;
    e.prd_id = leer_texto(r, "prd_id");
    e.prd_cod_temporada = leer_texto(r, "prd_cod_temporada");
    e.prd_cod_evento = leer_texto(r, "prd_cod_evento");
    e.prd_posicion = leer_entero(r, "prd_posicion");
    e.prd_mejor_vuelta = leer_texto(r, "prd_mejor_vuelta");
    e.prd_mejor_tiempo = leer_texto(r, "prd_mejor_tiempo");
    e.prd_mayor_valor_tiempo_numerico = leer_entero(r, "prd_mayor_valor_tiempo_numerico");
    e.prd_EventoSuperado = leer_logico(r, "prd_EventoSuperado");
    return e;
}

// All four fields are texts and each may be null, but none may be left out.
cls_Jugador_UpgradesCustomizes_Comprados leer_mejora(const Nodo& c, const std::string& prefijo) {
    const Registro r(c, prefijo,
                     {"prd_cod_carro", "prd_cod_Tipo_UpgradeCustomize", "prd_cod_Productos_UpgradeCustomize",
                      "prd_valor_upgrade"});
    cls_Jugador_UpgradesCustomizes_Comprados u;
    u.prd_cod_carro = leer_texto(r, "prd_cod_carro");
    u.prd_cod_Tipo_UpgradeCustomize = leer_texto(r, "prd_cod_Tipo_UpgradeCustomize");
    u.prd_cod_Productos_UpgradeCustomize = leer_texto(r, "prd_cod_Productos_UpgradeCustomize");
    u.prd_valor_upgrade = leer_texto(r, "prd_valor_upgrade");
    return u;
}

cls_Jugador_InfoUsuario leer_perfil(const Nodo& d) {
    // The empty prefix makes top-level fields appear in messages under their bare names.
    const Registro r(d, "",
                     {"prd_id",
                      "prd_email",
                      "prd_nombre",
                      "prd_bolivares",
                      "prd_experiencia",
                      "prd_UltimasExperienciasPagadas",
                      "prd_nivel_actual",
                      "prd_CodCarroSeleccionado",
                      "prd_BodyKit_Comprados",
                      "prd_VehiculosObtenidos",
                      "prd_EventosJugados",
                      "prd_UpgCusComprados",
                      "prd_SetResolution",
                      "prd_Volumen",
                      "prd_TipoControl",
                      "prd_Idioma",
                      "prd_Velocimetro",
                      "prd_Sombras_CarRbt_Activadas",
                      "prd_CarrerasJugadas",
                      "prd_CalificoApp",
                      "prd_UltimaFechaPremioEntregado",
                      "prd_AvisarNuevasCaracteristicas"});
    cls_Jugador_InfoUsuario p;
    p.prd_id = leer_texto(r, "prd_id");
    p.prd_email = leer_texto(r, "prd_email");
    p.prd_nombre = leer_texto(r, "prd_nombre");
    p.prd_bolivares = leer_entero(r, "prd_bolivares");
    p.prd_experiencia = leer_entero(r, "prd_experiencia");
    p.prd_UltimasExperienciasPagadas = leer_lista_textos(r, "prd_UltimasExperienciasPagadas");
    p.prd_nivel_actual = leer_entero(r, "prd_nivel_actual");
    p.prd_CodCarroSeleccionado = leer_texto(r, "prd_CodCarroSeleccionado");
    p.prd_BodyKit_Comprados = leer_lista_textos(r, "prd_BodyKit_Comprados");
    // The type argument gives the record's type and leer_vehiculo reads one element; the list as a
    // whole may be null.
    p.prd_VehiculosObtenidos =
        leer_lista_registros<cls_Jugador_VehiculosObtenidos>(r, "prd_VehiculosObtenidos", leer_vehiculo);
    p.prd_EventosJugados =
        leer_lista_registros<cls_Jugador_EventosJugados>(r, "prd_EventosJugados", leer_evento);
    p.prd_UpgCusComprados =
        leer_lista_registros<cls_Jugador_UpgradesCustomizes_Comprados>(r, "prd_UpgCusComprados", leer_mejora);
    p.prd_SetResolution = leer_enum(r, "prd_SetResolution", kResoluciones);
    // The settings screen's slider gives 0 to 1; the game hands it to the mixer as it stands.
    p.prd_Volumen = leer_flotante(r, "prd_Volumen", 0.0f, 1.0f);
    p.prd_TipoControl = leer_enum(r, "prd_TipoControl", kControles);
    p.prd_Idioma = leer_enum(r, "prd_Idioma", kIdiomas);
    p.prd_Velocimetro = leer_enum(r, "prd_Velocimetro", kVelocidades);
    // A 16-bit field: 32768 is refused and not wrapped.
    p.prd_Sombras_CarRbt_Activadas = leer_corto(r, "prd_Sombras_CarRbt_Activadas");
    p.prd_CarrerasJugadas = leer_entero(r, "prd_CarrerasJugadas");
    p.prd_CalificoApp = leer_texto(r, "prd_CalificoApp");
    p.prd_UltimaFechaPremioEntregado = leer_texto(r, "prd_UltimaFechaPremioEntregado");
    p.prd_AvisarNuevasCaracteristicas = leer_texto(r, "prd_AvisarNuevasCaracteristicas");
    return p;
}

}  // namespace

// An absent profile becomes the text null, which perfil_desde_json reads back as absent. The text
// ends with a line break in both cases.
std::string perfil_a_json(const std::optional<cls_Jugador_InfoUsuario>& obj_pPerfil) {
    std::string out;
    if (obj_pPerfil)
        perfil(out, *obj_pPerfil);
    else
        out += "null";
    out += '\n';
    return out;
}

// Throws ErrorJson for text that is not JSON and for JSON that does not fit a profile. Nothing is
// returned in part: the first fault ends the reading.
std::optional<cls_Jugador_InfoUsuario> perfil_desde_json(std::string_view str_pJson) {
    Constructor c;
    try {
        // The result is not looked at, because Constructor reports syntax errors by throwing.
        nlohmann::json::sax_parse(str_pJson.begin(), str_pJson.end(), &c);
    } catch (const nlohmann::json::exception& e) {
        throw ErrorJson(std::string("invalid JSON: ") + e.what());
    }
    // The whole document is the word null: no profile, and not an error.
    if (c.raiz.tipo == Nodo::Tipo::Nulo)
        return std::nullopt;
    if (c.raiz.tipo != Nodo::Tipo::Objeto)
        throw ErrorJson("profile: a JSON object expected");
    // The texts are copied out of the tree, so the profile does not depend on c, which ends with
    // this call.
    return leer_perfil(c.raiz);
}

}  // namespace save_file
