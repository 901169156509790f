/*
 * Turns the outcome of the last race, read from cls_ControlGeneral, into money, experience and the
 * texts that show them. Both calculations parse the remaining time, update the player's profile
 * and return texts; the overloads that take labels run the same calculation and pass the texts on.
 * The money calculation pays and counts a race on every call, so it belongs once after each race.
 * The experience calculation measures a win against the record stored for the event.
 */
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/format/culture.h"
#include "platform/services.h"
#include "platform/ui/text_label.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

using cls_GeneralDataModel::cls_Jugador_EventosJugados;

namespace {

// Accepts a part only when all of it is a decimal integer that fits 64 bits: "05" gives 5 and "-5"
// gives -5, while "", "+5", " 5" and "5x" throw. The full text is passed just for the message.
std::int64_t leer_entero(std::string_view parte, const std::string& texto) {
    std::int64_t valor = 0;
    const auto [fin, error] = std::from_chars(parte.data(), parte.data() + parte.size(), valor);
    if (parte.empty() || error != std::errc{} || fin != parte.data() + parte.size()) {
        throw std::invalid_argument("race time \"" + texto + "\" is not minutes and seconds joined by \":\"");
    }
    return valor;
}

std::string dinero(std::int64_t valor) {
    return "$ " + cls_LogicaNegocio::platform_services().culture().format_n(static_cast<double>(valor));
}

// Double to int by truncation toward zero, held within the 32-bit range.
std::int64_t truncar(double valor) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // fmax ignores a NaN and would answer kMin, so without this check a NaN would come out as
    // -2147483648.
    if (std::isnan(valor)) {
        return 0;
    }
    // The clamp comes before the cast because converting a double outside the target's range is
    // undefined. 3e9 gives 2147483647 and -2.7 gives -2.
    return static_cast<std::int64_t>(std::trunc(std::fmin(std::fmax(valor, kMin), kMax)));
}

}  // namespace

// Converts minutes and seconds to seconds: "1:35" gives 60 + 35 = 95. A missing or empty time
// counts as 0. Only the first colon splits, so "1:02:03" throws on its second part. Seconds are
// not held below 60: "1:75" gives 135.
std::int64_t cls_LogicaNegocio::seconds_left(const std::optional<std::string>& str_pTiempo) {
    if (!str_pTiempo || str_pTiempo->empty()) {
        return 0;
    }
    const std::string_view texto = *str_pTiempo;
    const auto dos_puntos = texto.find(':');
    if (dos_puntos == std::string_view::npos) {
        throw std::invalid_argument("race time \"" + *str_pTiempo +
                                    "\" is not minutes and seconds joined by \":\"");
    }
    const std::int64_t minutos = leer_entero(texto.substr(0, dos_puntos), *str_pTiempo);
    const std::int64_t segundos = leer_entero(texto.substr(dos_puntos + 1), *str_pTiempo);
    constexpr std::int64_t kLimite = std::numeric_limits<std::int32_t>::max();
    // Bounds the minutes so that the multiplication by 60 stays well inside 64 bits.
    if (minutos > kLimite || minutos < -kLimite) {
        throw std::invalid_argument("race time \"" + *str_pTiempo + "\" is out of range");
    }
    return minutos * 60 + segundos;
}

// The cast drops the fraction: a draw of 0.2567 gives 256. The draws of 0.1 to 0.9 used here give
// roughly 100 to 900.
std::int32_t cls_LogicaNegocio::surprise_bonus(float flt_pSorteo) {
    const float bono = flt_pSorteo * 1000.0f;
    return static_cast<std::int32_t>(bono);
}

// The base amount is paid for a lost race too; performance, prize and bonus need a win. With base
// 100, performance 760, prize 625 and bonus 256 the total is 1741.
cls_LogicaNegocio::EarningsTexts cls_LogicaNegocio::mtd_Calcular_GananciasCarreras() {
    const auto& evento = cls_ControlGeneral::g_objEventoActual;
    const std::int64_t base = evento.prd_pago_base;
    std::int64_t desempenio = 0;
    std::int64_t premio = 0;
    std::int64_t bono = 0;
    std::string lugar = "Lost";

    if (cls_ControlGeneral::g_bol_GanoCarreraAnterior) {
        const auto temporada =
            mtd_Obtener_Temporadas(cls_ControlGeneral::g_str_CodTemporadaActual, enum_CmdBusqueda::ID);
        const auto circuito = mtd_Obtener_Circuitos(evento.prd_cod_circuito, enum_CmdBusqueda::ID);
        // front() has a row even for an unknown code, since a search by ID then answers with the
        // placeholder.
        const double factor = evento.prd_ValorCalculoParaDesempenio +
                              static_cast<double>(temporada.front().prd_ValorCalculoParaDesempenio) +
                              static_cast<double>(circuito.front().prd_ValorCalculoParaDesempenio);
        const auto segundos = seconds_left(cls_ControlGeneral::g_str_TiempoRestante);
        // A factor of 8 with 95 seconds left gives 760; a fractional product is cut, not rounded.
        desempenio = truncar(factor * static_cast<double>(segundos));
        // A win recorded with a position outside 1 to 3 keeps prize 0 and the text "Lost", but
        // still earns performance and bonus.
        switch (cls_ControlGeneral::g_int_PosicionAnterior) {
            case 1:
                premio = evento.prd_pago_1er_lugar;
                lugar = "First place";
                break;
            case 2:
                premio = evento.prd_pago_2er_lugar;
                lugar = "Second place";
                break;
            case 3:
                premio = evento.prd_pago_3er_lugar;
                lugar = "Third place";
                break;
            default:
                break;
        }
        // Drawn only after a win, so a lost race does not advance the random source.
        bono = surprise_bonus(platform_services().random().range(0.1f, 0.9f));
    }
    const std::int32_t total = saturated_sum(0, base + desempenio + premio + bono);

    EarningsTexts textos{lugar,        dinero(premio), dinero(base), dinero(desempenio),
                               dinero(bono), dinero(total)};
    change_money(total);
    g_intUltima_TotalMonedasGanadas = total;
    g_obj_InfoUsuarioActual.prd_CarrerasJugadas =
        saturated_sum(g_obj_InfoUsuarioActual.prd_CarrerasJugadas, 1);
    // Comes after the money and the race counter have changed, so the update sees both.
    mtd_Actualizar_InfoUsuario();
    return textos;
}

// A is the time left in this win and T the stored one, where more is better. A first win, or one
// over a stored 0, earns a point and a record; a larger A replaces the record, and earns the point
// only from one and a half times T. A lost race stores nothing.
cls_LogicaNegocio::ExperienceTexts cls_LogicaNegocio::mtd_Calcular_ExperienciaCarreras() {
    const bool gano = cls_ControlGeneral::g_bol_GanoCarreraAnterior;
    std::optional<cls_Jugador_EventosJugados> registro = mtd_Obtener_EventoJugado(
        cls_ControlGeneral::g_str_CodTemporadaActual, cls_ControlGeneral::g_str_CodEventoActual);
    // The time is parsed only after a win, so a malformed text cannot throw here after a loss.
    const std::int64_t A = gano ? seconds_left(cls_ControlGeneral::g_str_TiempoRestante) : 0;
    std::int64_t T = (registro && gano) ? registro->prd_mayor_valor_tiempo_numerico : 0;
    int xp = 0;

    auto escribir_registro = [&] {
        cls_Jugador_EventosJugados nuevo;
        nuevo.prd_cod_temporada = cls_ControlGeneral::g_str_CodTemporadaActual;
        nuevo.prd_cod_evento = cls_ControlGeneral::g_str_CodEventoActual;
        nuevo.prd_mejor_vuelta = cls_ControlGeneral::g_str_MejorVuelta;
        nuevo.prd_posicion = cls_ControlGeneral::g_int_PosicionAnterior;
        nuevo.prd_mejor_tiempo = cls_ControlGeneral::g_str_TiempoRestante;
        nuevo.prd_mayor_valor_tiempo_numerico = saturated_sum(0, A);
        nuevo.prd_EventoSuperado = true;
        // Copied before nuevo is moved away, so the texts below find a record even after a first
        // win.
        registro = nuevo;
        mtd_Actualizar_EventosJugados(std::move(nuevo));
    };
    auto ganar_experiencia = [&] {
        g_obj_InfoUsuarioActual.prd_experiencia =
            saturated_sum(g_obj_InfoUsuarioActual.prd_experiencia, 1);
        xp = 1;
    };

    if (gano) {
        // Catching T == 0 here also keeps the division further down from dividing by zero.
        if (!registro || T == 0) {
            ganar_experiencia();
            T = 0;
            escribir_registro();
        } else if (T < 0 || T >= A) {
            // A win with no more time left than the stored one changes nothing.
        } else {
            // The point goes in before the record, whose store saves the profile.
            if (A * 100 / T >= 150) {
                // With 40 seconds stored, 59 left gives 147 and just a new record, while 60 gives
                // 150 and the point.
                ganar_experiencia();
            }
            escribir_registro();
        }
    }

    ExperienceTexts textos;
    textos.txt_pXPGanado = std::to_string(xp) + " XP";
    // T still holds the earlier time, so "(New)" marks an improvement on it rather than on the
    // record just written.
    if (A > T || registro) {
        if (gano) {
            textos.txt_pUltMejorTiempo =
                cls_ControlGeneral::g_str_TiempoRestante.value_or("") + " " + (A > T ? "(New)" : "");
        } else {
            // After a loss A and T are both 0, so this branch is reached only when registro holds
            // a record.
            textos.txt_pUltMejorTiempo = registro->prd_mejor_tiempo.value_or("");
        }
    } else {
        textos.txt_pUltMejorTiempo = "00:00";
    }
    return textos;
}

// The calculation runs before the first label is set: a malformed race time throws with labels and
// profile unchanged.
void cls_LogicaNegocio::mtd_Calcular_GananciasCarreras(platform::TextLabel& txt_pPagoSegunLugar,
                                                       platform::TextLabel& txt_pValor_PagoSegunLugar,
                                                       platform::TextLabel& txt_pValor_RecompensaBase,
                                                       platform::TextLabel& txt_pValor_Desempenio,
                                                       platform::TextLabel& txt_pValor_BonoSorpresa,
                                                       platform::TextLabel& txt_pTotalGanancias) {
    EarningsTexts t = mtd_Calcular_GananciasCarreras();
    txt_pPagoSegunLugar.set_text(std::move(t.txt_pPagoSegunLugar));
    txt_pValor_PagoSegunLugar.set_text(std::move(t.txt_pValor_PagoSegunLugar));
    txt_pValor_RecompensaBase.set_text(std::move(t.txt_pValor_RecompensaBase));
    txt_pValor_Desempenio.set_text(std::move(t.txt_pValor_Desempenio));
    txt_pValor_BonoSorpresa.set_text(std::move(t.txt_pValor_BonoSorpresa));
    txt_pTotalGanancias.set_text(std::move(t.txt_pTotalGanancias));
}

void cls_LogicaNegocio::mtd_Calcular_ExperienciaCarreras(platform::TextLabel& txt_pXPGanado,
                                                         platform::TextLabel& txt_pUltMejorTiempo) {
    ExperienceTexts t = mtd_Calcular_ExperienciaCarreras();
    txt_pXPGanado.set_text(std::move(t.txt_pXPGanado));
    txt_pUltMejorTiempo.set_text(std::move(t.txt_pUltMejorTiempo));
}
