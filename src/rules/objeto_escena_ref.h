#pragma once
// A reference to a scene object that survives the object's destruction without dangling: an index
// and a generation, compared by the scene that owns the object. A default reference names no object.
// The game state keeps the player's car object this way.
#include <cstdint>

struct obj_ObjetoEscenaRef {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool is_null() const { return generation == 0; }
    bool operator==(const obj_ObjetoEscenaRef&) const = default;
};
