#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "persistence/cls_Persistencia.h"
#include "platform/services.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/save_failure.h"

using cls_GeneralDataModel::cls_Jugador_InfoUsuario;
namespace fs = std::filesystem;

namespace {

cls_Persistencia crear_persistencia(platform::Services& plataforma) {
    const std::string& frase = plataforma.settings().save_pass_phrase;
    return cls_Persistencia(plataforma.device().persistent_data_path(),
                            frase.empty() ? cls_Persistencia::default_pass_phrase() : frase,
                            plataforma.settings().save_file_max_bytes);
}

void escribir_perfil_nuevo(cls_Jugador_InfoUsuario& p, const std::string& id_dispositivo) {
    using namespace circuito_settings;
    p.prd_id = id_dispositivo == "n/a" ? "0" : id_dispositivo;
    p.prd_email = "--not user--";
    p.prd_nombre = "--not user--";
    p.prd_bolivares = 80000;
    p.prd_experiencia = 0;
    p.prd_nivel_actual = 1;
    p.prd_CodCarroSeleccionado = "";
    p.prd_BodyKit_Comprados.emplace();
    p.prd_SetResolution = enum_ResolucionPantalla::_1280x720;
    p.prd_Volumen = 1.0f;
    p.prd_TipoControl = enum_TipoControl::ACELEROMETRO;
    p.prd_Idioma = enum_Idioma::INGLES;
    p.prd_Velocimetro = enum_TipoVelocidad::MPH;
    p.prd_Sombras_CarRbt_Activadas = 1;
    p.prd_CarrerasJugadas = 0;
    p.prd_VehiculosObtenidos.emplace();
    p.prd_EventosJugados.emplace();
    p.prd_UpgCusComprados.emplace();
}

// Every screen takes these lists as present; a stored profile that lacks one gets it empty.
// (The paid progress prizes stay absent: the event screen repairs that list where it reads it.)
bool reparar_listas_ausentes(cls_Jugador_InfoUsuario& p) {
    bool reparado = false;
    auto reparar = [&reparado](auto& lista) {
        if (!lista) {
            lista.emplace();
            reparado = true;
        }
    };
    reparar(p.prd_VehiculosObtenidos);
    reparar(p.prd_EventosJugados);
    reparar(p.prd_UpgCusComprados);
    reparar(p.prd_BodyKit_Comprados);
    return reparado;
}

// The name beside the save file under which an unreadable one is kept; never an existing file.
fs::path nombre_para_guardar_ilegible(const fs::path& archivo, const platform::LocalDate& hoy) {
    char fecha[16];
    std::snprintf(fecha, sizeof fecha, "%04d-%02d-%02d", hoy.year, hoy.month, hoy.day);
    const std::string base = archivo.filename().string() + ".unreadable-" + fecha;
    fs::path candidato = archivo.parent_path() / base;
    for (int n = 2; fs::exists(candidato); ++n) {
        candidato = archivo.parent_path() / (base + "-" + std::to_string(n));
    }
    return candidato;
}

// Moves the unreadable file aside (or copies it when it cannot be moved); returns where it went.
// Throws when it can be neither moved nor copied, so that nothing ever overwrites it.
fs::path guardar_archivo_ilegible(const fs::path& archivo, const platform::LocalDate& hoy,
                                  const std::string& motivo) {
    const fs::path destino = nombre_para_guardar_ilegible(archivo, hoy);
    std::error_code error;
    fs::rename(archivo, destino, error);
    if (!error) {
        return destino;
    }
    if (fs::copy_file(archivo, destino, fs::copy_options::none, error) && !error) {
        return destino;
    }
    throw std::runtime_error("the save file " + archivo.string() + " cannot be read (" + motivo +
                             ") and cannot be kept aside as " + destino.string() + " (" + error.message() +
                             "); it was left untouched");
}

}  // namespace

void cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario() {
    platform::Services& plataforma = platform_services();
    cls_Persistencia persistencia = crear_persistencia(plataforma);
    // Saves that crashed half way left their temporary files; a running writer's are locked and stay.
    if (const auto quitados = persistencia.clean_stale_temporaries(); !quitados.empty())
        save_report::report_stale_temporaries_removed(quitados.size(), persistencia.save_file_path());

    std::optional<cls_Jugador_InfoUsuario> cargado;
    bool recuperado = false;
    try {
        cargado = persistencia.mtd_Obtener_InfoUsuario();
    } catch (const std::exception& falla) {
        // A profile we cannot read is still the player's progress: keep it, start afresh.
        const fs::path archivo =
            plataforma.device().persistent_data_path() / cls_Persistencia::kNombreArchivo;
        const fs::path guardado =
            guardar_archivo_ilegible(archivo, plataforma.device().today(), falla.what());
        save_report::report_unreadable_profile(archivo, guardado, falla.what());
        cls_ControlGeneral::unreadable_profile_recovered = true;
        cls_ControlGeneral::unreadable_profile_kept_as = guardado.string();
        recuperado = true;
    }

    if (!cargado || recuperado) {
        g_obj_InfoUsuarioActual = cls_Jugador_InfoUsuario{};
    } else {
        g_obj_InfoUsuarioActual = std::move(*cargado);
    }
    if (!g_obj_InfoUsuarioActual.prd_id) {
        escribir_perfil_nuevo(g_obj_InfoUsuarioActual, plataforma.device().unique_identifier());
        save_report::save_and_report(persistencia, g_obj_InfoUsuarioActual);
    } else if (reparar_listas_ausentes(g_obj_InfoUsuarioActual)) {
        save_report::save_and_report(persistencia, g_obj_InfoUsuarioActual);
    }

    if (g_TipoMarcaNeumatico.empty()) {
        g_TipoMarcaNeumatico[enum_TipoMarcaNeumatico::Tire_Mark] = "Material/MarcasDeNeumaticos/Tire Mark";
        g_TipoMarcaNeumatico[enum_TipoMarcaNeumatico::Tire_Mud] = "Material/MarcasDeNeumaticos/Tire Mud";
        g_TipoMarcaNeumatico[enum_TipoMarcaNeumatico::Tire_Dirt] = "Material/MarcasDeNeumaticos/Tire Dirt";
        g_TipoMarcaNeumatico[enum_TipoMarcaNeumatico::Tire_Ice] = "Material/MarcasDeNeumaticos/Tire Ice";
    }
    plataforma.audio().set_master_volume(g_obj_InfoUsuarioActual.prd_Volumen);
}
