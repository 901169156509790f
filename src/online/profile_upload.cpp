/*
 * Turns a player profile into one HTTP GET and turns its outcome into the connection state held in
 * cls_ControlGeneral. Data runs one way: build_upload_summary reduces the profile to a summary,
 * upload_url lays that out as a query, send_profile_upload waits for the answer frame by frame,
 * and apply_upload_reply writes the result into static state. The summary has to be built before
 * the routine starts, because the routine owns its copy and does not look at the profile.
 */
#include "online/profile_upload.h"

#include <array>
#include <utility>

#include "platform/net/http_client.h"
#include "platform/services.h"
#include "protocol/upload_parameters.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace online {

namespace {

using enum_CmdBusqueda = cls_LogicaNegocio::enum_CmdBusqueda;
namespace cs = circuito_settings;

std::string resolution_name(cs::enum_ResolucionPantalla value) {
    switch (value) {
        case cs::enum_ResolucionPantalla::_800x480:
            return std::string(protocol::values::kResolution800);
        case cs::enum_ResolucionPantalla::_1024x600:
            return std::string(protocol::values::kResolution1024);
        case cs::enum_ResolucionPantalla::_1280x720:
            return std::string(protocol::values::kResolution1280);
    }
    // A value outside the enumeration has no name; its number is what the name would be.
    return std::to_string(static_cast<std::int32_t>(value));
}

// FLECHAS has no letter, so it gives nullopt just as a value outside the enumeration does.
// upload_url then sends that parameter empty, where the other helpers here fall back to digits.
std::optional<std::string> control_letter(cs::enum_TipoControl value) {
    switch (value) {
        case cs::enum_TipoControl::GAMEPAD:
            return std::string(protocol::values::kControlGamepad);
        case cs::enum_TipoControl::JOYSTICK:
            return std::string(protocol::values::kControlJoystick);
        case cs::enum_TipoControl::ACELEROMETRO:
            return std::string(protocol::values::kControlTilt);
        case cs::enum_TipoControl::FLECHAS:
            break;
    }
    return std::nullopt;
}

std::string language_letter(cs::enum_Idioma value) {
    switch (value) {
        case cs::enum_Idioma::INGLES:
            return std::string(protocol::values::kLanguageEnglish);
        case cs::enum_Idioma::ESPAÑOL:
            return std::string(protocol::values::kLanguageSpanish);
    }
    // The fallback keeps one character of the number: a value of 12 gives "1".
    return std::to_string(static_cast<std::int32_t>(value)).substr(0, 1);
}

std::string speed_letter(cs::enum_TipoVelocidad value) {
    switch (value) {
        case cs::enum_TipoVelocidad::KPH:
            return std::string(protocol::values::kSpeedKph);
        case cs::enum_TipoVelocidad::MPH:
            return std::string(protocol::values::kSpeedMph);
    }
    return std::to_string(static_cast<std::int32_t>(value)).substr(0, 1);
}

}  // namespace

InfoUserParaServidor build_upload_summary(const cls_GeneralDataModel::cls_Jugador_InfoUsuario& profile) {
    InfoUserParaServidor summary;
    summary.prd_id = profile.prd_id;
    summary.prd_bolivares = profile.prd_bolivares;
    summary.prd_experiencia = profile.prd_experiencia;

    // Set first, so that no selected car, an empty code and a code without a match all end as the
    // same present but empty text.
    summary.prd_CodCarroSeleccionado = std::string();
    if (profile.prd_CodCarroSeleccionado && !profile.prd_CodCarroSeleccionado->empty()) {
        const auto cars =
            cls_LogicaNegocio::mtd_ObtenerCarros(*profile.prd_CodCarroSeleccionado, enum_CmdBusqueda::ID);
        // A code the catalogue lacks (an edited save file) sends no car rather than failing.
        if (!cars.empty()) {
            summary.prd_CodCarroSeleccionado = cars.front().prd_id;
        }
    }

    summary.prd_SetResolution = resolution_name(profile.prd_SetResolution);
    summary.prd_Idioma = language_letter(profile.prd_Idioma);
    summary.prd_Velocimetro = speed_letter(profile.prd_Velocimetro);
    summary.prd_CarrerasJugadas = std::to_string(profile.prd_CarrerasJugadas);
    summary.prd_TipoControl = control_letter(profile.prd_TipoControl);

    summary.prd_UltEventoJugado = std::string();
    if (profile.prd_EventosJugados && !profile.prd_EventosJugados->empty()) {
        // The back of the list is taken as the latest event, so events have to be appended in the
        // order they are played. One stored without a code is looked up with an empty code.
        const auto& last = profile.prd_EventosJugados->back();
        const auto events =
            cls_LogicaNegocio::mtd_Obtener_Eventos(last.prd_cod_evento.value_or(""), enum_CmdBusqueda::ID);
        if (!events.empty()) {
            summary.prd_UltEventoJugado = events.front().prd_id;
        }
    }
    return summary;
}

std::string upload_url(std::string_view host, const InfoUserParaServidor& s) {
    std::string base(host);
    if (base.find("://") == std::string::npos) {
        base = "https://" + base;
    }
    // The path brings its own leading slash, so HOST, HOST/ and HOST// all give the same URL.
    while (base.ends_with('/')) {
        base.pop_back();
    }
    // upload_query gets values without names, so each must stand at the index of its parameter;
    // this order is not the one in which the summary is filled. One value too many fails to
    // compile, but a missing one silently becomes an empty string at the end.
    const std::array<std::string, protocol::kParameterCount> values = {
        s.prd_id.value_or(""),
        std::to_string(s.prd_bolivares),
        std::to_string(s.prd_experiencia),
        s.prd_UltEventoJugado.value_or(""),
        s.prd_CodCarroSeleccionado.value_or(""),
        s.prd_SetResolution.value_or(""),
        s.prd_TipoControl.value_or(""),
        s.prd_Idioma.value_or(""),
        s.prd_CarrerasJugadas.value_or(""),
        s.prd_Velocimetro.value_or(""),
    };
    return base + std::string(protocol::kUploadPath) + protocol::upload_query(values);
}

void apply_upload_reply(const platform::HttpResponse& response,
                        std::vector<std::uint8_t>& byte_pWebRespuesta) {
    using State = cls_ControlGeneral::enum_HayConexInternet;
    if (!response.ok()) {
        // The state is set before the call below, so whatever that call reads or changes starts
        // from NO_HAY. The server data is left as it was on this path.
        cls_ControlGeneral::g_HayConexInternet = State::NO_HAY;
        cls_LogicaNegocio::mtd_RespuestaConexInternet(byte_pWebRespuesta);
        return;
    }
    // An answer that arrives resets the server data even when its body is then refused. The
    // comparison is exact, so an accepted body followed by a line break still gives NO_HAY.
    cls_ControlGeneral::g_obj_DatosServConexInicial = DatosServidorConexInicial{};
    cls_ControlGeneral::g_HayConexInternet =
        response.text == protocol::kAcceptedReply ? State::SI_HAY : State::NO_HAY;
}

// The summary is taken by value and lives in the coroutine frame across suspensions. services and
// byte_pWebRespuesta are kept as references, so both must outlive the routine.
platform::Routine send_profile_upload(platform::Services& services, InfoUserParaServidor summary,
                                      std::vector<std::uint8_t>& byte_pWebRespuesta) {
    // The handle lives in the routine's frame: when the routine ends with its screen, the
    // request is cancelled and no reply is applied.
    platform::HttpRequest request =
        services.http().get(upload_url(services.settings().service_host, summary));
    while (!request.done()) {
        co_await platform::next_frame();
    }
    apply_upload_reply(request.response(), byte_pWebRespuesta);
}

}  // namespace online
