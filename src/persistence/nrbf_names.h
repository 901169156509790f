/*
 * Builds the .NET type names of the save message's records, lists and maps as ready-made strings
 * during static initialisation. Two helpers put a type name and its assembly in square brackets,
 * the form a generic argument takes, and the names of generic types are assembled from their
 * results. A constant has to be defined below the ones it uses, because these strings are
 * initialised in order of definition.
 */
#pragma once
// Type, library and member names as a C# build of the game's records carries them in the save message.
#include <string>

namespace nrbf_names {

inline const std::string kBiblioteca =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline const std::string kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr int kIdBiblioteca = 5;

inline std::string de_biblioteca(const std::string& tipo) {
    return "[" + tipo + ", " + kBiblioteca + "]";
}
inline std::string de_mscorlib(const std::string& tipo) {
    return "[" + tipo + ", " + kMscorlib + "]";
}

inline const std::string kClave = "cls_Persistencia+enum_Cmd_DataModel";
// Brackets nest twice: the outer pair holds the argument list and each argument brings its own
// pair, so the tail reads [[key type, library],[System.Object, mscorlib]]. The 2 is the number of
// type arguments.
inline const std::string kPar = "System.Collections.Generic.KeyValuePair`2[" + de_biblioteca(kClave) + "," +
                                de_mscorlib("System.Object") + "]";
inline const std::string kMapa = "System.Collections.Generic.Dictionary`2[" + de_biblioteca(kClave) + "," +
                                 de_mscorlib("System.Object") + "]";
inline const std::string kComparador =
    "System.Collections.Generic.EnumEqualityComparer`1[" + de_biblioteca(kClave) + "]";

inline const std::string kPerfil = "cls_GeneralDataModel+cls_Jugador_InfoUsuario";
inline const std::string kVehiculo = "cls_GeneralDataModel+cls_Jugador_VehiculosObtenidos";
inline const std::string kEvento = "cls_GeneralDataModel+cls_Jugador_EventosJugados";
inline const std::string kMejora = "cls_GeneralDataModel+cls_Jugador_UpgradesCustomizes_Comprados";

inline const std::string kResolucion = "cls_LogicaNegocio+enum_ResolucionPantalla";
inline const std::string kTipoControl = "cls_LogicaNegocio+enum_TipoControl";
inline const std::string kIdioma = "cls_LogicaNegocio+enum_Idioma";
inline const std::string kVelocidad = "cls_LogicaNegocio+enum_TipoVelocidad";
inline const std::string kClaseVehiculo = "cls_GeneralDataModel+enum_TipoClaseVehiculo";
inline const std::string kParticipacion = "cls_GeneralDataModel+enum_Tipo_ParticipacionCarreras";

// The argument must already carry its assembly and inner brackets, as the two helpers above return
// it; only the outer pair is added here.
inline std::string lista_de(const std::string& argumento) {
    return "System.Collections.Generic.List`1[" + argumento + "]";
}
inline const std::string kListaTextos = lista_de(de_mscorlib("System.String"));

// The compiler's name for the field behind an auto-property.
inline std::string campo(const std::string& propiedad) {
    return "<" + propiedad + ">k__BackingField";
}

}  // namespace nrbf_names
