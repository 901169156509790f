// Writes the profile map in the formatter's own layout: records breadth-first from a queue, one id
// counter shared by objects, inline values and the library, member lists reused through ClassWithId.
#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "persistence/nrbf_names.h"
#include "persistence/nrbf_profile.h"

namespace nrbf_profile {

namespace {

using namespace cls_GeneralDataModel;
namespace nn = nrbf_names;

// The kind of a queued object: it decides which writer and which C++ type a bare pointer gets in
// escribir_pendiente. It is also half of an object's identity, since a list and its _items array
// are both known by the address of the same vector and the kind alone keeps their ids apart.
enum class Tipo {
    Mapa,
    Comparador,
    Pares,
    Perfil,
    ListaTextos,
    ListaVehiculos,
    ListaEventos,
    ListaMejoras,
    ArregloTextos,
    ArregloVehiculos,
    ArregloEventos,
    ArregloMejoras,
    Vehiculo,
    Evento,
    Mejora,
};

// An object already referenced in the output but not yet written, so the record written later must
// carry exactly this id. objeto points into the caller's profile; it is nullptr for the comparer,
// the pairs and the shared empty arrays.
struct Pendiente {
    Tipo tipo;
    const void* objeto;
    std::int32_t id;
};

// Member of a class record: BinaryTypeEnum and its additional information (library 5 for classes).
struct Miembro {
    std::string nombre;
    std::uint8_t tipo_binario;
    // primitivo counts when tipo_binario is kPrimitivo, tipo when it is kSistema or kClase. For
    // the other kinds encabezado writes nothing beyond the type byte.
    std::uint8_t primitivo = 0;
    std::string tipo;
};

// BinaryTypeEnum values of the .NET binary format. kSistema and kClase both put a type name in the
// header, but kClase adds the id of the library after it.
constexpr std::uint8_t kPrimitivo = 0, kTexto = 1, kObjeto = 2, kSistema = 3, kClase = 4, kArregloTextos = 6;
// Primitive type codes. They fix the width of the value a reader takes next: one byte for kBool,
// two for kInt16, four for kInt32 and kSingle.
constexpr std::uint8_t kBool = 1, kInt16 = 7, kInt32 = 8, kSingle = 11;

Miembro texto(const char* p) {
    return {nn::campo(p), kTexto};
}
Miembro entero(const char* p) {
    return {nn::campo(p), kPrimitivo, kInt32};
}
// An enumeration is declared as a class because valor_enum writes it as a small class record, not
// as a bare number.
Miembro enumeracion(const char* p, const std::string& tipo) {
    return {nn::campo(p), kClase, 0, tipo};
}
Miembro lista(const char* p, const std::string& tipo) {
    return {nn::campo(p), kSistema, 0, tipo};
}

// The order here must be the order in which escribir_perfil writes the values: a value carries no
// name, so a reader pairs the two lists by position and by width. Adding, moving or retyping a
// member means changing both.
const std::vector<Miembro>& miembros_perfil() {
    static const std::vector<Miembro> m = {
        texto("prd_id"),
        texto("prd_email"),
        texto("prd_nombre"),
        entero("prd_bolivares"),
        entero("prd_experiencia"),
        lista("prd_UltimasExperienciasPagadas", nn::kListaTextos),
        entero("prd_nivel_actual"),
        texto("prd_CodCarroSeleccionado"),
        lista("prd_BodyKit_Comprados", nn::kListaTextos),
        lista("prd_VehiculosObtenidos", nn::lista_de(nn::de_biblioteca(nn::kVehiculo))),
        lista("prd_EventosJugados", nn::lista_de(nn::de_biblioteca(nn::kEvento))),
        lista("prd_UpgCusComprados", nn::lista_de(nn::de_biblioteca(nn::kMejora))),
        enumeracion("prd_SetResolution", nn::kResolucion),
        {nn::campo("prd_Volumen"), kPrimitivo, kSingle},
        enumeracion("prd_TipoControl", nn::kTipoControl),
        enumeracion("prd_Idioma", nn::kIdioma),
        enumeracion("prd_Velocimetro", nn::kVelocidad),
        {nn::campo("prd_Sombras_CarRbt_Activadas"), kPrimitivo, kInt16},
        entero("prd_CarrerasJugadas"),
        texto("prd_CalificoApp"),
        texto("prd_UltimaFechaPremioEntregado"),
        texto("prd_AvisarNuevasCaracteristicas"),
    };
    return m;
}

// Paired by position with the writes in escribir_vehiculo.
const std::vector<Miembro>& miembros_vehiculo() {
    static const std::vector<Miembro> m = {
        texto("prd_id"),
        texto("prd_cod_carro"),
        enumeracion("prd_TipoClaseVehiculo", nn::kClaseVehiculo),
        {nn::campo("prd_estado_mantenimiento"), kPrimitivo, kSingle},
        texto("prd_conf_potencia"),
        texto("prd_conf_aceleracion"),
        texto("prd_cod_color_actual"),
        texto("prd_cod_rin_actual"),
        lista("prd_rines_comprados", nn::kListaTextos),
        enumeracion("prd_ParticipacionCarreras", nn::kParticipacion),
    };
    return m;
}

// Paired by position with the writes in escribir_evento.
const std::vector<Miembro>& miembros_evento() {
    static const std::vector<Miembro> m = {
        texto("prd_id"),
        texto("prd_cod_temporada"),
        texto("prd_cod_evento"),
        entero("prd_posicion"),
        texto("prd_mejor_vuelta"),
        texto("prd_mejor_tiempo"),
        entero("prd_mayor_valor_tiempo_numerico"),
        {nn::campo("prd_EventoSuperado"), kPrimitivo, kBool},
    };
    return m;
}

const std::vector<Miembro>& miembros_mejora() {
    static const std::vector<Miembro> m = {
        texto("prd_cod_carro"),
        texto("prd_cod_Tipo_UpgradeCustomize"),
        texto("prd_cod_Productos_UpgradeCustomize"),
        texto("prd_valor_upgrade"),
    };
    return m;
}

// The three fields escribir_lista fills. tipo_arreglo stays empty for texts, whose type byte
// kArregloTextos already says everything about the array.
std::vector<Miembro> miembros_lista(std::uint8_t tipo_items, const std::string& tipo_arreglo) {
    return {{"_items", tipo_items, 0, tipo_arreglo},
            {"_size", kPrimitivo, kInt32},
            {"_version", kPrimitivo, kInt32}};
}

// The names and member lists of the four kinds of list, made once: a record's header is looked up by
// the address of its type name, so every name passed to it must be one of these lasting strings.
struct TipoLista {
    std::string nombre;
    std::vector<Miembro> miembros;
};
const TipoLista& lista_textos() {
    static const TipoLista t{nn::kListaTextos, miembros_lista(kArregloTextos, "")};
    return t;
}
// Chosen by address, so the argument must be the nn constant itself: a copy of nn::kVehiculo with
// the same text would end up with the list type of mejoras.
const TipoLista& lista_registros(const std::string& registro) {
    static const TipoLista vehiculos{nn::lista_de(nn::de_biblioteca(nn::kVehiculo)),
                                     miembros_lista(kClase, nn::kVehiculo + "[]")};
    static const TipoLista eventos{nn::lista_de(nn::de_biblioteca(nn::kEvento)),
                                   miembros_lista(kClase, nn::kEvento + "[]")};
    static const TipoLista mejoras{nn::lista_de(nn::de_biblioteca(nn::kMejora)),
                                   miembros_lista(kClase, nn::kMejora + "[]")};
    return &registro == &nn::kVehiculo ? vehiculos : &registro == &nn::kEvento ? eventos : mejoras;
}

// Ids by key in open addressing: a save asks for an id for every text and object it meets, and node
// allocations of a standard map cost more than the writing.
template <class K, class Hash>
class TablaIds {
  public:
    // The id stored under `k`, or `nuevo` stored there when there was none; .second tells which.
    std::pair<std::int32_t, bool> pedir(const K& k, std::int32_t nuevo) {
        // Grows before the table would be more than half full, which leaves empty slots for the
        // search below to stop at. With 1024 slots, 512 keys fit and the next request doubles the
        // table, even if its key turns out to be there already.
        if ((ocupadas_ + 1) * 2 > ranuras_.size())
            crecer();
        // The mask stands in for a remainder and works because the size is a power of two: 1024 at
        // first, then doubled.
        std::size_t i = Hash()(k) & (ranuras_.size() - 1);
        // On a collision the search moves to the next slot and wraps at the end. Nothing is ever
        // removed, so the first empty slot proves that the key is absent.
        for (;; i = (i + 1) & (ranuras_.size() - 1)) {
            Ranura& r = ranuras_[i];
            if (!r.ocupada) {
                r = {k, nuevo, true};
                ++ocupadas_;
                return {nuevo, true};
            }
            if (r.clave == k)
                return {r.id, false};
        }
    }

  private:
    struct Ranura {
        K clave{};
        std::int32_t id = 0;
        // A flag of its own, because a default key (an empty text, a null pointer) can be a real
        // key.
        bool ocupada = false;
    };
    std::vector<Ranura> ranuras_ = std::vector<Ranura>(1024);
    std::size_t ocupadas_ = 0;

    // Slots depend on the table size, so each key is placed again, with its old id passed as the
    // new one. ocupadas_ restarts at 0 because pedir counts the keys anew. The doubled table is
    // about a quarter full after the move, so these calls do not grow it again.
    void crecer() {
        std::vector<Ranura> viejas(ranuras_.size() * 2);
        viejas.swap(ranuras_);
        ocupadas_ = 0;
        for (const Ranura& r : viejas)
            if (r.ocupada)
                pedir(r.clave, r.id);
    }
};

struct HashTexto {
    std::size_t operator()(std::string_view t) const noexcept {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a
        for (const char c : t) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        // Multiplying carries bits upwards only, so the low bits that pick the slot would miss
        // what the high ones hold; the shift folds some of them down.
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

struct HashClave {
    std::size_t operator()(const std::pair<int, const void*>& c) const noexcept {
        const auto p = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c.second));
        // The shift binds tighter than the xor: the kind is moved up 7 bits and mixed in, so a
        // list and its array, at one address, hash apart. Aligned addresses have constant low
        // bits, hence the result is taken from bit 20 of the product upwards.
        const std::uint64_t h =
            (p ^ (p >> 17) ^ static_cast<std::uint64_t>(c.first) << 7) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 20);
    }
};

// Capacity of a List<T> that only ever grew by appends.
std::int32_t capacidad(std::size_t n) {
    // Starts at 4 and doubles: 3 elements give 4, 5 give 8, 9 give 16. Zero would give 4 too, but
    // an empty list never gets here: its array is queued as nullptr and written with length 0.
    std::size_t c = 4;
    while (c < n) c *= 2;
    return static_cast<std::int32_t>(c);
}

// One instance writes one message: the counter, the id tables and the type list are not reset. It
// keeps pointers and views into the map it is given, so the map must stay unchanged until escribir
// returns.
class Escritor {
  public:
    std::vector<std::uint8_t> escribir(const cls_Persistencia::tdic_EstructuraArchivo& dic) {
        // perfil_ and clave_ hold a single entry, and escribir_pares writes an array of length 1.
        if (dic.size() > 1)
            throw std::invalid_argument("the save map holds more than one entry");
        // Sized and not merely reserved, because sitio hands out pointers to bytes that must
        // already exist.
        out_.resize(32u << 10);
        // The stream header: record type 0, root id 1, header id -1, version 1.0. The root id
        // holds because the map is the first to ask for an id and contador_ starts at 1.
        byte(0x00);
        i32(1);
        i32(-1);
        i32(1);
        i32(0);
        perfil_ = dic.empty() ? nullptr : &dic.begin()->second;
        clave_ = dic.empty() ? 0 : static_cast<std::int32_t>(dic.begin()->first);
        escribir_mapa(pedir_id(Clave{Tipo::Mapa, nullptr}).first);
        while (!cola_.empty()) {
            // Copied before the pop, since writing an object can push more onto the queue. Objects
            // thus come out in the order in which they were first referenced.
            const Pendiente p = cola_.front();
            cola_.pop_front();
            escribir_pendiente(p);
        }
        // The record that ends the message; after it the unused tail of the buffer is cut off.
        byte(0x0B);
        out_.resize(fin_);
        return std::move(out_);
    }

  private:
    using Clave = std::pair<Tipo, const void*>;
    static std::pair<int, const void*> llave(const Clave& c) { return {static_cast<int>(c.first), c.second}; }

    // The message is written into a buffer longer than what it holds so far, up to fin_: a write is a
    // copy into room already there, and the buffer is cut to length at the end.
    std::vector<std::uint8_t> out_;
    std::size_t fin_ = 0;
    // The next free number. Objects take it as it is, values written in place take it negated, and
    // the library takes one too, so the order of the calls that draw from it shows in the output.
    std::int32_t contador_ = 1;
    // Needed because a default anterior_ equals the key of the map, the very first request:
    // without this flag the map would be taken for a repeat and get id 0.
    bool hay_anterior_ = false;
    bool anterior_es_texto_ = false;
    Clave anterior_{};
    // A view into the profile, like the keys of ids_texto_.
    std::string_view texto_anterior_;
    std::int32_t id_anterior_ = 0;
    TablaIds<std::pair<int, const void*>, HashClave> ids_;
    // Keys are views of the profile's own texts, which outlive the writer.
    TablaIds<std::string_view, HashTexto> ids_texto_;
    // By the address of the type's name (see TipoLista); a handful of types, so a short list.
    std::vector<std::pair<const std::string*, std::int32_t>> metadatos_;
    // 0 means that the library record has not been written; ids start at 1, so 0 is free for this.
    std::int32_t biblioteca_ = 0;
    std::deque<Pendiente> cola_;
    // Three cases: a null pointer for an empty map, an empty optional for an entry whose value is
    // null, and a profile.
    const std::optional<cls_Jugador_InfoUsuario>* perfil_ = nullptr;
    std::int32_t clave_ = 0;

    // Room for n more bytes, returned where they go.
    std::uint8_t* sitio(std::size_t n) {
        // May move the buffer, so the address is taken afterwards and is good only until the next
        // call. Doubling is not enough for a text longer than the buffer, hence the larger of the
        // two sizes in ampliar.
        if (out_.size() - fin_ < n) [[unlikely]]
            ampliar(n);
        std::uint8_t* p = out_.data() + fin_;
        fin_ += n;
        return p;
    }
    // Kept out of line, so that the common write stays a few instructions without a frame.
    [[gnu::noinline]] void ampliar(std::size_t n) { out_.resize(std::max(out_.size() * 2, fin_ + n)); }
    void byte(std::uint8_t b) { *sitio(1) = b; }
    // Lowest byte first whatever the machine's own order; the unsigned copy makes -1 come out as
    // FF FF FF FF.
    void i32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        std::uint8_t* p = sitio(4);
        p[0] = static_cast<std::uint8_t>(u);
        p[1] = static_cast<std::uint8_t>(u >> 8);
        p[2] = static_cast<std::uint8_t>(u >> 16);
        p[3] = static_cast<std::uint8_t>(u >> 24);
    }
    void i16(std::int16_t v) {
        const auto u = static_cast<std::uint16_t>(v);
        byte(static_cast<std::uint8_t>(u));
        byte(static_cast<std::uint8_t>(u >> 8));
    }
    void f32(float f) { i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(f))); }
    // The length in bytes goes first, seven bits at a time from the lowest, with the top bit set
    // while more follow: 300 becomes AC 02. The loop runs at least once, so an empty text still
    // gets its length byte 0.
    void lps(const std::string& s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n != 0)
                b |= 0x80;
            byte(b);
        } while (n != 0);
        if (!s.empty())
            std::memcpy(sitio(s.size()), s.data(), s.size());
    }

    // Id of a struct or enum written in place.
    std::int32_t id_en_linea() { return -contador_++; }

    // Id of an object that may be referenced; .second tells whether it is met for the first time.
    std::pair<std::int32_t, bool> pedir_id(const Clave& clave) {
        // A repeat of the request just before returns without drawing a number.
        if (hay_anterior_ && !anterior_es_texto_ && anterior_ == clave)
            return {id_anterior_, false};
        // The counter moves even when the key is already known, which leaves a gap. From 9, texts
        // A, B, A get 9, 10 and 9 again, and the next new one gets 12, not 11. Drawing a number
        // only for new keys would shift the later ids.
        const auto [id, nuevo] = ids_.pedir(llave(clave), contador_++);
        hay_anterior_ = true;
        anterior_es_texto_ = false;
        anterior_ = clave;
        id_anterior_ = id;
        return {id, nuevo};
    }
    std::pair<std::int32_t, bool> pedir_id(std::string_view texto) {
        if (hay_anterior_ && anterior_es_texto_ && texto_anterior_ == texto)
            return {id_anterior_, false};
        // Texts are matched by content, so equal texts in different fields share one id; other
        // objects are matched by kind and address.
        const auto [id, nuevo] = ids_texto_.pedir(texto, contador_++);
        hay_anterior_ = true;
        anterior_es_texto_ = true;
        texto_anterior_ = texto;
        id_anterior_ = id;
        return {id, nuevo};
    }

    std::int32_t biblioteca() {
        // The first call writes a whole record, so callers ask for the id before the first byte of
        // their own record.
        if (biblioteca_ == 0) {
            biblioteca_ = contador_++;
            byte(0x0C);
            i32(biblioteca_);
            lps(nn::kBiblioteca);
        }
        return biblioteca_;
    }

    void texto(const std::optional<std::string>& s) {
        if (!s) {
            byte(0x0A);
            return;
        }
        texto_presente(*s);
    }
    // The first time a text is met it is written in full where it stands; after that a reference
    // to its id takes its place. Unlike other objects, texts never go through the queue.
    void texto_presente(const std::string& s) {
        auto [id, nuevo] = pedir_id(s);
        if (nuevo) {
            byte(0x06);
            i32(id);
            lps(s);
        } else {
            byte(0x09);
            i32(id);
        }
    }

    // The id is settled here and the object follows later from the queue. It is queued on the
    // first reference only, so it is written once however often it is referenced.
    void referencia(Tipo tipo, const void* objeto) {
        auto [id, nuevo] = pedir_id(Clave{tipo, objeto});
        byte(0x09);
        i32(id);
        if (nuevo)
            cola_.push_back({tipo, objeto, id});
    }

    // The class record's header: the full member list the first time a type is met, else ClassWithId.
    void encabezado(std::int32_t id, const std::string& nombre, const std::vector<Miembro>& miembros,
                    bool sistema) {
        for (const auto& [tipo, id_metadatos] : metadatos_) {
            // Compared by address, not by text. The record then holds its own id and the id of the
            // first record of that type, and the values follow as usual.
            if (tipo == &nombre) {
                byte(0x01);
                i32(id);
                i32(id_metadatos);
                return;
            }
        }
        bool con_biblioteca = !sistema;
        for (const Miembro& m : miembros) con_biblioteca = con_biblioteca || m.tipo_binario == kClase;
        // The library record goes before the first record that names it, never inside one.
        const std::int32_t id_biblioteca = con_biblioteca ? biblioteca() : 0;
        // The first record's id stands for the type from now on; for enumerations and the pair it
        // is a negative one.
        metadatos_.emplace_back(&nombre, id);
        byte(sistema ? 0x04 : 0x05);
        i32(id);
        lps(nombre);
        i32(static_cast<std::int32_t>(miembros.size()));
        // The layout wants all names, then all type bytes, then the extra information of those
        // members that have any, so the loops cannot be merged.
        for (const Miembro& m : miembros) lps(m.nombre);
        for (const Miembro& m : miembros) byte(m.tipo_binario);
        for (const Miembro& m : miembros) {
            if (m.tipo_binario == kPrimitivo)
                byte(m.primitivo);
            if (m.tipo_binario == kSistema || m.tipo_binario == kClase)
                lps(m.tipo);
            if (m.tipo_binario == kClase)
                i32(id_biblioteca);
        }
        if (!sistema)
            i32(id_biblioteca);
    }

    // A class record in place with one Int32 member. The first use of an enumeration writes its
    // full header, later ones the short form.
    void valor_enum(const std::string& tipo, std::int32_t valor) {
        static const std::vector<Miembro> valor_miembro = {{"value__", kPrimitivo, kInt32}};
        encabezado(id_en_linea(), tipo, valor_miembro, false);
        i32(valor);
    }
    template <class E>
    void valor_enum(const std::string& tipo, E valor) {
        // The cast also picks the overload above; with the enumeration type itself the template
        // would call itself.
        valor_enum(tipo, static_cast<std::int32_t>(valor));
    }

    template <class Lista>
    void miembro_lista(Tipo tipo, const std::optional<Lista>& l) {
        if (!l) {
            byte(0x0A);
            return;
        }
        // The address of the vector inside the profile is the list's identity. An empty list is
        // still an object, unlike an absent one.
        referencia(tipo, &*l);
    }

    void escribir_mapa(std::int32_t id) {
        const bool con_entrada = perfil_ != nullptr;
        std::vector<Miembro> miembros = {{"Version", kPrimitivo, kInt32},
                                         {"Comparer", kSistema, 0, nn::kComparador},
                                         {"HashSize", kPrimitivo, kInt32}};
        // The fourth member is declared under the same flag that writes its value below; the two
        // must agree or everything after is misread.
        if (con_entrada)
            miembros.push_back({"KeyValuePairs", kSistema, 0, nn::kPar + "[]"});
        encabezado(id, nn::kMapa, miembros, true);
        i32(con_entrada ? 1 : 0);
        referencia(Tipo::Comparador, nullptr);
        i32(con_entrada ? 3 : 0);
        if (con_entrada)
            referencia(Tipo::Pares, nullptr);
    }

    void escribir_pares(std::int32_t id) {
        byte(0x07);
        i32(id);
        byte(0x00);
        i32(1);
        i32(1);
        byte(kSistema);
        lps(nn::kPar);
        // Drawn before encabezado, which writes the library record here and takes the next number.
        // With one entry the ids run: map 1, comparer 2, pairs 3, pair -4, library 5, key -6,
        // profile 7.
        const std::int32_t id_par = id_en_linea();
        encabezado(id_par, nn::kPar, {{"key", kClase, 0, nn::kClave}, {"value", kObjeto}}, true);
        valor_enum(nn::kClave, clave_);
        // perfil_ is not null here: the pairs are queued only when the map has an entry.
        if (perfil_->has_value())
            referencia(Tipo::Perfil, &**perfil_);
        else
            byte(0x0A);
    }

    // Texts and enumerations are written in place; lists leave a reference and their contents come
    // later from the queue.
    void escribir_perfil(std::int32_t id, const cls_Jugador_InfoUsuario& p) {
        encabezado(id, nn::kPerfil, miembros_perfil(), false);
        texto(p.prd_id);
        texto(p.prd_email);
        texto(p.prd_nombre);
        i32(p.prd_bolivares);
        i32(p.prd_experiencia);
        miembro_lista(Tipo::ListaTextos, p.prd_UltimasExperienciasPagadas);
        i32(p.prd_nivel_actual);
        texto(p.prd_CodCarroSeleccionado);
        miembro_lista(Tipo::ListaTextos, p.prd_BodyKit_Comprados);
        miembro_lista(Tipo::ListaVehiculos, p.prd_VehiculosObtenidos);
        miembro_lista(Tipo::ListaEventos, p.prd_EventosJugados);
        miembro_lista(Tipo::ListaMejoras, p.prd_UpgCusComprados);
        valor_enum(nn::kResolucion, p.prd_SetResolution);
        f32(p.prd_Volumen);
        valor_enum(nn::kTipoControl, p.prd_TipoControl);
        valor_enum(nn::kIdioma, p.prd_Idioma);
        valor_enum(nn::kVelocidad, p.prd_Velocimetro);
        i16(p.prd_Sombras_CarRbt_Activadas);
        i32(p.prd_CarrerasJugadas);
        texto(p.prd_CalificoApp);
        texto(p.prd_UltimaFechaPremioEntregado);
        texto(p.prd_AvisarNuevasCaracteristicas);
    }

    void escribir_vehiculo(std::int32_t id, const cls_Jugador_VehiculosObtenidos& v) {
        encabezado(id, nn::kVehiculo, miembros_vehiculo(), false);
        texto(v.prd_id);
        texto(v.prd_cod_carro);
        valor_enum(nn::kClaseVehiculo, v.prd_TipoClaseVehiculo);
        f32(v.prd_estado_mantenimiento);
        texto(v.prd_conf_potencia);
        texto(v.prd_conf_aceleracion);
        texto(v.prd_cod_color_actual);
        texto(v.prd_cod_rin_actual);
        miembro_lista(Tipo::ListaTextos, v.prd_rines_comprados);
        valor_enum(nn::kParticipacion, v.prd_ParticipacionCarreras);
    }

    void escribir_evento(std::int32_t id, const cls_Jugador_EventosJugados& e) {
        encabezado(id, nn::kEvento, miembros_evento(), false);
        texto(e.prd_id);
        texto(e.prd_cod_temporada);
        texto(e.prd_cod_evento);
        i32(e.prd_posicion);
        texto(e.prd_mejor_vuelta);
        texto(e.prd_mejor_tiempo);
        i32(e.prd_mayor_valor_tiempo_numerico);
        // One byte, the width kBool declares.
        byte(e.prd_EventoSuperado ? 1 : 0);
    }

    void escribir_mejora(std::int32_t id, const cls_Jugador_UpgradesCustomizes_Comprados& u) {
        encabezado(id, nn::kMejora, miembros_mejora(), false);
        texto(u.prd_cod_carro);
        texto(u.prd_cod_Tipo_UpgradeCustomize);
        texto(u.prd_cod_Productos_UpgradeCustomize);
        texto(u.prd_valor_upgrade);
    }

    // A list's _items: every empty list of one element type shares one empty array, as .NET's does.
    template <class T>
    void escribir_lista(std::int32_t id, const std::vector<T>& l, Tipo tipo_arreglo, const TipoLista& tipo) {
        encabezado(id, tipo.nombre, tipo.miembros, true);
        // The vector's address serves again as the array's key, under another kind. For an empty
        // list the key is nullptr, which is how the shared array comes about.
        referencia(tipo_arreglo, l.empty() ? nullptr : &l);
        i32(static_cast<std::int32_t>(l.size()));
        // The version of a list filled by n appends is n, the same as its size.
        i32(static_cast<std::int32_t>(l.size()));
    }

    // Fills the unused end of an array in the shortest form: nothing for 0, one null for 1, a
    // one-byte count up to 255, a four-byte count beyond. Five texts have capacity 8 and leave 3
    // (0D 03); 600 have 1024 and leave 424, which takes the long form.
    void nulos(std::int64_t n) {
        if (n == 1) {
            byte(0x0A);
        } else if (n > 1 && n < 256) {
            byte(0x0D);
            byte(static_cast<std::uint8_t>(n));
        } else if (n >= 256) {
            byte(0x0E);
            i32(static_cast<std::int32_t>(n));
        }
    }

    void escribir_arreglo_textos(std::int32_t id, const std::vector<std::string>* l) {
        byte(0x11);
        i32(id);
        // nullptr stands for the shared empty array, of length 0.
        const std::int32_t largo = l ? capacidad(l->size()) : 0;
        i32(largo);
        if (!l)
            return;
        for (const std::string& s : *l) texto_presente(s);
        nulos(largo - static_cast<std::int64_t>(l->size()));
    }

    template <class T>
    void escribir_arreglo_registros(std::int32_t id, const std::vector<T>* l, const std::string& nombre,
                                    Tipo tipo) {
        // Before the array's first byte, since it may write the library record.
        const std::int32_t id_biblioteca = biblioteca();
        byte(0x07);
        i32(id);
        byte(0x00);
        i32(1);
        const std::int32_t largo = l ? capacidad(l->size()) : 0;
        i32(largo);
        byte(kClase);
        lps(nombre);
        i32(id_biblioteca);
        if (!l)
            return;
        // Records are known by their address in the vector, so two with equal contents remain two
        // objects.
        for (const T& r : *l) referencia(tipo, &r);
        nulos(largo - static_cast<std::int64_t>(l->size()));
    }

    // The cast is unchecked: p.tipo must be the kind that referencia was given for this C++ type.
    template <class T>
    static const T& como(const Pendiente& p) {
        return *static_cast<const T*>(p.objeto);
    }
    // Returns a pointer where como returns a reference, because an empty array has no vector
    // behind it.
    template <class T>
    static const std::vector<T>* arreglo(const Pendiente& p) {
        return static_cast<const std::vector<T>*>(p.objeto);
    }

    // Writes one queued object under the id it was promised. A new kind needs a case here that
    // casts to the type its referencia call passed.
    void escribir_pendiente(const Pendiente& p) {
        switch (p.tipo) {
            case Tipo::Mapa:
                break;  // written first, never queued
            case Tipo::Comparador:
                encabezado(p.id, nn::kComparador, {}, true);
                break;
            case Tipo::Pares:
                escribir_pares(p.id);
                break;
            case Tipo::Perfil:
                escribir_perfil(p.id, como<cls_Jugador_InfoUsuario>(p));
                break;
            case Tipo::ListaTextos:
                escribir_lista(p.id, como<std::vector<std::string>>(p), Tipo::ArregloTextos, lista_textos());
                break;
            case Tipo::ListaVehiculos:
                escribir_lista(p.id, como<std::vector<cls_Jugador_VehiculosObtenidos>>(p),
                               Tipo::ArregloVehiculos, lista_registros(nn::kVehiculo));
                break;
            case Tipo::ListaEventos:
                escribir_lista(p.id, como<std::vector<cls_Jugador_EventosJugados>>(p), Tipo::ArregloEventos,
                               lista_registros(nn::kEvento));
                break;
            case Tipo::ListaMejoras:
                escribir_lista(p.id, como<std::vector<cls_Jugador_UpgradesCustomizes_Comprados>>(p),
                               Tipo::ArregloMejoras, lista_registros(nn::kMejora));
                break;
            case Tipo::ArregloTextos:
                escribir_arreglo_textos(p.id, arreglo<std::string>(p));
                break;
            case Tipo::ArregloVehiculos:
                escribir_arreglo_registros(p.id, arreglo<cls_Jugador_VehiculosObtenidos>(p), nn::kVehiculo,
                                           Tipo::Vehiculo);
                break;
            case Tipo::ArregloEventos:
                escribir_arreglo_registros(p.id, arreglo<cls_Jugador_EventosJugados>(p), nn::kEvento,
                                           Tipo::Evento);
                break;
            case Tipo::ArregloMejoras:
                escribir_arreglo_registros(p.id, arreglo<cls_Jugador_UpgradesCustomizes_Comprados>(p),
                                           nn::kMejora, Tipo::Mejora);
                break;
            case Tipo::Vehiculo:
                escribir_vehiculo(p.id, como<cls_Jugador_VehiculosObtenidos>(p));
                break;
            case Tipo::Evento:
                escribir_evento(p.id, como<cls_Jugador_EventosJugados>(p));
                break;
            case Tipo::Mejora:
                escribir_mejora(p.id, como<cls_Jugador_UpgradesCustomizes_Comprados>(p));
                break;
        }
    }
};

}  // namespace

// A new Escritor for each call, so numbering starts at 1 again. Throws std::invalid_argument when
// the map holds more than one entry.
std::vector<std::uint8_t> escribir(const cls_Persistencia::tdic_EstructuraArchivo& dic_pEstructura) {
    return Escritor().escribir(dic_pEstructura);
}

}  // namespace nrbf_profile
