#pragma once
// A reference to a scene object that cannot dangle: an index into the engine's object table and
// the generation the slot had when the object was made. Engine::resolve() gives nullptr once the
// object is gone (destroyed, or left behind by a scene load).
#include <cstdint>
#include <functional>

namespace platform {

struct ObjectHandle {
    static constexpr std::uint32_t invalid_index = 0xFFFFFFFFu;

    std::uint32_t index = invalid_index;
    std::uint32_t generation = 0;

    bool is_null() const { return index == invalid_index; }
    bool operator==(const ObjectHandle&) const = default;
};

}  // namespace platform

template <>
struct std::hash<platform::ObjectHandle> {
    std::size_t operator()(const platform::ObjectHandle& h) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t{h.generation} << 32) | h.index);
    }
};
