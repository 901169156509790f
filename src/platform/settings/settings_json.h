#pragma once
// Reading a settings file as JSON within bounds: a settings file is a few hundred bytes, so one over
// 1 MiB, a device or a pipe that never ends, or nesting deeper than 32 levels is refused, naming the file
// and the limit, before it can cost memory or stack.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace platform {

inline constexpr std::size_t kMaxSettingsFileBytes = 1u << 20;
inline constexpr int kMaxSettingsDepth = 32;

// The file's JSON value, whatever its type. Throws SettingsError: "cannot open settings file ...", "...
// is not valid JSON: ...", or a limit.
nlohmann::json read_settings_json(const std::filesystem::path& path);

}  // namespace platform
