#pragma once
// A stable identifier for this machine that does not reveal the machine id itself: systemd asks
// applications to hash it with a key of their own rather than hand it out.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// 32 lower-case hex digits derived from a machine id; "n/a" for an empty or unset id.
std::string device_identifier_from_machine_id(std::string_view machine_id);

// The identifier from the first readable machine-id file; "n/a" when none has one.
std::string read_device_identifier(const std::vector<std::filesystem::path>& machine_id_files = {
                                       "/etc/machine-id", "/var/lib/dbus/machine-id"});

// 64-bit FNV-1a, stable across builds and runs (std::hash is not).
std::uint64_t fnv1a_64(std::string_view bytes, std::uint64_t basis = 0xcbf29ce484222325ull);

}  // namespace platform
