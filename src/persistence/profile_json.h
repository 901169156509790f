#pragma once
// The profile as the save-file tool prints it: one field per line in declared order, texts escaped
// minimally, enumerations as numbers, floats in .NET's round-trip form. The reader takes the same
// JSON with keys in any order and enumerations by value or name, and refuses, naming the field, an
// unknown, duplicate or missing key, a null where the field cannot be absent, and a number out of the
// field's range (integers of their width, enumerations of their values, floats finite, the volume 0..1).
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/profile_records.h"

namespace save_file {

class ErrorJson : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Ends with one LF; nullopt prints as null.
std::string perfil_a_json(const std::optional<cls_GeneralDataModel::cls_Jugador_InfoUsuario>& obj_pPerfil);

// Throws ErrorJson naming the field that is wrong.
std::optional<cls_GeneralDataModel::cls_Jugador_InfoUsuario> perfil_desde_json(std::string_view str_pJson);

// .NET's "R" for a float: 7 significant digits when they read back as the same float, else 9; the
// float's exact value rounded half away from zero.
std::string flotante_round_trip(float flt_pValor);

}  // namespace save_file
