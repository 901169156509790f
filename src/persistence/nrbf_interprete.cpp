// Maps a parsed message onto the profile records. Records are recognised by their place in the graph,
// their member count and the kind of each member, never by name: a file from another build of the
// game may carry other type or library names. The walk follows the fixed shape of the profile, so a
// reference cycle in a hostile file cannot make it loop.
#include <string>

#include "persistence/nrbf_mensaje.h"
#include "persistence/nrbf_perfil.h"

namespace nrbf_perfil {

namespace {

using namespace cls_GeneralDataModel;
using nrbf::NrbfError;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::Value;

// Being noreturn, it lets each check stand as a bare if: the code after a failed test may use the
// pointer or index just tested, because control never comes back from here.
[[noreturn]] void falla(const std::string& que) {
    throw NrbfError("save message does not hold a profile: " + que);
}

// Used for enumerations only, whose stored integer may have any of these widths. Boolean and
// Single land in the default and are refused.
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

// Walks from the root map down to the profile and copies everything into plain records. mapa is
// the way in; the leer_ methods read one record type each by member position, and the small static
// helpers check the kind of a value before converting it. Any mismatch leaves through falla, so no
// partly read map is returned.
class Interprete {
  public:
    explicit Interprete(const nrbf::Message& m) : m_(m) {}

    // Finds the root, picks out its single array member, then reads each array slot as a key and
    // value pair. A root without an array gives an empty map, which differs from a map whose
    // profile is null.
    cls_Persistencia::tdic_EstructuraArchivo mapa() {
        const Object* raiz = m_.find(m_.root_id);
        if (!raiz)
            falla("the root object id " + std::to_string(m_.root_id) + " is not in the message");
        if (raiz->kind != Object::Kind::Class)
            falla("the root object is not a map");
        // The entries are the map's one array member; a map that never held an entry stores none.
        const Object* pares = nullptr;
        // Plain values and nulls are passed over and class records are tolerated, since a map also
        // stores bookkeeping beside its entries; a string member means the root is something else.
        for (std::size_t i = 0; i < raiz->members.size(); ++i) {
            const Value& v = raiz->members[i];
            if (v.kind == Value::Kind::Primitive || v.kind == Value::Kind::Null)
                continue;
            const Object* o = m_.deref(v, "map member " + std::to_string(i));
            if (o->kind == Object::Kind::Array) {
                // With two arrays nothing would tell which one holds the entries, so the message
                // is refused instead of guessing.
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
        for (const auto& [indice, valor] : pares->slots) {
            const std::string que = "map entry " + std::to_string(indice);
            const Object* par = m_.deref(valor, que);
            // The size test must come before members[0] and members[1] are read: the key is at 0,
            // the value at 1.
            if (par->kind != Object::Kind::Class || par->members.size() != 2)
                falla(que + " is not a key and value pair");
            const std::int32_t clave = enumeracion(par->members[0], que + " key");
            // Only the profile's key is known; an entry under another key is no business of this build.
            if (clave !=
                static_cast<std::int32_t>(cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario))
                continue;
            const auto k = static_cast<cls_Persistencia::enum_Cmd_DataModel>(clave);
            // Without this test emplace would silently keep the first profile and drop the second.
            if (dic.contains(k))
                falla("the map holds the key " + std::to_string(clave) + " twice");
            // A null value still gets its entry, holding nullopt, so a caller can tell a stored
            // null from a key that is not there.
            const Object* valor_par = m_.deref(par->members[1], que + " value");
            std::optional<cls_Jugador_InfoUsuario> perfil;
            if (valor_par)
                perfil = leer_perfil(*valor_par);
            dic.emplace(k, std::move(perfil));
        }
        return dic;
    }

  private:
    // Borrowed, not copied: the message must outlive the interpreter, and leer sees to that by
    // holding it as a local.
    const nrbf::Message& m_;

    // The gate before any indexed access. The readers use fixed positions without bounds checks of
    // their own, so the exact member count tested here is what keeps those indices valid. A
    // profile with 21 members stops with "the profile has 21 members, 22 expected". The returned
    // reference points into the message.
    static const Object& registro(const Object* o, std::size_t miembros, const std::string& que) {
        if (!o)
            falla(que + " is null");
        if (o->kind != Object::Kind::Class)
            falla(que + " is not a record");
        if (o->members.size() != miembros)
            falla(que + " has " + std::to_string(o->members.size()) + " members, " +
                  std::to_string(miembros) + " expected");
        return *o;
    }

    static const nrbf::Primitive& primitivo(const Value& v, const std::string& que) {
        if (v.kind != Value::Kind::Primitive)
            falla(que + " is not a plain value");
        return v.primitive;
    }

    // The stored type must match exactly: a 5 held as Int16 is refused although it would fit.
    // corto, flotante and logico are as strict about their own types.
    static std::int32_t entero(const Value& v, const std::string& que) {
        const auto& p = primitivo(v, que);
        if (p.type != PrimitiveType::Int32)
            falla(que + " is not a 32-bit integer");
        return static_cast<std::int32_t>(p.integer);
    }
    static std::int16_t corto(const Value& v, const std::string& que) {
        const auto& p = primitivo(v, que);
        if (p.type != PrimitiveType::Int16)
            falla(que + " is not a 16-bit integer");
        return static_cast<std::int16_t>(p.integer);
    }
    static float flotante(const Value& v, const std::string& que) {
        const auto& p = primitivo(v, que);
        if (p.type != PrimitiveType::Single)
            falla(que + " is not a single-precision number");
        return static_cast<float>(p.real);
    }
    static bool logico(const Value& v, const std::string& que) {
        const auto& p = primitivo(v, que);
        if (p.type != PrimitiveType::Boolean)
            falla(que + " is not a boolean");
        return p.integer != 0;
    }

    // An enumeration arrives as an in-place record with one integer member, boxed, or as a bare integer.
    std::int32_t enumeracion(const Value& v, const std::string& que) const {
        // The bare form can be read at once; the two record forms go through deref below and end
        // in the same narrowing to 32 bits.
        if (v.kind == Value::Kind::Primitive) {
            if (!es_entero(v.primitive.type))
                falla(que + " is not an enumeration value");
            return static_cast<std::int32_t>(v.primitive.integer);
        }
        const Object* o = m_.deref(v, que);
        // The order of these tests matters: null is ruled out before the object is touched, and
        // the count of one before members[0] is read.
        if (!o || o->kind != Object::Kind::Class || o->members.size() != 1 ||
            o->members[0].kind != Value::Kind::Primitive || !es_entero(o->members[0].primitive.type))
            falla(que + " is not an enumeration value");
        return static_cast<std::int32_t>(o->members[0].primitive.integer);
    }

    // Null and empty stay apart: a null reference gives nullopt, an empty string object gives an
    // empty text. The result is a copy, so it does not depend on the message afterwards.
    std::optional<std::string> texto(const Value& v, const std::string& que) const {
        const Object* o = m_.deref(v, que);
        if (!o)
            return std::nullopt;
        if (o->kind != Object::Kind::String)
            falla(que + " is not a text");
        return o->text;
    }

    // A List<T>: backing array, element count, change counter. Only the first count slots are elements.
    template <class T, class Leer>
    std::optional<std::vector<T>> lista(const Value& v, const std::string& que, Leer leer_elemento) const {
        // A null list becomes nullopt, while a list of size zero becomes an empty vector.
        const Object* o = m_.deref(v, que);
        if (!o)
            return std::nullopt;
        // All three members are required, though the change counter in the third is never read.
        const Object& l = registro(o, 3, que);
        const std::int32_t n = entero(l.members[1], que + " size");
        const Object* items = m_.deref(l.members[0], que + " items");
        std::vector<T> r;
        // Returning here, before the array is examined, lets an empty list have any backing array,
        // even a null one.
        if (n == 0)
            return r;
        // The size comes from the file, so it is checked against the array's declared length
        // before it steers the loop. A size of 5 over an array of length 4 is refused.
        if (n < 0 || !items || items->kind != Object::Kind::Array || n > items->length)
            falla(que + " has a size of " + std::to_string(n) + " that its array does not hold");
        // The index the next slot must have. With size 3 and slots 0 and 2 present, the second
        // pass finds 2 where 1 is expected and reports element 1 as null.
        std::int64_t esperado = 0;
        for (const auto& [indice, valor] : items->slots) {
            // Slots past the size are spare capacity: size 3 in an array of 4 reads 0, 1 and 2 and
            // stops. Stopping instead of skipping relies on slots coming in ascending index order.
            if (indice >= n)
                break;
            const std::string que_elemento = que + "[" + std::to_string(indice) + "]";
            if (indice != esperado)
                falla(que + "[" + std::to_string(esperado) + "] is null");
            r.push_back(leer_elemento(valor, que_elemento));
            ++esperado;
        }
        // Catches a gap at the end, which the loop cannot see: slots 0 and 1 with size 3 leave
        // esperado at 2, so element 2 is reported.
        if (esperado != n)
            falla(que + "[" + std::to_string(esperado) + "] is null");
        return r;
    }

    // The element type has no room for a null, so a null text inside a list is an error, whereas
    // texto accepts one in a plain field.
    std::optional<std::vector<std::string>> lista_textos(const Value& v, const std::string& que) const {
        return lista<std::string>(v, que, [this](const Value& e, const std::string& q) {
            auto t = texto(e, q);
            if (!t)
                falla(q + " is null");
            return *t;
        });
    }

    // Position is the only link between stored members and fields. The count of 22 and the indices
    // below belong together: inserting, removing or reordering a field means changing both.
    cls_Jugador_InfoUsuario leer_perfil(const Object& o) const {
        const Object& r = registro(&o, 22, "the profile");
        const auto& m = r.members;
        cls_Jugador_InfoUsuario p;
        p.prd_id = texto(m[0], "prd_id");
        p.prd_email = texto(m[1], "prd_email");
        p.prd_nombre = texto(m[2], "prd_nombre");
        p.prd_bolivares = entero(m[3], "prd_bolivares");
        p.prd_experiencia = entero(m[4], "prd_experiencia");
        p.prd_UltimasExperienciasPagadas = lista_textos(m[5], "prd_UltimasExperienciasPagadas");
        p.prd_nivel_actual = entero(m[6], "prd_nivel_actual");
        p.prd_CodCarroSeleccionado = texto(m[7], "prd_CodCarroSeleccionado");
        p.prd_BodyKit_Comprados = lista_textos(m[8], "prd_BodyKit_Comprados");
        // The lambda only binds this, so that lista can call the member reader; q arrives with the
        // index in it, such as prd_VehiculosObtenidos[2].
        p.prd_VehiculosObtenidos = lista<cls_Jugador_VehiculosObtenidos>(
            m[9], "prd_VehiculosObtenidos",
            [this](const Value& e, const std::string& q) { return leer_vehiculo(e, q); });
        p.prd_EventosJugados = lista<cls_Jugador_EventosJugados>(
            m[10], "prd_EventosJugados",
            [this](const Value& e, const std::string& q) { return leer_evento(e, q); });
        p.prd_UpgCusComprados = lista<cls_Jugador_UpgradesCustomizes_Comprados>(
            m[11], "prd_UpgCusComprados",
            [this](const Value& e, const std::string& q) { return leer_mejora(e, q); });
        p.prd_SetResolution =
            static_cast<circuito_settings::enum_ResolucionPantalla>(enumeracion(m[12], "prd_SetResolution"));
        p.prd_Volumen = flotante(m[13], "prd_Volumen");
        p.prd_TipoControl =
            static_cast<circuito_settings::enum_TipoControl>(enumeracion(m[14], "prd_TipoControl"));
        p.prd_Idioma = static_cast<circuito_settings::enum_Idioma>(enumeracion(m[15], "prd_Idioma"));
        p.prd_Velocimetro =
            static_cast<circuito_settings::enum_TipoVelocidad>(enumeracion(m[16], "prd_Velocimetro"));
        // Stored as a 16-bit integer, so logico and entero would both refuse it.
        p.prd_Sombras_CarRbt_Activadas = corto(m[17], "prd_Sombras_CarRbt_Activadas");
        p.prd_CarrerasJugadas = entero(m[18], "prd_CarrerasJugadas");
        p.prd_CalificoApp = texto(m[19], "prd_CalificoApp");
        // Kept as the stored text; no date is parsed or checked here.
        p.prd_UltimaFechaPremioEntregado = texto(m[20], "prd_UltimaFechaPremioEntregado");
        p.prd_AvisarNuevasCaracteristicas = texto(m[21], "prd_AvisarNuevasCaracteristicas");
        return p;
    }

    // A null element needs no test of its own, as registro refuses a null object under the name in
    // que. Field names are appended to que, so an error reads like
    // prd_VehiculosObtenidos[2].prd_id.
    cls_Jugador_VehiculosObtenidos leer_vehiculo(const Value& v, const std::string& que) const {
        const auto& m = registro(m_.deref(v, que), 10, que).members;
        cls_Jugador_VehiculosObtenidos c;
        c.prd_id = texto(m[0], que + ".prd_id");
        c.prd_cod_carro = texto(m[1], que + ".prd_cod_carro");
        c.prd_TipoClaseVehiculo =
            static_cast<enum_TipoClaseVehiculo>(enumeracion(m[2], que + ".prd_TipoClaseVehiculo"));
        c.prd_estado_mantenimiento = flotante(m[3], que + ".prd_estado_mantenimiento");
        c.prd_conf_potencia = texto(m[4], que + ".prd_conf_potencia");
        c.prd_conf_aceleracion = texto(m[5], que + ".prd_conf_aceleracion");
        c.prd_cod_color_actual = texto(m[6], que + ".prd_cod_color_actual");
        c.prd_cod_rin_actual = texto(m[7], que + ".prd_cod_rin_actual");
        c.prd_rines_comprados = lista_textos(m[8], que + ".prd_rines_comprados");
        c.prd_ParticipacionCarreras = static_cast<enum_Tipo_ParticipacionCarreras>(
            enumeracion(m[9], que + ".prd_ParticipacionCarreras"));
        return c;
    }

    // Eight members in stored order. The lap and time in 4 and 5 are texts, while the numeric time
    // in 6 must be an Int32.
    cls_Jugador_EventosJugados leer_evento(const Value& v, const std::string& que) const {
        const auto& m = registro(m_.deref(v, que), 8, que).members;
        cls_Jugador_EventosJugados e;
        e.prd_id = texto(m[0], que + ".prd_id");
        e.prd_cod_temporada = texto(m[1], que + ".prd_cod_temporada");
        e.prd_cod_evento = texto(m[2], que + ".prd_cod_evento");
        e.prd_posicion = entero(m[3], que + ".prd_posicion");
        e.prd_mejor_vuelta = texto(m[4], que + ".prd_mejor_vuelta");
        e.prd_mejor_tiempo = texto(m[5], que + ".prd_mejor_tiempo");
        e.prd_mayor_valor_tiempo_numerico = entero(m[6], que + ".prd_mayor_valor_tiempo_numerico");
        e.prd_EventoSuperado = logico(m[7], que + ".prd_EventoSuperado");
        return e;
    }

    // All four members are texts, the upgrade's value included, and each may be null.
    cls_Jugador_UpgradesCustomizes_Comprados leer_mejora(const Value& v, const std::string& que) const {
        const auto& m = registro(m_.deref(v, que), 4, que).members;
        cls_Jugador_UpgradesCustomizes_Comprados u;
        u.prd_cod_carro = texto(m[0], que + ".prd_cod_carro");
        u.prd_cod_Tipo_UpgradeCustomize = texto(m[1], que + ".prd_cod_Tipo_UpgradeCustomize");
        u.prd_cod_Productos_UpgradeCustomize = texto(m[2], que + ".prd_cod_Productos_UpgradeCustomize");
        u.prd_valor_upgrade = texto(m[3], que + ".prd_valor_upgrade");
        return u;
    }
};

}  // namespace

// The local message must stay alive until mapa returns. The map it gives back owns its strings and
// vectors, so it remains valid once the message is gone. Errors from parse pass through unchanged.
cls_Persistencia::tdic_EstructuraArchivo leer(std::span<const std::uint8_t> byte_pMensaje) {
    const nrbf::Message m = nrbf::parse(byte_pMensaje);
    return Interprete(m).mapa();
}

}  // namespace nrbf_perfil
