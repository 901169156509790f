#pragma once
// Bounds on what a reader of outside data takes in. A hostile file is refused with a message that
// names the limit it broke; no real profile comes near any of them (a late-game save is about 18 KB).
#include <cstddef>
#include <cstdint>

namespace save_file {

// Largest save file read; nearly a thousand times a full profile. Bigger files are refused before
// they are read. The game takes it from its settings (save_file_max_bytes).
inline constexpr std::uint64_t kMaxSaveFileBytes = 16u << 20;

// Largest JSON profile the tool reads.
inline constexpr std::uint64_t kMaxJsonBytes = 16u << 20;

// Deepest nesting of objects and arrays in a JSON profile; a profile needs four levels.
inline constexpr int kMaxJsonDepth = 32;

// What a parsed message may expand to once shared texts and records are copied out: this many
// times the message's size, plus a fixed allowance so that a tiny message is never short.
inline constexpr std::size_t kMaxExpansionFactor = 16;
inline constexpr std::size_t kExpansionAllowanceBytes = 64u << 10;

}  // namespace save_file
