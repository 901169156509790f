#include "platform/crypto/crypto.h"

// OpenSSL's own MD5 and DES block functions, not its EVP layer: the first EVP fetch loads the
// configuration and the default provider and names every algorithm it has, which cost a headless
// race some 7 % of its start for one digest and one cipher. The functions are deprecated in
// OpenSSL 3 but still built in, and give the same bytes (the save-file samples check it).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>
#include <openssl/md5.h>

#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr std::size_t kBlock = 8;

// Padding is done here rather than by OpenSSL so that a bad pad can be told apart from other errors.
std::vector<std::uint8_t> run_des(const Md5Digest& key, std::span<const std::uint8_t> in, bool encrypt) {
    DES_cblock k1;
    DES_cblock k2;
    std::memcpy(k1, key.data(), kBlock);
    std::memcpy(k2, key.data() + kBlock, kBlock);
    // Unchecked: the key's parity bits are ignored, as the EVP cipher ignores them.
    DES_key_schedule s1;
    DES_key_schedule s2;
    DES_set_key_unchecked(&k1, &s1);
    DES_set_key_unchecked(&k2, &s2);
    std::vector<std::uint8_t> out(in.size());
    for (std::size_t at = 0; at + kBlock <= in.size(); at += kBlock) {
        DES_cblock block;
        DES_cblock result;
        std::memcpy(block, in.data() + at, kBlock);
        DES_ecb3_encrypt(&block, &result, &s1, &s2, &s1, encrypt ? DES_ENCRYPT : DES_DECRYPT);
        std::memcpy(out.data() + at, result, kBlock);
    }
    return out;
}

}  // namespace

Md5Digest md5(std::span<const std::uint8_t> data) {
    Md5Digest digest{};
    MD5(data.data(), data.size(), digest.data());
    return digest;
}

Md5Digest md5(std::string_view text) {
    return md5(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> des_ede2_ecb_encrypt(const Md5Digest& key, std::span<const std::uint8_t> plain) {
    const std::size_t pad = kBlock - plain.size() % kBlock;
    std::vector<std::uint8_t> padded(plain.begin(), plain.end());
    padded.insert(padded.end(), pad, static_cast<std::uint8_t>(pad));
    return run_des(key, padded, true);
}

std::vector<std::uint8_t> des_ede2_ecb_decrypt(const Md5Digest& key, std::span<const std::uint8_t> cipher) {
    if (cipher.empty())
        throw CryptoError("Triple DES: nothing to decipher (0 bytes)");
    if (cipher.size() % kBlock != 0)
        throw CryptoError("Triple DES: length " + std::to_string(cipher.size()) + " is not a multiple of 8");
    std::vector<std::uint8_t> plain = run_des(key, cipher, false);
    const std::size_t pad = plain.back();
    if (pad < 1 || pad > kBlock)
        throw CryptoError("Triple DES: invalid pad length " + std::to_string(pad) + " (wrong pass phrase?)");
    for (std::size_t i = plain.size() - pad; i < plain.size(); ++i) {
        if (plain[i] != pad)
            throw CryptoError("Triple DES: invalid pad bytes at position " + std::to_string(i) +
                              " (wrong pass phrase?)");
    }
    plain.resize(plain.size() - pad);
    return plain;
}

}  // namespace platform
