// The 21 cars of the market, in display order.
#include <algorithm>
#include <string>

#include "rules/catalogue_tables.h"

namespace catalogue_tables {

namespace {

using cls_GeneralDataModel::cls_Carro;
using cls_GeneralDataModel::enum_TipoClaseVehiculo;
using TipoClase = enum_TipoClaseVehiculo;

// One car as plain literals, which construir expands into a full cls_Carro. The rows of kFilas
// fill these fields by position, so adding, removing or moving a field means changing each row in
// step; two neighbours of the same type can be swapped without the compiler noticing.
struct FilaCarro {
    const char* id;
    const char* cod;
    const char* nombre;
    enum_TipoClaseVehiculo clase;
    // Sort key for the display order. It is a double so that a car can be slotted between two
    // others without renumbering: 11.1 puts row 012 between 11 and 12. Gaps are harmless, as only
    // the order of the values counts.
    double secuencia;
    int experiencia;
    int precio;
    // Upgrade prices, rising with the level. In each row the first acceleration level costs the
    // same as the second power level, 5502 in row 001, but the figures are written out and not
    // derived, so a change to one does not carry over to the other.
    int potencia_01, potencia_02, potencia_03;
    int aceleracion_01, aceleracion_02, aceleracion_03;
    float camara_altura, camara_distancia;
    // Display figures, copied unchanged. They are separate from the tuning, which construir
    // fetches by id, so editing them does not alter that tuning.
    float show_potencia, show_aceleracion, show_top_speed;
    // Family given to codigo_de_ranura for the paint codes. Each row has a family of its own.
    const char* familia_pintura;
    const char* prefab;
    const char* foto;
};

// clang-format off
const FilaCarro kFilas[] = {
    {"001", "ChevroletCobaltSS-V", "Chevrolet Cobalt SS", TipoClase::D1, 1, 0, 65500,
     3668, 5502, 9170, 5502, 8253, 13755, 1.29f, 5.31f, 1, 2, 3, "A.E",
     "PrefabCarros/car_usr_Chevrolet_Cobalt_SS_A1", "CarrosParaFotos/modelofoto_chevrolet_cobalt_ss"},
    {"002", "VolkswagenScirocco-V", "Volkswagen Scirocco", TipoClase::D1, 2, 0, 65500,
     3774, 5661, 9436, 5661, 8492, 14154, 1.53f, 5.06f, 1, 2, 3, "A.K",
     "PrefabCarros/car_usr_Volkswagen_Scirocco_A1", "CarrosParaFotos/ModeloFoto_Volkswagen_Scirocco"},
    {"003", "DodgeDart-V", "Dodge Dart", TipoClase::D1, 3, 7, 71000,
     4872, 7308, 12180, 7308, 10962, 18270, 1.08f, 5.17f, 3, 1, 3.5f, "A.H",
     "PrefabCarros/car_usr_Dodge_Dart_A1", "CarrosParaFotos/ModeloFoto_Dodge_Dart"},
    {"004", "DodgeCharger-V", "Dodge Charger SRT", TipoClase::D2, 4, 11, 92000,
     9240, 13860, 23100, 13860, 20790, 34650, 1.2f, 5.44f, 3, 2, 4, "A.G",
     "PrefabCarros/car_usr_Dodge_Charger_A1", "CarrosParaFotos/ModeloFoto_Dodge_Charger"},
    {"005", "MiniCooperRoadster-V", "Mini Cooper Roadster", TipoClase::D2, 5, 11, 130000,
     7600, 11400, 19000, 11400, 17100, 28500, 1.08f, 4.75f, 2, 3, 3.5f, "A.S",
     "PrefabCarros/car_usr_Mini_Cooper_Roadster_A1", "CarrosParaFotos/ModeloFoto_Mini_Cooper_Roadster"},
    {"006", "BmwM3-V", "BMW M3", TipoClase::C1, 6, 20, 350000,
     10000, 15000, 25000, 15000, 22500, 37500, 1.29f, 5.28f, 3, 3, 4, "A.B",
     "PrefabCarros/car_usr_BMW_M3_A1", "CarrosParaFotos/ModeloFoto_BMW_M3"},
    {"007", "FordMustangGT500-V", "Ford Mustang GT500", TipoClase::C1, 7, 20, 420000,
     12000, 18000, 30000, 18000, 27000, 45000, 1.2f, 5.57f, 4.5f, 3, 4.5f, "A.L",
     "PrefabCarros/car_usr_Ford_Mustang_gt500_A1", "CarrosParaFotos/ModeloFoto_Ford_Mustang_gt500"},
    {"008", "ChevroletCamaroGS-V", "Chevrolet Camaro GS", TipoClase::C1, 8, 20, 480000,
     12400, 18600, 31000, 18600, 27900, 46500, 1.2f, 5.7f, 4.5f, 3.5f, 4.7f, "A.D",
     "PrefabCarros/car_usr_Chevrolet_Camaro_GS_A1", "CarrosParaFotos/ModeloFoto_Chevrolet_Camaro_GS"},
    {"009", "ChevroletCorvetteC7-V", "Chevrolet Corvette C7", TipoClase::C2, 9, 25, 510000,
     15600, 23400, 39000, 23400, 35100, 58500, 1.29f, 5.26f, 5, 4, 5, "A.F",
     "PrefabCarros/car_usr_Chevrolet_Corvette_C7_A1", "CarrosParaFotos/ModeloFoto_Chevrolet_Corvette_C7"},
    {"010", "MercedesBenzSL65amg-V", "Mercedes Benz SL65 AMG", TipoClase::C2, 10, 25, 530000,
     15400, 23100, 38500, 23100, 34650, 57750, 1.3f, 5.46f, 5.5f, 4.5f, 5.5f, "A.R",
     "PrefabCarros/car_usr_Mercedes-Benz_SL65_amg_A1", "CarrosParaFotos/ModeloFoto_Mercedes-Benz_SL65_amg"},
    {"011", "LamborghiniCountach-V", "Lamborghini Countach", TipoClase::C2, 11, 25, 610000,
     12200, 18300, 30500, 18300, 27450, 45750, 1.3f, 5.35f, 4, 3.5f, 4.7f, "A.O",
     "PrefabCarros/car_usr_Lamborghini_Countach_A1", "CarrosParaFotos/ModeloFoto_Lamborghini_Countach"},
    {"012", "AudiR8-V", "Audi R8", TipoClase::B1, 11.1, 32, 630000,
     23760, 35640, 59400, 35640, 53460, 89100, 0.97f, 5.48f, 5.5f, 5, 5, "A.V",
     "PrefabCarros/car_usr_Audi_R8_A1", "CarrosParaFotos/ModeloFoto_Audi_R8"},
    {"013", "Porsche911GT3RS-V", "Porsche 911 GT3 RS", TipoClase::B1, 12, 32, 680000,
     19200, 28800, 48000, 28800, 43200, 72000, 1.29f, 5.13f, 4.5f, 5, 5.5f, "A.U",
     "PrefabCarros/car_usr_Porsche_911_GT3_RS_A1", "CarrosParaFotos/ModeloFoto_Porsche_911_GT3_RS"},
    {"014", "DodgeViperACRX-V", "Dodge Viper ACR-X", TipoClase::B1, 13, 32, 750000,
     21400, 32100, 53500, 32100, 48150, 80250, 1.08f, 5.38f, 6, 7, 7, "A.I",
     "PrefabCarros/car_usr_Dodge_Viper_A1", "CarrosParaFotos/ModeloFoto_Dodge_Viper"},
    {"015", "Ferrari468Italia-V", "Ferrari 458 Italia", TipoClase::B2, 14, 39, 1280000,
     23640, 35460, 59100, 35460, 53190, 88650, 1.08f, 5.43f, 5.5f, 6, 6, "A.J",
     "PrefabCarros/car_usr_Ferrari_458_Italia_A1", "CarrosParaFotos/ModeloFoto_Ferrari_458_Italia"},
    {"016", "McLarenMp412cSpider-V", "McLaren Mp4 12c Spider", TipoClase::B2, 16, 39, 1400000,
     28560, 42840, 71400, 42840, 64260, 107100, 1.08f, 5.03f, 6, 4.5f, 4.7f, "A.Q",
     "PrefabCarros/car_usr_McLaren_Mp4_12c_Spider_A1", "CarrosParaFotos/ModeloFoto_McLaren_Mp4_12c_Spider"},
    {"017", "LamborghiniSestoElemento-V", "Lamborghini Sesto Elemento", TipoClase::B2, 17, 39, 1850000,
     27600, 41400, 69000, 41400, 62100, 103500, 1.15f, 5.03f, 5, 4.5f, 6.5f, "A.P",
     "PrefabCarros/car_usr_Lamborghini_Sesto_Elemento_A1", "CarrosParaFotos/ModeloFoto_Lamborghini_Sesto_Elemento"},
    {"018", "LamborghiniAventador-V", "Lamborghini Aventador", TipoClase::A1, 17.1, 46, 2200000,
     23760, 35640, 59400, 35640, 53460, 89100, 0.98f, 5.17f, 6, 5, 6.8f, "A.N",
     "PrefabCarros/car_usr_Lamborghini_Aventador_A1", "CarrosParaFotos/ModeloFoto_Lamborghini_Aventador"},
    {"019", "KoenigseggCCX-V", "Koenigsegg CCX", TipoClase::A1, 18, 46, 2650000,
     30960, 46440, 77400, 46440, 69660, 116100, 1.08f, 4.91f, 7, 6.5f, 7.5f, "A.M",
     "PrefabCarros/car_usr_Koenigsegg_CCX_A1", "CarrosParaFotos/ModeloFoto_Koenigsegg_CCX"},
    {"020", "PaganiZondaR-V", "Pagani Zonda R", TipoClase::A2, 19, 46, 2920000,
     32880, 49320, 82200, 49320, 73980, 123300, 1.13f, 5.27f, 7.5f, 7, 8, "A.T",
     "PrefabCarros/car_usr_Pagani_Zonda_R_A1", "CarrosParaFotos/ModeloFoto_Pagani_Zonda_R"},
    {"021", "BugattiVeyron-V", "Bugatti Veyron", TipoClase::A2, 20, 53, 3300000,
     34800, 52200, 87000, 52200, 78300, 130500, 1.08f, 5.47f, 8.5f, 8, 9, "A.C",
     "PrefabCarros/car_usr_Bugatti_Veyron_A1", "CarrosParaFotos/ModeloFoto_Bugatti_Veyron"},
};
// clang-format on

cls_Carro construir(const FilaCarro& f) {
    // Fields not assigned below keep the defaults of cls_Carro. A value that differs by car needs
    // a column in FilaCarro and a line here; one shared by the whole table is simply written here
    // as a constant.
    cls_Carro c;
    c.prd_id = fijo(f.id);
    c.prd_cod = fijo(f.cod);
    c.prd_nombre = fijo(f.nombre);
    // Each table car is active and, further down, marked as not being a body kit. The sale list in
    // mtd_Obtener_CarrosParaVender therefore drops these rows only for being owned or for not
    // matching the requested code.
    c.prd_activo = true;
    c.prd_TipoClaseVehiculo = f.clase;
    c.prd_secuencia_show = f.secuencia;
    c.prd_experiencia_req = f.experiencia;
    c.prd_Precio = f.precio;
    // One installation price for the whole table, which is why it has no column.
    c.prd_Precio_BodyKit_Install = 4500;
    c.prd_Precio_Potencia_01 = f.potencia_01;
    c.prd_Precio_Potencia_02 = f.potencia_02;
    c.prd_Precio_Potencia_03 = f.potencia_03;
    c.prd_Precio_Aceleracion_01 = f.aceleracion_01;
    c.prd_Precio_Aceleracion_02 = f.aceleracion_02;
    c.prd_Precio_Aceleracion_03 = f.aceleracion_03;
    c.prd_PrefabPathResource_Carroceria = fijo(f.prefab);
    c.prd_CameraControl_height = f.camara_altura;
    c.prd_CameraControl_distance = f.camara_distancia;
    // Slots are map keys counted from 1 to 6, not zero-based positions. The three maps are filled
    // together, so each has an entry for the same six slots.
    for (int slot = 1; slot <= 6; ++slot) {
        c.prd_colores.insert_or_assign(slot, fijo(codigo_de_ranura(f.familia_pintura, slot)));
        // Rims use the family "A" for every car, unlike the paint, whose family comes from the
        // row.
        c.prd_rines.insert_or_assign(slot, fijo(codigo_de_ranura("A", slot)));
        // Every kit slot gets the same "-" entry, so a lookup by slot number finds a key.
        c.prd_kitcar.insert_or_assign(slot, fijo("-"));
    }
    c.prd_EsKitCarroceria = false;
    // This image is the same for the whole table; the car's own picture path is
    // prd_PathCarrosFotos, set from the row.
    c.prd_ImgPathResource = fijo("Images/Personalizacion/Galactic_Boton_KitCar_01");
    // The tuning is fetched by id instead of being held in the row, so changing a row's id also
    // changes which tuning is asked for.
    c.prd_PotenciaAceleracion_Disponibles = afinacion_carro(f.id);
    c.prd_PathCarrosFotos = fijo(f.foto);
    c.prd_show_potencia = f.show_potencia;
    c.prd_show_aceleracion = f.show_aceleracion;
    c.prd_show_TopSpeed = f.show_top_speed;
    return c;
}

}  // namespace

// Builds the list on the first call and returns the same one afterwards. The initialisation of a
// local static runs once even if several threads arrive together, and the reference stays valid
// until the program shuts down. mtd_ObtenerCarros indexes this vector with the results of the
// fila_carro_por_ lookups, so those must count positions in the sorted list, not in kFilas.
const std::vector<cls_Carro>& filas_carros() {
    static const std::vector<cls_Carro> filas = [] {
        // Sorting pointers moves small values around instead of whole cars with their maps. They
        // stay valid because kFilas is a constant array that outlives this function.
        std::vector<const FilaCarro*> orden;
        for (const FilaCarro& f : kFilas) {
            orden.push_back(&f);
        }
        // A stable sort keeps cars with an equal sequence in table order, so the display order is
        // fully determined. The rows may be written in any order; a new one with 14.5 would land
        // between 14 and 16 wherever it stood.
        std::stable_sort(orden.begin(), orden.end(),
                         [](const FilaCarro* a, const FilaCarro* b) { return a->secuencia < b->secuencia; });
        std::vector<cls_Carro> v;
        for (const FilaCarro* f : orden) {
            // Full cars are built only after sorting, so each is constructed directly in its final
            // place in the order.
            v.push_back(construir(*f));
        }
        return v;
    }();
    return filas;
}

}  // namespace catalogue_tables
