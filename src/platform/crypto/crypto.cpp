#include "platform/crypto/crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <string>

namespace platform {

namespace {

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

[[noreturn]] void fail(const std::string& what) {
    const unsigned long code = ERR_get_error();
    std::string text = what;
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += ": ";
        text += buffer;
    }
    ERR_clear_error();
    throw CryptoError(text);
}

constexpr std::size_t kBlock = 8;

// Padding is done here rather than by OpenSSL so that a bad pad can be told apart from other errors.
std::vector<std::uint8_t> run_des(const Md5Digest& key, std::span<const std::uint8_t> in, bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        fail("Triple DES: cannot allocate a cipher context");
    if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
        fail("Triple DES: cannot initialise the cipher");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    std::vector<std::uint8_t> out(in.size() + kBlock);
    int written = 0;
    int total = 0;
    if (!in.empty()) {
        if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1)
            fail("Triple DES: cipher update failed");
        total = written;
    }
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + total, &written) != 1)
        fail("Triple DES: cipher final failed");
    total += written;
    out.resize(static_cast<std::size_t>(total));
    return out;
}

}  // namespace

Md5Digest md5(std::span<const std::uint8_t> data) {
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx)
        fail("MD5: cannot allocate a digest context");
    Md5Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 || length != digest.size())
        fail("MD5: digest failed");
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
