#pragma once
// MD5 and two-key Triple DES (ECB, PKCS#7) as the save file needs them. This is the only place of the
// project that talks to OpenSSL.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace platform {

// A cipher operation failed: bad length, bad padding or an error inside the crypto library.
class CryptoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest md5(std::span<const std::uint8_t> data);
Md5Digest md5(std::string_view text);

// Triple DES with K1 = key[0..8), K2 = key[8..16), K3 = K1; electronic-codebook mode; PKCS#7 with an
// 8-byte block, so the output is always 1 to 8 bytes longer than the input.
std::vector<std::uint8_t> des_ede2_ecb_encrypt(const Md5Digest& key, std::span<const std::uint8_t> plain);

// Refuses an empty input, a length that is not a multiple of 8 and invalid pad bytes.
std::vector<std::uint8_t> des_ede2_ecb_decrypt(const Md5Digest& key, std::span<const std::uint8_t> cipher);

}  // namespace platform
