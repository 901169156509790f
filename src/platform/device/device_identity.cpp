/*
 * Turns the text of a machine-id file into a fixed-length identifier by trimming it, prefixing an
 * application key and hashing the result twice. The reader tries its paths in order, passes each
 * file's whole text to the derivation and stops at the first answer other than "n/a".
 */
#include "platform/device/device_identity.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace platform {

std::uint64_t fnv1a_64(std::string_view bytes, std::uint64_t basis) {
    std::uint64_t hash = basis;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string device_identifier_from_machine_id(std::string_view machine_id) {
    // Trimming both ends makes "abc" and "abc" plus a newline hash alike. The cast keeps isspace
    // defined for bytes above 0x7f.
    while (!machine_id.empty() && std::isspace(static_cast<unsigned char>(machine_id.back()))) {
        machine_id.remove_suffix(1);
    }
    while (!machine_id.empty() && std::isspace(static_cast<unsigned char>(machine_id.front()))) {
        machine_id.remove_prefix(1);
    }
    // systemd writes "uninitialized" until the first boot has completed.
    if (machine_id.empty() || machine_id == "uninitialized") {
        return "n/a";
    }
    const std::string keyed = "circuito device identifier:" + std::string(machine_id);
    // Two differently seeded passes give the 128 bits that the identifier's 32 digits show.
    const std::uint64_t halves[2] = {fnv1a_64(keyed), fnv1a_64(keyed, fnv1a_64("circuito second half"))};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::uint64_t half : halves) {
        // Highest digit first, sixteen per half with leading zeros kept: a half of 0x1f gives
        // fourteen zeros and then 1f.
        for (int shift = 60; shift >= 0; shift -= 4) {
            out += kHex[(half >> shift) & 0xf];
        }
    }
    return out;
}

std::string read_device_identifier(const std::vector<std::filesystem::path>& machine_id_files) {
    for (const auto& path : machine_id_files) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            continue;
        }
        std::string text(std::istreambuf_iterator<char>(in), {});
        if (std::string id = device_identifier_from_machine_id(text); id != "n/a") {
            return id;
        }
    }
    return "n/a";
}

}  // namespace platform
