// Maps a parsed message onto the profile records. Records are recognised by their place in the graph,
// their member count and the kind of each member, never by name: a file from another build of the
// game may carry other type or library names. The walk follows the fixed shape of the profile, so a
// reference cycle in a hostile file cannot make it loop; what it copies out is bounded by a budget
// on the message's size, since a shared text or record may be referenced any number of times.
#include <string>

#include "persistence/nrbf_message.h"
#include "persistence/nrbf_profile.h"
#include "persistence/save_limits.h"

namespace nrbf_profile {

namespace {

using namespace cls_GeneralDataModel;
using nrbf::NrbfError;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::Value;

// Every mismatch with the profile's shape ends here; only the budget in gastar throws its own
// NrbfError. Callers depend on it not returning, as they use the tested pointer on the next line.
[[noreturn]] void falla(const std::string& que) {
    throw NrbfError("save message does not hold a profile: " + que);
}

// Accepts every integer width for an enumeration's value; enumeracion is its only user, as
// ordinary numbers must match one exact type.
bool es_entero(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
            return true;
        default:
            return false;
    }
}

// Where in the profile a value sits, spelled out only when something is wrong with it.
struct Camino {
    // Points at the parent step, usually a temporary or local further up the call chain. A Camino
    // therefore serves only while its parent lives: pass it down a call, never store or return it.
    const Camino* padre = nullptr;
    const char* nombre = nullptr;  // a field, or a part such as " size" when `parte`
    std::int64_t indice = -1;      // a list element when >= 0
    bool parte = false;

    // Builds the path from the root outwards by recursion. Vehicle 2's id comes out as
    // prd_VehiculosObtenidos[2].prd_id, and a list's size as prd_VehiculosObtenidos size, because
    // a part is joined without a dot.
    std::string texto() const {
        std::string s = padre ? padre->texto() : std::string();
        if (indice >= 0)
            return s + "[" + std::to_string(indice) + "]";
        // An empty prefix means the parent is the unnamed root, so a top-level field gets no
        // leading dot.
        if (parte || s.empty())
            return s + nombre;
        return s + "." + nombre;
    }
    // Lets a Camino be passed wherever a callable description is expected, as in registro and
    // enumeracion, next to the lambdas that mapa uses.
    std::string operator()() const { return texto(); }
    Camino campo(const char* n) const { return {this, n}; }
    // The name stays null, which is fine only for an index of 0 or more, since texto then returns
    // before it reads nombre.
    Camino elemento(std::int64_t i) const { return {this, nullptr, i}; }
    Camino parte_de(const char* n) const { return {this, n, -1, true}; }
};

// Walks the message from the root map to the profile, filling each record where it will finally
// live. Texts, lists and the profile itself are charged to one running budget through gastar, so
// an instance serves one walk of one message. A failed check throws, and the partly filled map is
// discarded as the stack unwinds.
class Interprete {
  public:
    // The budget grows with the message, and the fixed allowance is added so that a very small
    // message still has room for the records it describes.
    Interprete(const nrbf::Message& m, std::size_t tamano_mensaje)
        : m_(m),
          limite_(tamano_mensaje * save_file::kMaxExpansionFactor +
                  save_file::kExpansionAllowanceBytes) {}

    // Chooses the root's only array member and reads its slots as pairs. No array means an empty
    // map; a pair with a null value gives the key with nullopt.
    cls_Persistencia::tdic_EstructuraArchivo mapa() {
        const Object* raiz = m_.find(m_.root_id);
        if (!raiz)
            falla("the root object id " + std::to_string(m_.root_id) + " is not in the message");
        if (raiz->kind != Object::Kind::Class)
            falla("the root object is not a map");
        // The entries are the map's one array member; a map that never held an entry stores none.
        const Object* pares = nullptr;
        const auto miembros = m_.members(*raiz);
        for (std::size_t i = 0; i < miembros.size(); ++i) {
            const Value& v = miembros[i];
            if (v.kind == Value::Kind::Primitive || v.kind == Value::Kind::Null)
                continue;
            // The description is handed over as a callable, so no string is built here for a
            // member that is in order.
            const Object* o = m_.deref(v, [i] { return "map member " + std::to_string(i); });
            if (o->kind == Object::Kind::Array) {
                if (pares)
                    falla("the root map has more than one array member");
                pares = o;
            } else if (o->kind != Object::Kind::Class) {
                falla("the root object is not a map (member " + std::to_string(i) + " is a string)");
            }
        }
        cls_Persistencia::tdic_EstructuraArchivo dic;
        if (!pares)
            return dic;
        for (const auto& [indice, valor] : m_.array_slots(*pares)) {
            const auto que = [i = indice] { return "map entry " + std::to_string(i); };
            const Object* par = m_.deref(valor, que);
            // The count is tested before members 0 and 1 are taken from the span.
            if (par->kind != Object::Kind::Class || par->count != 2)
                falla(que() + " is not a key and value pair");
            const auto par_miembros = m_.members(*par);
            const std::int32_t clave = enumeracion(par_miembros[0], [&] { return que() + " key"; });
            // Only the profile's key is known; an entry under another key is no business of this build.
            if (clave !=
                static_cast<std::int32_t>(cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario))
                continue;
            const auto k = static_cast<cls_Persistencia::enum_Cmd_DataModel>(clave);
            // Must come before dic[k] below, which creates the entry and would make every key look
            // like a duplicate.
            if (dic.contains(k))
                falla("the map holds the key " + std::to_string(clave) + " twice");
            const Object* valor_par = m_.deref(par_miembros[1], [&] { return que() + " value"; });
            // Creates the entry first, holding nullopt, and fills it in place. A null value leaves
            // it so, and the profile is never moved from a temporary.
            std::optional<cls_Jugador_InfoUsuario>& perfil = dic[k];
            if (valor_par)
                leer_perfil(perfil.emplace(), *valor_par);
        }
        return dic;
    }

  private:
    // Borrowed from leer, which keeps the message alive for the whole walk.
    const nrbf::Message& m_;
    std::size_t limite_;
    // Grows only, across the whole walk, so repeated references to one shared text add up.
    std::size_t gasto_ = 0;

    // Call this before making the copy it pays for, so that the walk stops ahead of the
    // allocation. A text of 1000 bytes referenced 50 times is charged 50 times. Landing exactly on
    // the limit still passes.
    void gastar(std::size_t bytes) {
        gasto_ += bytes;
        if (gasto_ > limite_)
            throw NrbfError("save message expands beyond " + std::to_string(limite_) + " bytes (" +
                            std::to_string(save_file::kMaxExpansionFactor) +
                            " times its size): its shared texts or records are referenced too often");
    }

    // Returns the members only once their number is right, which makes the fixed indices in the
    // readers valid. A vehicle with 9 members fails as "has 9 members, 10 expected". The span
    // refers to the message's own storage.
    template <class Q>
    std::span<const Value> registro(const Object* o, std::size_t miembros, const Q& que) const {
        if (!o)
            falla(que() + " is null");
        if (o->kind != Object::Kind::Class)
            falla(que() + " is not a record");
        if (o->count != miembros)
            falla(que() + " has " + std::to_string(o->count) + " members, " + std::to_string(miembros) +
                  " expected");
        return m_.members(*o);
    }

    // Tests the kind before the type, as the type has meaning only for a primitive. The text in
    // como finishes the error, as in "prd_bolivares is not a 32-bit integer".
    static const Value& primitivo(const Value& v, PrimitiveType tipo, const Camino& que, const char* como) {
        if (v.kind != Value::Kind::Primitive)
            falla(que.texto() + " is not a plain value");
        if (v.type != tipo)
            falla(que.texto() + " is not " + como);
        return v;
    }

    static std::int32_t entero(const Value& v, const Camino& que) {
        return static_cast<std::int32_t>(primitivo(v, PrimitiveType::Int32, que, "a 32-bit integer").payload);
    }
    static std::int16_t corto(const Value& v, const Camino& que) {
        return static_cast<std::int16_t>(primitivo(v, PrimitiveType::Int16, que, "a 16-bit integer").payload);
    }
    // Goes through real() instead of casting payload, which would convert the stored number as an
    // integer.
    static float flotante(const Value& v, const Camino& que) {
        return static_cast<float>(
            primitivo(v, PrimitiveType::Single, que, "a single-precision number").real());
    }
    static bool logico(const Value& v, const Camino& que) {
        return primitivo(v, PrimitiveType::Boolean, que, "a boolean").payload != 0;
    }

    // An enumeration arrives as an in-place record with one integer member, boxed, or as a bare integer.
    template <class Q>
    std::int32_t enumeracion(const Value& v, const Q& que) const {
        // A bare integer is finished here; in-place and boxed records share the path through
        // deref.
        if (v.kind == Value::Kind::Primitive) {
            if (!es_entero(v.type))
                falla(que() + " is not an enumeration value");
            return static_cast<std::int32_t>(v.payload);
        }
        const Object* o = m_.deref(v, que);
        // A count of exactly one has to be known before element 0 of the members is read.
        if (!o || o->kind != Object::Kind::Class || o->count != 1)
            falla(que() + " is not an enumeration value");
        const Value& valor = m_.members(*o)[0];
        if (valor.kind != Value::Kind::Primitive || !es_entero(valor.type))
            falla(que() + " is not an enumeration value");
        return static_cast<std::int32_t>(valor.payload);
    }

    // A text of the message, nullopt for null; what copying it will cost is counted here.
    std::optional<std::string_view> vista(const Value& v, const Camino& que) {
        const Object* o = m_.deref(v, que);
        if (!o)
            return std::nullopt;
        if (o->kind != Object::Kind::String)
            falla(que.texto() + " is not a text");
        const std::string_view t = m_.text(o->text);
        // The string object is counted as well as its characters, so even empty texts use up
        // budget. A list element pays for that object twice, here and in lista, so the estimate
        // errs on the high side.
        gastar(sizeof(std::string) + t.size());
        return t;
    }

    // Into its field: the text is built where it stays, not moved there from a temporary.
    void texto(std::optional<std::string>& destino, const Value& v, const Camino& que) {
        if (const auto t = vista(v, que))
            destino.emplace(*t);
        else
            destino.reset();
    }

    // A List<T>: backing array, element count, change counter. Only the first count slots are elements,
    // each read straight into its place in the list.
    template <class T, class Leer>
    void lista(std::optional<std::vector<T>>& destino, const Value& v, const Camino& que,
               Leer leer_elemento) {
        // Null resets the field to nullopt; anything else must be the three-member list record,
        // whose change counter is required but not read.
        const Object* o = m_.deref(v, que);
        if (!o) {
            destino.reset();
            return;
        }
        const auto l = registro(o, 3, que);
        const std::int32_t n = entero(l[1], que.parte_de(" size"));
        const Object* items = m_.deref(l[0], que.parte_de(" items"));
        // Charged before the size is looked at, so empty lists cost something too.
        gastar(sizeof(std::vector<T>));
        // Done before the size test so that a list of size zero ends as an empty vector and not as
        // nullopt.
        std::vector<T>& r = destino.emplace();
        if (n == 0)
            return;
        // Rejects a negative size or one beyond the array's declared length before it is converted
        // to an unsigned count below.
        if (n < 0 || !items || items->kind != Object::Kind::Array || n > items->length)
            falla(que.texto() + " has a size of " + std::to_string(n) + " that its array does not hold");
        const auto slots = m_.array_slots(*items);
        // Reserves for the slots really present, not for the size the file claims: a size of
        // 1000000 with three filled slots reserves three places, and the gap is reported
        // afterwards.
        r.reserve(std::min<std::size_t>(static_cast<std::size_t>(n), slots.size()));
        std::int64_t esperado = 0;
        for (const auto& [indice, valor] : slots) {
            // Leaves at the first spare slot, which relies on ascending indices: with size 3 in an
            // array of 4, slot 3 ends the loop.
            if (indice >= n)
                break;
            // Slots 0 and 2 with size 3 fail here, since 2 arrives while 1 is expected, and the
            // message names element 1.
            if (indice != esperado)
                falla(que.elemento(esperado).texto() + " is null");
            gastar(sizeof(T));
            leer_elemento(r.emplace_back(), valor, que.elemento(indice));
            ++esperado;
        }
        // The same test for nulls at the tail: only slots 0 and 1 with size 3 leave esperado at 2.
        if (esperado != n)
            falla(que.elemento(esperado).texto() + " is null");
    }

    // Each view is assigned into the string lista has already placed in the vector. A null element
    // is refused, since a plain string cannot express it.
    void lista_textos(std::optional<std::vector<std::string>>& destino, const Value& v, const Camino& que) {
        lista(destino, v, que, [this](std::string& e, const Value& valor, const Camino& q) {
            const auto t = vista(valor, q);
            if (!t)
                falla(q.texto() + " is null");
            e.assign(*t);
        });
    }

    // Each reader fills a record already in its place (a fresh one: fields it leaves are defaults).
    void leer_perfil(cls_Jugador_InfoUsuario& p, const Object& o) {
        // The unnamed start of every path. It has to be a local, because the Camino objects made
        // from it below keep its address.
        const Camino raiz{nullptr, ""};
        // The span is indexed by stored position, so the 22 and the indices 0 to 21 have to change
        // together with the record.
        const auto m = registro(&o, 22, [] { return std::string("the profile"); });
        // The profile pays for itself here because no list does it, unlike the vehicles, events
        // and upgrades.
        gastar(sizeof(cls_Jugador_InfoUsuario));
        texto(p.prd_id, m[0], raiz.campo("prd_id"));
        texto(p.prd_email, m[1], raiz.campo("prd_email"));
        texto(p.prd_nombre, m[2], raiz.campo("prd_nombre"));
        p.prd_bolivares = entero(m[3], raiz.campo("prd_bolivares"));
        p.prd_experiencia = entero(m[4], raiz.campo("prd_experiencia"));
        lista_textos(p.prd_UltimasExperienciasPagadas, m[5], raiz.campo("prd_UltimasExperienciasPagadas"));
        p.prd_nivel_actual = entero(m[6], raiz.campo("prd_nivel_actual"));
        texto(p.prd_CodCarroSeleccionado, m[7], raiz.campo("prd_CodCarroSeleccionado"));
        lista_textos(p.prd_BodyKit_Comprados, m[8], raiz.campo("prd_BodyKit_Comprados"));
        // lista supplies a fresh element, its stored value and its path; the lambda just passes
        // them to the reader for that type.
        lista(p.prd_VehiculosObtenidos, m[9], raiz.campo("prd_VehiculosObtenidos"),
              [this](cls_Jugador_VehiculosObtenidos& c, const Value& e, const Camino& q) {
                  leer_vehiculo(c, e, q);
              });
        lista(
            p.prd_EventosJugados, m[10], raiz.campo("prd_EventosJugados"),
            [this](cls_Jugador_EventosJugados& c, const Value& e, const Camino& q) { leer_evento(c, e, q); });
        lista(p.prd_UpgCusComprados, m[11], raiz.campo("prd_UpgCusComprados"),
              [this](cls_Jugador_UpgradesCustomizes_Comprados& u, const Value& e, const Camino& q) {
                  leer_mejora(u, e, q);
              });
        p.prd_SetResolution = static_cast<circuito_settings::enum_ResolucionPantalla>(
            enumeracion(m[12], raiz.campo("prd_SetResolution")));
        p.prd_Volumen = flotante(m[13], raiz.campo("prd_Volumen"));
        p.prd_TipoControl = static_cast<circuito_settings::enum_TipoControl>(
            enumeracion(m[14], raiz.campo("prd_TipoControl")));
        p.prd_Idioma =
            static_cast<circuito_settings::enum_Idioma>(enumeracion(m[15], raiz.campo("prd_Idioma")));
        p.prd_Velocimetro = static_cast<circuito_settings::enum_TipoVelocidad>(
            enumeracion(m[16], raiz.campo("prd_Velocimetro")));
        // Must be an Int16 in the message; neither a boolean nor a 32-bit integer is accepted.
        p.prd_Sombras_CarRbt_Activadas = corto(m[17], raiz.campo("prd_Sombras_CarRbt_Activadas"));
        p.prd_CarrerasJugadas = entero(m[18], raiz.campo("prd_CarrerasJugadas"));
        texto(p.prd_CalificoApp, m[19], raiz.campo("prd_CalificoApp"));
        texto(p.prd_UltimaFechaPremioEntregado, m[20], raiz.campo("prd_UltimaFechaPremioEntregado"));
        texto(p.prd_AvisarNuevasCaracteristicas, m[21], raiz.campo("prd_AvisarNuevasCaracteristicas"));
    }

    // The record's own size was charged by lista before this call, so only its texts and its list
    // of rims add to the budget. A null element is refused by registro.
    void leer_vehiculo(cls_Jugador_VehiculosObtenidos& c, const Value& v, const Camino& que) {
        const auto m = registro(m_.deref(v, que), 10, que);
        texto(c.prd_id, m[0], que.campo("prd_id"));
        texto(c.prd_cod_carro, m[1], que.campo("prd_cod_carro"));
        c.prd_TipoClaseVehiculo =
            static_cast<enum_TipoClaseVehiculo>(enumeracion(m[2], que.campo("prd_TipoClaseVehiculo")));
        c.prd_estado_mantenimiento = flotante(m[3], que.campo("prd_estado_mantenimiento"));
        texto(c.prd_conf_potencia, m[4], que.campo("prd_conf_potencia"));
        texto(c.prd_conf_aceleracion, m[5], que.campo("prd_conf_aceleracion"));
        texto(c.prd_cod_color_actual, m[6], que.campo("prd_cod_color_actual"));
        texto(c.prd_cod_rin_actual, m[7], que.campo("prd_cod_rin_actual"));
        // A list inside a list element: its errors carry both indices, as in
        // prd_VehiculosObtenidos[2].prd_rines_comprados[0].
        lista_textos(c.prd_rines_comprados, m[8], que.campo("prd_rines_comprados"));
        c.prd_ParticipacionCarreras = static_cast<enum_Tipo_ParticipacionCarreras>(
            enumeracion(m[9], que.campo("prd_ParticipacionCarreras")));
    }

    // Expects eight members. Position, numeric time and the passed flag each need their exact
    // stored type, while the texts may be null.
    void leer_evento(cls_Jugador_EventosJugados& e, const Value& v, const Camino& que) {
        const auto m = registro(m_.deref(v, que), 8, que);
        texto(e.prd_id, m[0], que.campo("prd_id"));
        texto(e.prd_cod_temporada, m[1], que.campo("prd_cod_temporada"));
        texto(e.prd_cod_evento, m[2], que.campo("prd_cod_evento"));
        e.prd_posicion = entero(m[3], que.campo("prd_posicion"));
        texto(e.prd_mejor_vuelta, m[4], que.campo("prd_mejor_vuelta"));
        texto(e.prd_mejor_tiempo, m[5], que.campo("prd_mejor_tiempo"));
        e.prd_mayor_valor_tiempo_numerico = entero(m[6], que.campo("prd_mayor_valor_tiempo_numerico"));
        e.prd_EventoSuperado = logico(m[7], que.campo("prd_EventoSuperado"));
    }

    // Four texts, read in stored order; the upgrade's value is kept as text and not converted to a
    // number.
    void leer_mejora(cls_Jugador_UpgradesCustomizes_Comprados& u, const Value& v, const Camino& que) {
        const auto m = registro(m_.deref(v, que), 4, que);
        texto(u.prd_cod_carro, m[0], que.campo("prd_cod_carro"));
        texto(u.prd_cod_Tipo_UpgradeCustomize, m[1], que.campo("prd_cod_Tipo_UpgradeCustomize"));
        texto(u.prd_cod_Productos_UpgradeCustomize, m[2], que.campo("prd_cod_Productos_UpgradeCustomize"));
        texto(u.prd_valor_upgrade, m[3], que.campo("prd_valor_upgrade"));
    }
};

}  // namespace

// The byte count of the input sets the budget, so it must be the same span that was parsed. The
// result owns its data and outlives the local message.
cls_Persistencia::tdic_EstructuraArchivo leer(std::span<const std::uint8_t> byte_pMensaje) {
    const nrbf::Message m = nrbf::parse(byte_pMensaje);
    return Interprete(m, byte_pMensaje.size()).mapa();
}

}  // namespace nrbf_profile
