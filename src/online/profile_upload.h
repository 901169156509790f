#pragma once
// The game side of the profile upload: the summary built from the profile, the request's URL, and
// the routine that sends it and sets cls_ControlGeneral::g_HayConexInternet from the outcome.
//
// The main screen's controller starts the routine as its own, so leaving the screen ends it (and
// cancels the request): the state then stays SE_DESCONECE and the next opening uploads again.
//
//     void cls_Menu_PantallaPrincipal::mtd_EnviarDatosServidor(InfoUserParaServidor obj_xDataUsr) {
//         start_routine(online::send_profile_upload(engine().services(), std::move(obj_xDataUsr),
//                                                   g_byte_WebRespuesta));
//     }
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/cls_GeneralDataModel.h"
#include "online/InfoUserParaServidor.h"
#include "platform/core/routine.h"

namespace platform {
class Services;
struct HttpResponse;
}  // namespace platform

namespace online {

// The summary of a profile. The selected car and the last played event are sent as their
// catalogue numbers (cls_LogicaNegocio's car and event queries by ID, so the platform must be
// bound); a code the catalogue lacks sends an empty value.
InfoUserParaServidor build_upload_summary(const cls_GeneralDataModel::cls_Jugador_InfoUsuario& profile);

// "https://HOST/api/zvk/InfoUsuarios/updusuario_alt?Cu=...&...&Vl=..." with every value
// percent-encoded; an absent value is an empty parameter. A host without a scheme gets https://.
std::string upload_url(std::string_view host, const InfoUserParaServidor& summary);

// Turns a finished request into the upload state: a network or HTTP error gives NO_HAY (then the
// raw status reply is read, as the game's design does with its never-filled byte array); an
// answer gives SI_HAY only for the exact body "\"OK\"", NO_HAY for anything else.
void apply_upload_reply(const platform::HttpResponse& response,
                        std::vector<std::uint8_t>& byte_pWebRespuesta);

// Sends the summary through the services' HTTP client (host, CA file and time limits from the
// settings), waits across frames and applies the reply on the main thread.
platform::Routine send_profile_upload(platform::Services& services, InfoUserParaServidor summary,
                                      std::vector<std::uint8_t>& byte_pWebRespuesta);

}  // namespace online
