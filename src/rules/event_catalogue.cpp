/*
 * Answers searches over the season, circuit and event tables with copies of their rows, so callers
 * cannot alter the tables. Seasons and circuits share one filter by code. Events have their own,
 * which can also select by season and gives each returned race its robots in freshly drawn
 * colours.
 */
#include "rules/cls_LogicaNegocio.h"
#include "platform/services.h"
#include "rules/catalogue_tables.h"

using cls_GeneralDataModel::cls_Circuito;
using cls_GeneralDataModel::cls_Evento;
using cls_GeneralDataModel::cls_Temporada;

namespace {

// A search by code that finds nothing answers with this row.
template <typename Fila>
Fila fila_no_disponible() {
    Fila f{};
    f.prd_cod = "-";
    f.prd_nombre = "N/A";
    return f;
}

// Only ID filters; with any other command, ID_BASE included, the code is ignored and the whole
// table comes back. The scan does not stop at the first match, so rows sharing a code would all be
// returned.
template <typename Fila>
std::vector<Fila> buscar_por_codigo(const std::vector<Fila>& filas, std::string_view codigo,
                                    cls_LogicaNegocio::enum_CmdBusqueda comando) {
    if (comando != cls_LogicaNegocio::enum_CmdBusqueda::ID) {
        return filas;
    }
    std::vector<Fila> lista;
    for (const Fila& f : filas) {
        if (f.prd_cod == codigo) {
            lista.push_back(f);
        }
    }
    if (lista.empty()) {
        lista.push_back(fila_no_disponible<Fila>());
    }
    return lista;
}

}  // namespace

std::vector<cls_Temporada> cls_LogicaNegocio::mtd_Obtener_Temporadas(std::string_view str_pCod,
                                                                     enum_CmdBusqueda enum_pCmdBusqueda) {
    return buscar_por_codigo(catalogue_tables::filas_temporadas(), str_pCod, enum_pCmdBusqueda);
}

std::vector<cls_Circuito> cls_LogicaNegocio::mtd_Obtener_Circuitos(std::string_view str_pCod,
                                                                   enum_CmdBusqueda enum_pCmdBusqueda) {
    return buscar_por_codigo(catalogue_tables::filas_circuitos(), str_pCod, enum_pCmdBusqueda);
}

// ID matches the event's own code, ID_BASE its season's code, and other commands take every row.
// An ID_BASE search without a match gives an empty list, unlike ID, which gets the placeholder.
std::vector<cls_Evento> cls_LogicaNegocio::mtd_Obtener_Eventos(std::string_view str_pCod,
                                                               enum_CmdBusqueda enum_pCmdBusqueda) {
    std::vector<cls_Evento> lista;
    const auto& filas = catalogue_tables::filas_eventos();
    lista.reserve(enum_pCmdBusqueda == enum_CmdBusqueda::ID ? 1 : filas.size());
    // Fetched once: the whole list makes 135 draws.
    platform::Random& azar = platform_services().random();
    // Every row's robot colours are drawn, in list order, before filtering: a query of one event
    // advances the random source exactly as a query of the whole list.
    int digitos[3];
    for (const auto& fila : filas) {
        // Checkpoint events have no robots and races have three, which is the room digitos offers.
        const std::size_t n = fila.robots.size();
        for (std::size_t i = 0; i < n; ++i) {
            digitos[i] = catalogue_tables::digito_color_aleatorio(azar);
        }
        const cls_Evento& e = fila.evento;
        bool incluir = true;
        if (enum_pCmdBusqueda == enum_CmdBusqueda::ID) {
            incluir = e.prd_cod == str_pCod;
        } else if (enum_pCmdBusqueda == enum_CmdBusqueda::ID_BASE) {
            incluir = e.prd_cod_temporada == str_pCod;
        }
        if (!incluir) {
            continue;
        }
        cls_Evento& copia = lista.emplace_back(e);
        // For an event without robots the optional list stays unset instead of becoming an empty
        // one.
        if (n > 0) {
            auto& robots = copia.prd_CarrosRobotsImplicados.emplace();
            robots.reserve(n);
            for (std::size_t i = 0; i < n; ++i) {
                // Uses the digit drawn above for the same position, so filtering cannot shift
                // colours between robots.
                robots.push_back(fila.robots[i].con_color(digitos[i]));
            }
        }
    }
    if (lista.empty() && enum_pCmdBusqueda == enum_CmdBusqueda::ID) {
        lista.push_back(fila_no_disponible<cls_Evento>());
    }
    return lista;
}
