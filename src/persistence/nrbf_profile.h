#pragma once
// The save message of the profile: the root map written as a .NET build of the game's records writes
// it, and read back by structure and member order whatever names the file carries.
#include <cstdint>
#include <span>
#include <vector>

#include "persistence/cls_Persistencia.h"

namespace nrbf_profile {

// One string object per distinct text, lists with the capacity an append-only List<T> has; for the two
// sample profiles this is byte for byte what the .NET formatter writes.
std::vector<std::uint8_t> escribir(const cls_Persistencia::tdic_EstructuraArchivo& dic_pEstructura);

// Throws nrbf::NrbfError when the message is malformed or does not hold a profile map.
cls_Persistencia::tdic_EstructuraArchivo leer(std::span<const std::uint8_t> byte_pMensaje);

}  // namespace nrbf_profile
