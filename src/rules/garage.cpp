/*
 * Implements the garage rules on the player's profile: finding owned cars, recording purchases,
 * maintenance, sales and events played. The functions work directly on the lists inside
 * g_obj_InfoUsuarioActual, reached through player_cars() and lista_presente(), so a change is
 * visible to the other rules at once. Prices come from the catalogue tables, money moves through
 * change_money, and mtd_Actualizar_InfoUsuario then saves the whole profile. References and
 * iterators into the car list stop being valid once a car is added or erased.
 */
#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <string>

#include "rules/cls_LogicaNegocio.h"
#include "rules/catalogue_tables.h"

using cls_GeneralDataModel::cls_Carro;
using cls_GeneralDataModel::cls_Jugador_EventosJugados;
using cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos;
using cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras;
using catalogue_tables::recortar;

namespace {

// Exact comparison. A car whose code is unset matches nothing, not even an empty code.
bool es_carro(const cls_Jugador_VehiculosObtenidos& v, std::string_view codigo) {
    return v.prd_cod_carro && *v.prd_cod_carro == codigo;
}

// Start-up gives the profile its lists; a rule running before it is a programming error.
template <typename Lista>
Lista& lista_presente(std::optional<Lista>& lista) {
    // Stops debug builds. With assertions compiled out, the branch below stores an empty list in
    // the profile, so the caller's reference still points at profile data.
    assert(lista.has_value() && "profile list used before start-up created it");
    if (!lista) {
        lista.emplace();
    }
    return *lista;
}

// Stages are cumulative: an upgrade at stage 3 is worth the price of all three parts. With prices
// 100, 200 and 300, stage 2 gives 300 and stage 3 gives 600. Any other stage number adds nothing.
std::int64_t valor_partes(const std::optional<std::string>& etapa, std::int64_t p1, std::int64_t p2,
                          std::int64_t p3) {
    switch (cls_LogicaNegocio::stage_number(etapa)) {
        case 1:
            return p1;
        case 2:
            return p1 + p2;
        case 3:
            return p1 + p2 + p3;
        default:
            return 0;
    }
}

// Adding to a zero balance reuses the clamping of saturated_sum, so an oversized price sticks at
// the 32-bit limit instead of wrapping.
std::int32_t a_int32(std::int64_t valor) {
    return cls_LogicaNegocio::saturated_sum(0, valor);
}

}  // namespace

std::vector<cls_Jugador_VehiculosObtenidos>& cls_LogicaNegocio::player_cars() {
    return lista_presente(g_obj_InfoUsuarioActual.prd_VehiculosObtenidos);
}

// The ID query builds a new list of references to the matching cars; any other command ignores
// str_pCod and returns a view of the whole live list. The difference matters when the caller
// erases from the result.
cls_LogicaNegocio::OwnedCars cls_LogicaNegocio::mtd_Obtener_VehiculosJugadorActual(
    std::string_view str_pCod, enum_CmdBusqueda enum_pCmdBusqueda) {
    if (enum_pCmdBusqueda != enum_CmdBusqueda::ID) {
        return OwnedCars::live(player_cars());
    }
    lst_RefVehiculos lista;
    for (auto& v : player_cars()) {
        if (es_carro(v, str_pCod)) {
            lista.emplace_back(v);
        }
    }
    return OwnedCars::matches(std::move(lista));
}

std::vector<cls_Jugador_VehiculosObtenidos>& cls_LogicaNegocio::OwnedCars::live_list() const {
    assert(live_ != nullptr && "live_list() of a result of the ID query, which is a new list");
    return *live_;
}

// On a live result this removes the car from the profile itself. On an ID result it drops only the
// reference and the player keeps the car. Neither case saves.
void cls_LogicaNegocio::OwnedCars::erase(std::size_t i) {
    assert(i < size() && "erase() past the end of the owned-car list");
    if (live_ != nullptr) {
        live_->erase(live_->begin() + static_cast<std::ptrdiff_t>(i));
    } else {
        refs_.erase(refs_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Copies the listed fields into the first owned car with the same code; fields not listed, such as
// the upgrade stages, keep their values. The profile is saved even when no car matches.
void cls_LogicaNegocio::mtd_Actualizar_VehiculosJugadorActual(
    const cls_Jugador_VehiculosObtenidos& obj_pCarro) {
    for (auto& v : player_cars()) {
        if (v.prd_cod_carro == obj_pCarro.prd_cod_carro) {
            // Callers may pass the element of the live list itself, as already edited; then there
            // is nothing to copy and only the save remains.
            if (&v != &obj_pCarro) {
                v.prd_cod_carro = obj_pCarro.prd_cod_carro;
                v.prd_estado_mantenimiento = obj_pCarro.prd_estado_mantenimiento;
                v.prd_cod_color_actual = obj_pCarro.prd_cod_color_actual;
                v.prd_cod_rin_actual = obj_pCarro.prd_cod_rin_actual;
                v.prd_rines_comprados = obj_pCarro.prd_rines_comprados;
                v.prd_ParticipacionCarreras = obj_pCarro.prd_ParticipacionCarreras;
            }
            break;
        }
    }
    mtd_Actualizar_InfoUsuario();
}

bool cls_LogicaNegocio::mtd_Verificar_SiProductoComprado(
    std::string_view str_pCodCarro, std::string_view str_pCodProducto,
    enum_CmdBusquedaTipoProducto enum_pCmdBusquedaTipoProducto) {
    auto& vehiculos = player_cars();
    switch (enum_pCmdBusquedaTipoProducto) {
        case enum_CmdBusquedaTipoProducto::KITCARROCERIA: {
            // The kind of body is the second part of the code between dashes: "X-C-01" yields "C"
            // and is looked up among the bought kits, while "X-A-01" or a code with no dash counts
            // as owned without a lookup.
            const auto guion = str_pCodProducto.find('-');
            std::string_view segunda =
                guion == std::string_view::npos ? std::string_view{} : str_pCodProducto.substr(guion + 1);
            segunda = segunda.substr(0, segunda.find('-'));
            if (segunda != "C") {
                return true;  // the car's standard body
            }
            const auto& kits = lista_presente(g_obj_InfoUsuarioActual.prd_BodyKit_Comprados);
            return std::find(kits.begin(), kits.end(), str_pCodProducto) != kits.end();
        }
        case enum_CmdBusquedaTipoProducto::RINES: {
            // There is no early exit, so if several cars share the code the last one decides. The
            // COLOR case below uses the first.
            const cls_Jugador_VehiculosObtenidos* ultimo = nullptr;
            for (const auto& v : vehiculos) {
                if (es_carro(v, str_pCodCarro)) {
                    ultimo = &v;
                }
            }
            if (ultimo == nullptr || !ultimo->prd_rines_comprados) {
                return false;
            }
            const auto& rines = *ultimo->prd_rines_comprados;
            return std::find(rines.begin(), rines.end(), str_pCodProducto) != rines.end();
        }
        // Only the colour now on the car counts as bought; no list of earlier colours is
        // consulted.
        case enum_CmdBusquedaTipoProducto::COLOR:
            for (const auto& v : vehiculos) {
                if (es_carro(v, str_pCodCarro)) {
                    return v.prd_cod_color_actual && *v.prd_cod_color_actual == str_pCodProducto;
                }
            }
            return false;
    }
    return false;
}

void cls_LogicaNegocio::mtd_Guardar_ProductoComprado(
    std::string_view str_pCodCarro, std::string_view str_pCodProducto,
    enum_CmdBusquedaTipoProducto enum_pCmdBusquedaTipoProducto) {
    auto& vehiculos = player_cars();
    // An owned copy, since the profile stores strings and the parameter is only a view.
    const std::string producto(str_pCodProducto);
    switch (enum_pCmdBusquedaTipoProducto) {
        case enum_CmdBusquedaTipoProducto::COLOR:
            for (auto& v : vehiculos) {
                if (es_carro(v, str_pCodCarro)) {
                    // Replaces the previous colour, which from then on no longer tests as bought
                    // in mtd_Verificar_SiProductoComprado.
                    v.prd_cod_color_actual = producto;
                }
            }
            mtd_Actualizar_InfoUsuario();
            return;
        case enum_CmdBusquedaTipoProducto::RINES:
            for (auto& v : vehiculos) {
                if (es_carro(v, str_pCodCarro)) {
                    v.prd_cod_rin_actual = producto;
                    // A car without a rim list gets an empty one first. The search then keeps a
                    // rim from being listed twice when it is bought or fitted again.
                    auto& rines =
                        v.prd_rines_comprados ? *v.prd_rines_comprados : v.prd_rines_comprados.emplace();
                    if (std::find(rines.begin(), rines.end(), producto) == rines.end()) {
                        rines.push_back(producto);
                    }
                }
            }
            mtd_Actualizar_InfoUsuario();
            return;
        case enum_CmdBusquedaTipoProducto::KITCARROCERIA: {
            // A body kit is a car of its own in the catalogue, so buying one swaps the old car for
            // a new entry at the end of the list. If the old car is not found, the kit is simply
            // added.
            auto viejo = std::find_if(vehiculos.begin(), vehiculos.end(),
                                      [&](const auto& v) { return es_carro(v, str_pCodCarro); });
            if (viejo != vehiculos.end()) {
                vehiculos.erase(viejo);
            }
            const cls_Carro kit = mtd_Obtener_KitCarroceria(str_pCodProducto, enum_CmdBusqueda::ID).front();
            cls_Jugador_VehiculosObtenidos nuevo;
            nuevo.prd_cod_carro = kit.prd_cod;
            nuevo.prd_estado_mantenimiento = 1.0f;
            // Entry 1 of the kit's colours, and below of its rims, is what the new car starts
            // with. If the catalogue has no entry 1, the field is left as constructed.
            if (auto c = kit.prd_colores.find(1); c != kit.prd_colores.end()) {
                nuevo.prd_cod_color_actual = c->second;
            }
            if (auto r = kit.prd_rines.find(1); r != kit.prd_rines.end()) {
                nuevo.prd_cod_rin_actual = r->second;
            }
            nuevo.prd_rines_comprados = std::vector<std::string>{"A1"};
            // The kit's own class, so that the car viewer can offer it for events of that class.
            nuevo.prd_TipoClaseVehiculo = kit.prd_TipoClaseVehiculo;
            vehiculos.push_back(std::move(nuevo));
            lista_presente(g_obj_InfoUsuarioActual.prd_BodyKit_Comprados).push_back(kit.prd_cod);
            // The selection moves to the kit, because the code of the replaced car has just left
            // the list.
            g_obj_InfoUsuarioActual.prd_CodCarroSeleccionado = kit.prd_cod;
            // The body-kit screen saves right after.
            return;
        }
    }
}

// One percent of the catalogue price, rounded down by integer division: 12550 costs 125, and a
// price under 100 costs nothing.
std::int32_t cls_LogicaNegocio::mtd_Obtener_CostoMantenimiento(std::string_view str_pCodigoCarro) {
    return catalogue_tables::carro_por_codigo(str_pCodigoCarro).prd_Precio / 100;
}

// The cost is taken without checking the balance, so the caller must make sure the player can pay.
// The update at the end saves the charge and the restored condition together.
void cls_LogicaNegocio::mtd_AplicarMantenimiento(cls_Jugador_VehiculosObtenidos& obj_pCarroActual) {
    change_money(-static_cast<std::int64_t>(
        mtd_Obtener_CostoMantenimiento(obj_pCarroActual.prd_cod_carro.value_or(""))));
    obj_pCarroActual.prd_estado_mantenimiento = 1.0f;
    mtd_Actualizar_VehiculosJugadorActual(obj_pCarroActual);
}

// Works out the sale figures without changing the profile. For a price of 10000 with power at
// stage 2 (parts 500 and 700) and no acceleration parts, the base is 11200, raised by 5% to 11760.
// If the car has won a race, the percentage is 10, the gain 1176 and the total 12936.
void cls_LogicaNegocio::mtd_Obtener_PrecioVentaCarroSeleccionado(std::string_view str_pCodigoCarro,
                                                                 std::int32_t& int_pBaseCarro,
                                                                 std::int32_t& int_pGananciaCarro,
                                                                 std::int32_t& int_pPorcentajeGanancia,
                                                                 std::int32_t& int_pTotalMonto) {
    // Cleared first, so the outputs hold zeros rather than old values if the function throws
    // below.
    int_pBaseCarro = int_pGananciaCarro = int_pPorcentajeGanancia = int_pTotalMonto = 0;
    const cls_Carro& carro = catalogue_tables::carro_por_codigo(str_pCodigoCarro);
    const auto& vehiculos = player_cars();
    const auto propio = std::find_if(vehiculos.begin(), vehiculos.end(),
                                     [&](const auto& v) { return es_carro(v, str_pCodigoCarro); });
    if (propio == vehiculos.end()) {
        throw std::invalid_argument("the player does not own the car \"" + std::string(str_pCodigoCarro) +
                                    "\"");
    }
    const std::int64_t potencia = valor_partes(propio->prd_conf_potencia, carro.prd_Precio_Potencia_01,
                                               carro.prd_Precio_Potencia_02, carro.prd_Precio_Potencia_03);
    const std::int64_t aceleracion =
        valor_partes(propio->prd_conf_aceleracion, carro.prd_Precio_Aceleracion_01,
                     carro.prd_Precio_Aceleracion_02, carro.prd_Precio_Aceleracion_03);
    std::int64_t base = carro.prd_Precio + potencia + aceleracion;
    // One 5% bonus for an upgraded car, however many parts it has. Multiplying before dividing
    // keeps the precision, and 64-bit arithmetic leaves room for the product.
    if (potencia > 0 || aceleracion > 0) {
        base = base * 105 / 100;
    }
    int_pBaseCarro = a_int32(base);
    std::int64_t total = 0;
    switch (propio->prd_ParticipacionCarreras) {
        case enum_Tipo_ParticipacionCarreras::SI_PARTICIPADO_NO_WIN:
            int_pPorcentajeGanancia = 5;
            // Computed from the clamped base, widened again so that the multiplication cannot
            // overflow 32 bits.
            total = static_cast<std::int64_t>(int_pBaseCarro) * 105 / 100;
            break;
        case enum_Tipo_ParticipacionCarreras::SI_PARTICIPADO_SI_WIN:
            int_pPorcentajeGanancia = 10;
            total = static_cast<std::int64_t>(int_pBaseCarro) * 110 / 100;
            break;
        case enum_Tipo_ParticipacionCarreras::NO_PARTICIPADO:
            break;
    }
    int_pTotalMonto = a_int32(total);
    int_pGananciaCarro = a_int32(static_cast<std::int64_t>(int_pBaseCarro) * int_pPorcentajeGanancia / 100);
}

void cls_LogicaNegocio::mtd_EjecutarVenta_VehiculosJugadorActual(std::string_view str_pCodigoCarro) {
    std::int32_t base = 0, ganancia = 0, porcentaje = 0, total = 0;
    // Must come before the erase, because the price depends on the owned car's upgrades and race
    // history. It throws for a car the player does not own, and then nothing has been changed.
    mtd_Obtener_PrecioVentaCarroSeleccionado(str_pCodigoCarro, base, ganancia, porcentaje, total);
    const std::string_view codigo = recortar(str_pCodigoCarro);
    auto& vehiculos = player_cars();
    // Here both codes pass through recortar before they are compared, whereas the price step above
    // needs an exact match.
    const auto vendido = std::find_if(vehiculos.begin(), vehiculos.end(), [&](const auto& v) {
        return v.prd_cod_carro && recortar(*v.prd_cod_carro) == codigo;
    });
    if (vendido != vehiculos.end()) {
        vehiculos.erase(vendido);
    }
    auto& partes = lista_presente(g_obj_InfoUsuarioActual.prd_UpgCusComprados);
    // The parts bought for this car go with it, so buying the same car again does not bring them
    // back.
    std::erase_if(partes,
                  [&](const auto& p) { return p.prd_cod_carro && recortar(*p.prd_cod_carro) == codigo; });
    change_money(total);
    // One save at the end covers the removed car, its parts and the money.
    mtd_Actualizar_InfoUsuario();
}

// Keeps one record per season and event: a match is replaced whole, otherwise the record is
// appended. Two unset codes compare equal here, unlike in mtd_Obtener_EventoJugado, where an unset
// code never matches.
void cls_LogicaNegocio::mtd_Actualizar_EventosJugados(cls_Jugador_EventosJugados obj_pDatos) {
    auto& jugados = lista_presente(g_obj_InfoUsuarioActual.prd_EventosJugados);
    for (auto& e : jugados) {
        if (e.prd_cod_temporada == obj_pDatos.prd_cod_temporada &&
            e.prd_cod_evento == obj_pDatos.prd_cod_evento) {
            e = std::move(obj_pDatos);
            mtd_Actualizar_InfoUsuario();
            return;
        }
    }
    jugados.push_back(std::move(obj_pDatos));
    mtd_Actualizar_InfoUsuario();
}

std::optional<cls_Jugador_EventosJugados> cls_LogicaNegocio::mtd_Obtener_EventoJugado(
    std::string_view str_pTemporada, std::string_view str_pEvento) {
    for (const auto& e : lista_presente(g_obj_InfoUsuarioActual.prd_EventosJugados)) {
        if (e.prd_cod_temporada && *e.prd_cod_temporada == str_pTemporada && e.prd_cod_evento &&
            *e.prd_cod_evento == str_pEvento) {
            // Returns a copy, so editing it does not alter the profile; pass it to
            // mtd_Actualizar_EventosJugados to store changes.
            return e;
        }
    }
    return std::nullopt;
}
