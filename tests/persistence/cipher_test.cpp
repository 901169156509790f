/*
 * Checks the save-file cipher against known MD5 digests, against sample files in both directions,
 * and on made-up input for lengths and padding. mtd_Encriptar pads the text to a multiple of eight
 * bytes and enciphers it block by block; mtd_Desencriptar undoes both and throws CryptoError on a
 * bad length or pad. Each check makes its own Servicio, so no state passes between tests; without
 * an argument it uses the default pass phrase.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "persistence/cls_Persistencia.h"
#include "persistence/test_profiles.h"
#include "platform/crypto/crypto.h"

namespace {

using test_profiles::leer_binario;
using test_profiles::muestras;
using Servicio = cls_Persistencia::cls_ServicioEncriptacion;

std::string hex(const platform::Md5Digest& d) {
    std::string s;
    char b[3];
    for (auto x : d) {
        // Two digits and the terminator fill the three bytes. The 02 keeps a leading zero, so 9 is
        // written as "09".
        std::snprintf(b, sizeof b, "%02x", x);
        s += b;
    }
    return s;
}

TEST(Cifrado, Md5MatchesKnownDigests) {
    EXPECT_EQ(hex(platform::md5(std::string_view(""))), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(hex(platform::md5(std::string_view("abc"))), "900150983cd24fb0d6963f7d28e17f72");
    // The game's key as the save-file notes give it.
    EXPECT_EQ(hex(platform::md5(cls_Persistencia::default_pass_phrase())),
              "ef94d72dd60aed5b57cc08feae030f5a");
    EXPECT_EQ(cls_Persistencia::default_pass_phrase().size(), 99u);
    EXPECT_EQ(Servicio().str_gLlaveEncriptacion_MD5(), cls_Persistencia::default_pass_phrase());
}

// The samples were enciphered by the .NET runtime: both directions must give its bytes.
TEST(Cifrado, MatchesTheDotNetCipherOnTheSamples) {
    for (const char* nombre : {"new", "empty-lists"}) {
        SCOPED_TRACE(nombre);
        const auto cifrado = leer_binario(muestras() / (std::string(nombre) + ".ovr"));
        const auto claro = leer_binario(muestras() / (std::string(nombre) + ".nrbf"));
        // An empty sample would make the comparisons below say little.
        ASSERT_FALSE(cifrado.empty());
        EXPECT_EQ(Servicio().mtd_Desencriptar(cifrado), claro);
        // Comparing ciphertext byte for byte works because the same text and key always give the
        // same output.
        EXPECT_EQ(Servicio().mtd_Encriptar(claro), cifrado);
    }
}

TEST(Cifrado, PadsEveryLengthToTheNextMultipleOfEightAndBack) {
    for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 4991u}) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> claro(n);
        // Neighbouring bytes differ, so blocks that were swapped or shifted would show.
        for (std::size_t i = 0; i < n; ++i) claro[i] = static_cast<std::uint8_t>(i * 37 + 11);
        const auto cifrado = Servicio().mtd_Encriptar(claro);
        // Padding adds at least one byte, so a text that already fills its blocks gains a whole
        // one: 7 bytes give 8, 8 give 16 and 4991 give 4992.
        EXPECT_EQ(cifrado.size(), 8 * (n / 8 + 1));
        EXPECT_EQ(Servicio().mtd_Desencriptar(cifrado), claro);
    }
}

TEST(Cifrado, RefusesBadLengths) {
    const auto cifrado = Servicio().mtd_Encriptar(std::vector<std::uint8_t>(20, 0x41));
    // The 20 bytes encipher to 24, and each length here cuts that short. 0 is a multiple of eight
    // but is refused too, since it leaves no pad byte to read.
    for (std::size_t n : {0u, 1u, 7u, 9u, 23u}) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> corto(cifrado.begin(),
                                        cifrado.begin() + static_cast<long>(std::min(n, cifrado.size())));
        if (n > cifrado.size())
            corto.resize(n, 0);
        EXPECT_THROW(Servicio().mtd_Desencriptar(corto), platform::CryptoError);
    }
}

// In ECB the first block of a ciphertext is a ciphertext of its own: enciphering 8 chosen bytes and
// keeping one block gives a message whose last byte is whatever pad byte the case needs.
TEST(Cifrado, RefusesInvalidPadBytes) {
    const std::vector<std::vector<std::uint8_t>> bloques = {
        {1, 2, 3, 4, 5, 6, 7, 0},     // pad length 0
        {1, 2, 3, 4, 5, 6, 7, 9},     // longer than a block
        {1, 2, 3, 4, 5, 9, 3, 3},     // pad bytes differ
        {8, 8, 8, 8, 8, 8, 8, 0x88},  // high bit set
    };
    for (const auto& b : bloques) {
        auto uno = Servicio().mtd_Encriptar(b);
        // Eight bytes encipher to sixteen, the second block being pure padding. Dropping it makes
        // the last byte of the chosen text count as the pad length.
        uno.resize(8);
        EXPECT_THROW(Servicio().mtd_Desencriptar(uno), platform::CryptoError);
    }
    // The counterpart that must pass: a last byte of 3 with three equal bytes leaves five. It
    // shows that the refusals above come from the pad bytes and not from the cut.
    auto valido = Servicio().mtd_Encriptar(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 3, 3, 3});
    valido.resize(8);
    EXPECT_EQ(Servicio().mtd_Desencriptar(valido), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

TEST(Cifrado, AnotherPassPhraseDoesNotDecipherTheSample) {
    const auto cifrado = leer_binario(muestras() / "new.ovr");
    const auto claro = leer_binario(muestras() / "new.nrbf");
    // The last phrase differs from the right one by a single trailing space.
    for (const std::string& frase :
         std::vector<std::string>{"", "otra frase", cls_Persistencia::default_pass_phrase() + " "}) {
        SCOPED_TRACE(frase);
        try {
            // A wrong key gives noise, which usually fails the pad check and throws. Now and then
            // the noise ends in a valid pad, such as a single 1, so a result that merely differs
            // from the sample also passes.
            EXPECT_NE(Servicio(frase).mtd_Desencriptar(cifrado), claro);
        } catch (const platform::CryptoError&) {
        }
    }
}

}  // namespace
