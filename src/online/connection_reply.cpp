// cls_LogicaNegocio's reading of a raw status reply from the web service. It lives with the rest
// of the upload; the rules layer only declares it.
#include <nlohmann/json.hpp>

#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

namespace {

constexpr std::size_t kMaxReplyBytes = 64 * 1024;
constexpr int kMaxDepth = 8;

// The JSON reader: an object whose keys are the record's field names; other keys are ignored.
// Nullopt when the text is no such object.
std::optional<DatosServidorConexInicial> read_status(const std::string& text) {
    int depth = 0;
    bool too_deep = false;
    const auto limit = [&](int level, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (event == nlohmann::json::parse_event_t::object_start ||
            event == nlohmann::json::parse_event_t::array_start) {
            depth = level + 1;
            too_deep = too_deep || depth > kMaxDepth;
        }
        return !too_deep;
    };
    const nlohmann::json root = nlohmann::json::parse(text, limit, /*allow_exceptions=*/false);
    if (too_deep || root.is_discarded() || !root.is_object()) {
        return std::nullopt;
    }
    DatosServidorConexInicial status;
    const auto field = [&](const char* key, std::optional<std::string>& into) {
        const auto found = root.find(key);
        if (found == root.end() || found->is_null()) {
            return true;
        }
        if (!found->is_string()) {
            return false;
        }
        into = found->get<std::string>();
        return true;
    };
    if (!field("prd_Estado", status.prd_Estado) || !field("prd_Semilla", status.prd_Semilla)) {
        return std::nullopt;
    }
    return status;
}

}  // namespace

void cls_LogicaNegocio::mtd_RespuestaConexInternet(std::vector<std::uint8_t>& byte_pRespuesta) {
    using State = cls_ControlGeneral::enum_HayConexInternet;
    if (byte_pRespuesta.empty()) {
        cls_ControlGeneral::g_HayConexInternet = State::NO_HAY;
        return;
    }
    if (byte_pRespuesta.size() > kMaxReplyBytes) {
        cls_ControlGeneral::g_obj_DatosServConexInicial = DatosServidorConexInicial{};
        cls_ControlGeneral::g_HayConexInternet = State::NO_HAY;
        return;
    }
    // ASCII: bytes past 127 read as "?".
    std::string ascii;
    ascii.reserve(byte_pRespuesta.size());
    for (std::uint8_t byte : byte_pRespuesta) {
        ascii += byte < 0x80 ? static_cast<char>(byte) : '?';
    }
    // A JSON string holding escaped JSON becomes the JSON itself: \" turns into ', the other
    // quotes go, then ' turns into ".
    std::string step;
    step.reserve(ascii.size());
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (ascii[i] == '\\' && i + 1 < ascii.size() && ascii[i + 1] == '"') {
            step += '\'';
            ++i;
        } else if (ascii[i] != '"') {
            step += ascii[i];
        }
    }
    for (char& c : step) {
        if (c == '\'') {
            c = '"';
        }
    }
    cls_ControlGeneral::g_obj_DatosServConexInicial = DatosServidorConexInicial{};
    const auto status = read_status(step);
    if (status) {
        cls_ControlGeneral::g_obj_DatosServConexInicial = *status;
    }
    cls_ControlGeneral::g_HayConexInternet =
        status && status->prd_Estado == "OK" ? State::SI_HAY : State::NO_HAY;
}
