/*
 * Checks the binary message that holds a player profile in both directions, bytes to profile and
 * profile to bytes. Sample files pin the exact bytes, round trips cover profiles without a sample,
 * and a small byte builder writes messages in shapes that the project's own writer does not use.
 * Malformed input comes from changing the "new" sample at fixed offsets or from the builder, and
 * must end in nrbf::NrbfError. Tests that compare profiles go through leer_perfil, which expects a
 * map with one entry under kClave.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "persistence/cls_Persistencia.h"
#include "persistence/nrbf_message.h"
#include "persistence/test_profiles.h"

namespace {

using namespace test_profiles;
using Dic = cls_Persistencia::tdic_EstructuraArchivo;
constexpr auto kClave = cls_Persistencia::enum_Cmd_DataModel::cls_Jugador_InfoUsuario;
using Bytes = std::vector<std::uint8_t>;

// An absent profile still gives an entry, with a null value, which is not the same as an empty
// map.
Dic con(const std::optional<cls_Jugador_InfoUsuario>& p) {
    return Dic{{kClave, p}};
}

// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. When the
// key is missing, d.at throws std::out_of_range, so the calling test still fails.
std::optional<cls_Jugador_InfoUsuario> leer_perfil(const Bytes& mensaje) {
    const Dic d = cls_Persistencia::mtd_DesBinarizarObejeto(mensaje);
    EXPECT_EQ(d.size(), 1u);
    EXPECT_TRUE(d.contains(kClave));
    return d.at(kClave);
}

// Differs from the "new" sample in one field: emplace() turns the paid-prizes list from absent
// into present but empty, two states that the format keeps apart.
cls_Jugador_InfoUsuario muestra_empty_lists() {
    auto p = perfil_nuevo();
    p.prd_UltimasExperienciasPagadas.emplace();
    return p;
}

TEST(Nrbf, ReadsTheDotNetSamples) {
    EXPECT_EQ(leer_perfil(leer_binario(muestras() / "new.nrbf")), perfil_nuevo());
    EXPECT_EQ(leer_perfil(leer_binario(muestras() / "empty-lists.nrbf")), muestra_empty_lists());
}

// Compares whole messages, so record order, object ids and null runs are pinned too. A writer
// change that still reads back correctly can fail here.
TEST(Nrbf, WritesTheFormattersBytesForTheSamples) {
    EXPECT_EQ(cls_Persistencia::mtd_BinarizarObejeto(con(perfil_nuevo())),
              leer_binario(muestras() / "new.nrbf"));
    EXPECT_EQ(cls_Persistencia::mtd_BinarizarObejeto(con(muestra_empty_lists())),
              leer_binario(muestras() / "empty-lists.nrbf"));
}

struct CasoIdaVuelta {
    const char* nombre;
    std::optional<cls_Jugador_InfoUsuario> perfil;
};

std::vector<CasoIdaVuelta> casos_ida_vuelta() {
    std::vector<CasoIdaVuelta> c;
    c.push_back({"constructed", cls_Jugador_InfoUsuario{}});
    c.push_back({"null profile", std::nullopt});
    c.push_back({"new", perfil_nuevo()});
    c.push_back({"full", perfil_completo()});
    auto cinco = perfil_nuevo();  // five cars: an array of 8 ending in a run of three nulls
    for (int i = 0; i < 5; ++i)
        cinco.prd_VehiculosObtenidos->push_back(perfil_completo().prd_VehiculosObtenidos->at(i));
    c.push_back({"five cars", cinco});
    auto largo = perfil_nuevo();  // 513 kits: capacity 1024, a run of 511 nulls needs the 32-bit count
    largo.prd_BodyKit_Comprados.emplace();
    // i % 300 repeats names: K0 to K212 stand at positions 0 to 212 and again at 300 to 512, so
    // equal strings in one list must come back in both places.
    for (int i = 0; i < 513; ++i) largo.prd_BodyKit_Comprados->push_back("K" + std::to_string(i % 300));
    c.push_back({"513 kits", largo});
    // Puts nulls between values that stay present, so a reader that lost its place after a null
    // would shift the later fields. Cars 3 and 4 set an absent list right before an empty one.
    auto nulos = perfil_completo();
    nulos.prd_id.reset();
    nulos.prd_BodyKit_Comprados.reset();
    nulos.prd_UpgCusComprados.reset();
    nulos.prd_VehiculosObtenidos->at(3).prd_rines_comprados.reset();
    nulos.prd_VehiculosObtenidos->at(4).prd_rines_comprados.emplace();
    nulos.prd_CalificoApp.reset();
    c.push_back({"absent fields among present", nulos});
    return c;
}

TEST(Nrbf, WriterOutputReadsBackEqual) {
    for (const auto& caso : casos_ida_vuelta()) {
        SCOPED_TRACE(caso.nombre);
        const Bytes m = cls_Persistencia::mtd_BinarizarObejeto(con(caso.perfil));
        EXPECT_EQ(leer_perfil(m), caso.perfil);
    }
}

TEST(Nrbf, IgnoresBytesAfterTheEndRecord) {
    const Bytes base = leer_binario(muestras() / "new.nrbf");
    // 0x00, 0x0B and 0x07 also start records in the hand-built messages below, so a reader that
    // went on after the end record would try to interpret these tails.
    for (const Bytes& cola : {Bytes{0x00}, Bytes{0x0B}, Bytes{0xFF, 0xFF, 0xFF}, Bytes(100, 0x07)}) {
        Bytes m = base;
        m.insert(m.end(), cola.begin(), cola.end());
        EXPECT_EQ(leer_perfil(m), perfil_nuevo());
    }
}

// Replaces every length-prefixed occurrence of a name (one-byte prefix) with another name.
Bytes renombrar(Bytes m, const std::string& de, const std::string& a) {
    EXPECT_LT(de.size(), 128u);
    EXPECT_LT(a.size(), 128u);
    // The length byte is part of the pattern, so "_items" matches as 06 followed by its six
    // characters and not as the tail of a longer name.
    Bytes patron{static_cast<std::uint8_t>(de.size())};
    patron.insert(patron.end(), de.begin(), de.end());
    Bytes nuevo{static_cast<std::uint8_t>(a.size())};
    nuevo.insert(nuevo.end(), a.begin(), a.end());
    int hechos = 0;
    // The search resumes behind the inserted name, so a new name that contained the old one could
    // not be replaced again without end.
    for (auto it = std::search(m.begin(), m.end(), patron.begin(), patron.end()); it != m.end();
         it = std::search(it, m.end(), patron.begin(), patron.end())) {
        // erase and insert invalidate iterators, so the position is taken anew from each return
        // value. Renaming "value__" to "v" removes 8 bytes and inserts 2.
        it = m.erase(it, it + static_cast<long>(patron.size()));
        it = m.insert(it, nuevo.begin(), nuevo.end()) + static_cast<long>(nuevo.size());
        ++hechos;
    }
    // Without a replacement the message would be unchanged and the rename test would prove
    // nothing.
    EXPECT_GT(hechos, 0) << de;
    return m;
}

// Another build of the game may carry other library, type and member names; records are known by
// their place and shape.
TEST(Nrbf, AcceptsOtherNames) {
    const auto completo = perfil_completo();
    Bytes m = cls_Persistencia::mtd_BinarizarObejeto(con(completo));
    m = renombrar(m, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", "Juego");
    m = renombrar(m, "cls_GeneralDataModel+cls_Jugador_InfoUsuario", "Perfil");
    m = renombrar(m, "cls_GeneralDataModel+cls_Jugador_VehiculosObtenidos", "Auto");
    m = renombrar(m, "<prd_id>k__BackingField", "id");
    m = renombrar(m, "<prd_Volumen>k__BackingField", "volume");
    m = renombrar(m, "<prd_cod_carro>k__BackingField", "car");
    m = renombrar(m, "value__", "v");
    m = renombrar(m, "_items", "items");
    m = renombrar(m, "KeyValuePairs", "Entries");
    EXPECT_EQ(leer_perfil(m), completo);
}

// A message built by hand, in shapes the game's own writer does not use but another .NET writer may.
class Constructor {
  public:
    Bytes b;
    void u8(std::uint8_t v) { b.push_back(v); }
    // Little-endian: 22 becomes 16 00 00 00 and -1 becomes FF FF FF FF.
    void i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    }
    // Writes a single length byte, so s must be shorter than 128 bytes; longer strings need a
    // multi-byte length.
    void lps(const std::string& s) {
        u8(static_cast<std::uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
};

// EnLinea stores an enumeration as a nested record with one value__ member, Entero as the bare
// 32-bit number.
enum class Enum { EnLinea, Entero };
enum class Clave { EnLinea, Caja, Entero };

struct Forma {
    const char* nombre;
    Enum enums;
    Clave clave;
    bool perfil_antes;  // the profile record stands before the map that references it
};

// The profile: prd_id "x", bolivares 7, body kits {"K1", "x"} in an array of 4, volume 0.5, language 1,
// speed unit 1, everything else absent or zero.
void perfil_a_mano(Constructor& c, Enum enums) {
    c.u8(0x05);
    c.i32(7);
    c.lps("Q");
    c.i32(22);
    for (int i = 0; i < 22; ++i) c.lps("m" + std::to_string(i));
    // One letter per member, 22 in all, in the order in which the values are written at the end of
    // the function. Count, letters and values must stay in step, since the names m0 to m21 tell
    // the reader nothing.
    const std::string t = "sssiilisllllefeeehisss";  // s text, i int, l list, e enum, f float, h short
    for (char x : t) {
        if (x == 's')
            c.u8(1);
        if (x == 'i' || x == 'f' || x == 'h')
            c.u8(0);
        if (x == 'l')
            c.u8(3);
        if (x == 'e')
            c.u8(enums == Enum::EnLinea ? 4 : 0);
    }
    // The type codes stand together in one block and their extra information in a second one,
    // hence two passes. Text needs no extra entry, while an inline enumeration adds its class name
    // and library id 5, declared at the start of mensaje_a_mano.
    for (char x : t) {
        if (x == 'i')
            c.u8(8);
        if (x == 'f')
            c.u8(11);
        if (x == 'h')
            c.u8(7);
        if (x == 'l')
            c.lps("LS");
        if (x == 'e') {
            if (enums == Enum::EnLinea) {
                c.lps("E");
                c.i32(5);
            } else {
                c.u8(8);
            }
        }
    }
    c.i32(5);
    // Each inline enumeration needs its own id. The four calls use -30 to -33 and stay clear of
    // the -4 and -6 used in the map pair.
    int negativo = -30;
    auto enum_valor = [&](std::int32_t v) {
        if (enums == Enum::Entero)
            return c.i32(v);
        c.u8(0x05);
        c.i32(negativo--);
        c.lps("E");
        c.i32(1);
        c.lps("value__");
        c.u8(0);
        c.u8(8);
        c.i32(5);
        c.i32(v);
    };
    c.u8(0x06), c.i32(8), c.lps("x");  // prd_id
    c.u8(0x0A);                        // email
    c.u8(0x0A);                        // nombre
    c.i32(7);                          // bolivares
    c.i32(0);                          // experiencia
    c.u8(0x0A);                        // paid prizes
    c.i32(0);                          // nivel
    c.u8(0x0A);                        // selected car
    c.u8(0x09), c.i32(20);             // body kits, written later
    c.u8(0x0A), c.u8(0x0A), c.u8(0x0A);
    enum_valor(0);  // resolution
    float f = 0.5f;
    // Copies the bits of the float: 0.5f is 0x3F000000, so i32 writes 00 00 00 3F.
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    c.i32(static_cast<std::int32_t>(bits));
    enum_valor(0);     // control
    enum_valor(1);     // language
    enum_valor(1);     // speed unit
    c.u8(0), c.u8(0);  // shadows
    c.i32(0);          // races
    c.u8(0x0A), c.u8(0x0A), c.u8(0x0A);
}

// Writes list 20, to which the profile refers, and then its array 21. The list claims 2 elements
// while the array has 4 slots: "K1", a reference to string 8 and a null run of 2. The reader has
// to stop at the list's size and leave out the empty slots.
void lista_a_mano(Constructor& c) {
    c.u8(0x04), c.i32(20), c.lps("LS"), c.i32(3);
    c.lps("a"), c.lps("b"), c.lps("c");
    c.u8(6), c.u8(0), c.u8(0), c.u8(8), c.u8(8);
    c.u8(0x09), c.i32(21), c.i32(2), c.i32(9);
    c.u8(0x11), c.i32(21), c.i32(4);
    c.u8(0x06), c.i32(22), c.lps("K1");
    c.u8(0x09), c.i32(8);  // the same string object as prd_id
    c.u8(0x0D), c.u8(2);
}

// Ids tie the records together: root 1 is the map, 2 its comparer, 3 the array of pairs, 7 the
// profile and 20 the body kit list. The pair names profile 7 by reference, which points forward
// unless perfil_antes puts that record ahead of the map.
Bytes mensaje_a_mano(const Forma& forma) {
    Constructor c;
    c.u8(0x00), c.i32(1), c.i32(-1), c.i32(1), c.i32(0);
    c.u8(0x0C), c.i32(5), c.lps("L");
    if (forma.perfil_antes)
        perfil_a_mano(c, forma.enums);
    c.u8(0x04), c.i32(1), c.lps("M"), c.i32(4);
    c.lps("Version"), c.lps("Comparer"), c.lps("HashSize"), c.lps("KeyValuePairs");
    c.u8(0), c.u8(3), c.u8(0), c.u8(3);
    c.u8(8), c.lps("C"), c.u8(8), c.lps("P[]");
    c.i32(1), c.u8(0x09), c.i32(2), c.i32(3), c.u8(0x09), c.i32(3);
    c.u8(0x04), c.i32(2), c.lps("C"), c.i32(0);
    c.u8(0x07), c.i32(3), c.u8(0), c.i32(1), c.i32(1), c.u8(3), c.lps("P");
    c.u8(0x04), c.i32(-4), c.lps("P"), c.i32(2), c.lps("key"), c.lps("value");
    // Each branch writes the type codes of the pair and then the key, whose number is 0 in each
    // form. The second code describes the value slot and does not change.
    switch (forma.clave) {
        case Clave::EnLinea:
            c.u8(4), c.u8(2), c.lps("K"), c.i32(5);
            c.u8(0x05), c.i32(-6), c.lps("K"), c.i32(1), c.lps("value__"), c.u8(0), c.u8(8), c.i32(5),
                c.i32(0);
            break;
        case Clave::Caja:  // a key in an object-typed slot: a boxed primitive
            c.u8(2), c.u8(2);
            c.u8(0x08), c.u8(8), c.i32(0);
            break;
        case Clave::Entero:
            c.u8(0), c.u8(2), c.u8(8);
            c.i32(0);
            break;
    }
    c.u8(0x09), c.i32(7);
    if (!forma.perfil_antes)
        perfil_a_mano(c, forma.enums);
    lista_a_mano(c);
    c.u8(0x0B);
    return c.b;
}

TEST(Nrbf, ReadsOtherWritersShapes) {
    // The resets match the three nulls that end the hand-built profile, so the comparison does not
    // depend on what the constructor puts in those fields.
    cls_Jugador_InfoUsuario esperado;
    esperado.prd_id = "x";
    esperado.prd_bolivares = 7;
    esperado.prd_BodyKit_Comprados = std::vector<std::string>{"K1", "x"};
    esperado.prd_Volumen = 0.5f;
    esperado.prd_Idioma = cs::enum_Idioma::ESPAÑOL;
    esperado.prd_Velocimetro = cs::enum_TipoVelocidad::MPH;
    esperado.prd_CalificoApp.reset();
    esperado.prd_UltimaFechaPremioEntregado.reset();
    esperado.prd_AvisarNuevasCaracteristicas.reset();
    const Forma formas[] = {
        {"inline enums, inline key", Enum::EnLinea, Clave::EnLinea, false},
        {"enums as plain integers", Enum::Entero, Clave::EnLinea, false},
        {"boxed key", Enum::EnLinea, Clave::Caja, false},
        {"key as plain integer", Enum::Entero, Clave::Entero, false},
        {"profile before the map (backward reference)", Enum::EnLinea, Clave::EnLinea, true},
    };
    for (const Forma& f : formas) {
        SCOPED_TRACE(f.nombre);
        EXPECT_EQ(leer_perfil(mensaje_a_mano(f)), esperado);
    }
}

struct CasoMalo {
    const char* nombre;
    Bytes mensaje;
    const char* dice;  // part of the error text
};

Bytes con_byte(Bytes m, std::size_t en, std::uint8_t v) {
    m.at(en) = v;
    return m;
}

Bytes sin(Bytes m, std::size_t desde, std::size_t n) {
    m.erase(m.begin() + static_cast<long>(desde), m.begin() + static_cast<long>(desde + n));
    return m;
}

// Offsets in the sample "new": the header's major version at 0x09, the pair's value reference at
// 0x065A, the profile's member count at 0x0691, the first list's _size at 0x0F5F, the last record at 0x137E.
TEST(Nrbf, RejectsMalformedMessagesWithAMessage) {
    const Bytes nuevo = leer_binario(muestras() / "new.nrbf");
    // 4991 is 0x137F, so the last byte sits at 0x137E. The offsets fit this exact sample, and
    // ASSERT stops the test before wrong bytes are changed.
    ASSERT_EQ(nuevo.size(), 4991u);
    Bytes raiz_perfil = nuevo;
    raiz_perfil[1] = 7;  // root id names the profile, not the map
    Bytes grande = nuevo;
    grande[0x0F5F] = 5;  // an empty list that claims five elements
    // The header takes 17 bytes: a tag and four 32-bit numbers, with the root id at 1 and the
    // major version at 0x09. The dangling reference overwrites the id at 0x065B, one byte behind
    // its tag, with 99.
    const std::vector<CasoMalo> casos = {
        {"empty", {}, "ends inside"},
        {"no header", sin(nuevo, 0, 17), "not a serialized stream"},
        {"major version 2", con_byte(nuevo, 0x09, 2), "version"},
        {"no end record", Bytes(nuevo.begin(), nuevo.end() - 1), "ends inside"},
        {"cut in half", Bytes(nuevo.begin(), nuevo.begin() + 2400), "ends inside"},
        {"root is the profile", raiz_perfil, "map"},
        {"dangling reference", con_byte(nuevo, 0x065B, 0x63), "does not hold"},
        {"member count off", con_byte(nuevo, 0x0691, 21), ""},
        {"list larger than its array", grande, "size of 5"},
        {"unknown record type", con_byte(nuevo, 0x137E, 0x2A), "record type"},
        {"hand-built with a null run in a member",
         [] {
             Bytes m = mensaje_a_mano({"", Enum::Entero, Clave::EnLinea, false});
             // the profile's e-mail (a single null) becomes a null run
             const Bytes patron{0x06, 8, 0, 0, 0, 1, 'x', 0x0A};
             // The pattern is the string record of prd_id (id 8, length 1, "x") and the null
             // behind it, so it + 7 is that null. The inserted 2 becomes the length of the run.
             auto it = std::search(m.begin(), m.end(), patron.begin(), patron.end());
             *(it + 7) = 0x0D;
             m.insert(it + 8, 2);
             return m;
         }(),
         "null run"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // An exception of another type is not caught here and fails the test too, so malformed
        // input has to surface as NrbfError.
        try {
            cls_Persistencia::mtd_DesBinarizarObejeto(caso.mensaje);
            ADD_FAILURE() << "no exception";
        } catch (const nrbf::NrbfError& e) {
            EXPECT_NE(std::string(e.what()).find(caso.dice), std::string::npos) << e.what();
        }
    }
}

// Counts and lengths that claim far more than the message holds must fail before anything is allocated.
TEST(Nrbf, HugeCountsFailWithoutAllocating) {
    auto cabecera = [] {
        Constructor c;
        c.u8(0x00), c.i32(1), c.i32(-1), c.i32(1), c.i32(0);
        return c;
    };
    std::vector<std::pair<const char*, Bytes>> casos;
    {
        Constructor c = cabecera();  // string of 2^32-1 bytes
        // Each length byte carries seven bits, low group first: four times 7 bits and the 4 bits
        // of 0x0F give 32 ones.
        c.u8(0x06), c.i32(1), c.u8(0xFF), c.u8(0xFF), c.u8(0xFF), c.u8(0xFF), c.u8(0x0F);
        casos.emplace_back("string length", c.b);
    }
    {
        Constructor c = cabecera();  // class with 2^31-1 members
        c.u8(0x04), c.i32(1), c.lps("X"), c.i32(0x7FFFFFFF);
        casos.emplace_back("member count", c.b);
    }
    {
        Constructor c = cabecera();  // primitive array of 2^31-1 doubles
        c.u8(0x0F), c.i32(1), c.i32(0x7FFFFFFF), c.u8(6);
        casos.emplace_back("primitive array", c.b);
    }
    {
        Constructor c = cabecera();  // 2^31-1 slots, all but one filled by one null run
        // A null run fills slots without using bytes, so the message length sets no bound: these
        // 31 bytes describe 2^31-1 slots.
        c.u8(0x10), c.i32(1), c.i32(0x7FFFFFFF), c.u8(0x0E), c.i32(0x7FFFFFFE);
        casos.emplace_back("object array of nulls", c.b);
    }
    {
        Constructor c = cabecera();  // a rectangular array whose lengths multiply past 2^31
        // 0x10000 times 0x10000 is 2^32, which wraps to 0 in 32 bits and would pass for an empty
        // array.
        c.u8(0x07), c.i32(1), c.u8(2), c.i32(2), c.i32(0x10000), c.i32(0x10000), c.u8(1);
        casos.emplace_back("rank overflow", c.b);
    }
    {
        Constructor c = cabecera();  // struct records nested 100 deep
        // The one member of each record has the next record as its value, so a recursive parser
        // goes a level deeper each time.
        for (int i = 0; i < 100; ++i) {
            c.u8(0x04), c.i32(-1 - i), c.lps("S"), c.i32(1), c.lps("s"), c.u8(2);
        }
        casos.emplace_back("nesting", c.b);
    }
    for (const auto& [nombre, m] : casos) {
        SCOPED_TRACE(nombre);
        EXPECT_THROW(nrbf::parse(m), nrbf::NrbfError);
    }
}

}  // namespace
