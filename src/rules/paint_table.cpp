// Paint colours (six per car model, plus one row of a car that is not sold) and the six rims.
#include <string>

#include "rules/catalogue_tables.h"

namespace catalogue_tables {

namespace {

using cls_GeneralDataModel::cls_Carros_Colores;
using cls_GeneralDataModel::cls_Carros_Rines;

// One car model's paints in short form, which construir_colores expands into six catalogue rows.
// The slot digit is appended to familia, so "A.B" gives the codes "A.B1" to "A.B6".
struct FamiliaPintura {
    const char* familia;
    // Becomes prd_cod_carro, which a paint search by car compares exactly, so it has to be the
    // car's full code.
    const char* carro;
    // Holds no trailing slash, because the button names are appended with a leading one.
    const char* carpeta_imagenes;
    // The stem of the material paths; "-BASE", a number or "-VIDRIO" is appended to it.
    const char* material;
    // The Audi R8 numbers its paint materials "-1".."-5" rather than "-01".."-05".
    bool materiales_sin_cero = false;
};

// clang-format off
const FamiliaPintura kFamilias[] = {
    {"A.B", "BmwM3-V", "Images/Personalizacion/BMW_M3", "Material/Carros/BMW_M3/BMW M3"},
    {"A.C", "BugattiVeyron-V", "Images/Personalizacion/BugattiVeyron", "Material/Carros/BugattiVeyron/Bugati Veyron"},
    {"A.D", "ChevroletCamaroGS-V", "Images/Personalizacion/ChevroletCamaroGS", "Material/Carros/ChevroletCamaroGS/Chevrolet Camaro GS"},
    {"A.E", "ChevroletCobaltSS-V", "Images/Personalizacion/Chevrolet_Cobalt_SS", "Material/Carros/Chevrolet Cobalt SS/Chevrolet Cobalt SS"},
    {"A.F", "ChevroletCorvetteC7-V", "Images/Personalizacion/ChevroletCorvetteC7", "Material/Carros/ChevroletCorvetteC7/Chevy Corvette C7"},
    {"A.G", "DodgeCharger-V", "Images/Personalizacion/Dodge Charger", "Material/Carros/Dodge Charger/Dodge Charger"},
    {"A.H", "DodgeDart-V", "Images/Personalizacion/Dodge Dart", "Material/Carros/Dodge Dart/Dodge Dart"},
    {"A.I", "DodgeViperACRX-V", "Images/Personalizacion/DodgeViperACRX", "Material/Carros/DodgeViperACRX/Dodge Viper"},
    {"A.J", "Ferrari468Italia-V", "Images/Personalizacion/Ferrari468Italia", "Material/Carros/Ferrari468Italia/Ferrari 468 Italia"},
    {"A.K", "VolkswagenScirocco-V", "Images/Personalizacion/Volkswagen Scirocco", "Material/Carros/Volkswagen Scirocco/Volkswagen Scirocco"},
    {"A.L", "FordMustangGT500-V", "Images/Personalizacion/FordMustangGT500", "Material/Carros/FordMustangGT500/Ford Shelby Mustang GT500"},
    {"A.M", "KoenigseggCCX-V", "Images/Personalizacion/KoenigseggCCX", "Material/Carros/KoenigseggCCX/Koenigsegg CCX"},
    {"A.N", "LamborghiniAventador-V", "Images/Personalizacion/LamborghiniAventador", "Material/Carros/LamborghiniAventador/Lamborghini Aventador"},
    {"A.O", "LamborghiniCountach-V", "Images/Personalizacion/LamborghiniCountach", "Material/Carros/LamborghiniCountach/Lamborghini Countach"},
    {"A.P", "LamborghiniSestoElemento-V", "Images/Personalizacion/LamborghiniSestoElemento", "Material/Carros/LamborghiniSestoElemento/Lamborghini Sesto Elemento"},
    {"A.Q", "McLarenMp412cSpider-V", "Images/Personalizacion/McLarenMp412cSpider", "Material/Carros/McLarenMp412cSpider/McLaren Mp4 12c Spider"},
    {"A.R", "MercedesBenzSL65amg-V", "Images/Personalizacion/MercedesBenzSL65amg", "Material/Carros/MercedesBenzSL65amg/Mercedes Benz SL65"},
    {"A.S", "MiniCooperRoadster-V", "Images/Personalizacion/MiniCooperRoadster", "Material/Carros/MiniCooperRoadster/Mini Cooper Roadster"},
    {"A.T", "PaganiZondaR-V", "Images/Personalizacion/PaganiZondaR", "Material/Carros/PaganiZondaR/Pagani Zonda R"},
    {"A.U", "Porsche911GT3RS-V", "Images/Personalizacion/Porsche911GT3RS", "Material/Carros/Porsche911GT3RS/Porsche 997 GT2"},
    {"A.V", "AudiR8-V", "Images/Personalizacion/AudiR8", "Material/Carros/Audi_R8/Audi R8 Coupe", true},
};

// One rim as plain literals, turned into a catalogue row by filas_rines. The order of the fields
// has to match the initialisers in kRines.
struct FilaRin {
    const char* cod;
    const char* nombre;
    const char* imagen;
    const char* material;
    int precio;
};

// filas_rines keeps this order, and so does mtd_Obtener_RinesCarro when it returns the whole
// table. A search by code collects each match, so a repeated code would give more than one row.
const FilaRin kRines[] = {
    {"A1", "Infinity-X1A", "Images/Personalizacion/Galactic_Boton_Rin_Opcion_01", "Material/Rines/textura_RuedasRines_001", 1300},
    {"A2", "Rus-B20", "Images/Personalizacion/Galactic_Boton_Rin_Opcion_02", "Material/Rines/textura_RuedasRines_002", 1350},
    {"A3", "MaxiStar-C", "Images/Personalizacion/Galactic_Boton_Rin_Opcion_03", "Material/Rines/textura_RuedasRines_003", 1350},
    {"A4", "IndyR4", "Images/Personalizacion/Galactic_Boton_Rin_Opcion_04", "Material/Rines/textura_RuedasRines_004", 1420},
    {"A5", "Caribean-M1", "Images/Personalizacion/Galactic_Boton_Rin_Opcion_05", "Material/Rines/textura_RuedasRines_005", 1480},
    {"A6", "Avila", "Images/Personalizacion/Galactic_Boton_Rin_Opcion_06", "Material/Rines/textura_RuedasRines_006", 1500},
};
// clang-format on

constexpr int kPrecioPintura = 1200;

// Gives 127 rows: the single row below, then 21 families of six in table order. "A.B1" is
// therefore at index 1 and "A.C1" at index 7.
std::vector<cls_Carros_Colores> construir_colores() {
    std::vector<cls_Carros_Colores> v;
    // Written out by hand because its family "A.A" has no entry in kFamilias: it has one paint,
    // and its body material carries no "-BASE" suffix.
    cls_Carros_Colores etron;
    etron.prd_cod = fijo("A.A1");
    etron.prd_cod_carro = fijo("AudiR8Etron-V");
    etron.prd_Nombre = fijo("Color 01");
    etron.prd_ImgPathResource = fijo("Images/Personalizacion/Galactic_Boton_Color_Opcion_01_01");
    etron.prd_MaterialPathResource_Body = fijo("Material/Carros/Audi R8 E-tron");
    etron.prd_MaterialPathResource_Vidrio = fijo("Material/Carros/Audi R8 E-tron-VIDRIO");
    etron.prd_Precio = kPrecioPintura;
    v.push_back(etron);

    for (const FamiliaPintura& f : kFamilias) {
        const std::string carpeta = f.carpeta_imagenes;
        const std::string material = f.material;
        // Slots run from 1 to 6, the same digits that colour_digit gives for the random draw, so a
        // family prefix plus a drawn digit names a row built here.
        for (int slot = 1; slot <= 6; ++slot) {
            cls_Carros_Colores c;
            c.prd_cod = fijo(std::string(f.familia) + std::to_string(slot));
            c.prd_cod_carro = fijo(f.carro);
            c.prd_Nombre = fijo("Color 0" + std::to_string(slot));
            // Slot 1 is the base paint, so the numbered files lag one behind the slot: slot 3 of
            // "A.B" is called "Color 03" but uses "Boton_Color_Opcion_02" and "BMW M3-02".
            if (slot == 1) {
                c.prd_ImgPathResource = fijo(carpeta + "/Boton_Color_Opcion_BASE");
                c.prd_MaterialPathResource_Body = fijo(material + "-BASE");
            } else {
                const std::string numero = std::to_string(slot - 1);
                c.prd_ImgPathResource = fijo(carpeta + "/Boton_Color_Opcion_0" + numero);
                // Only the material path follows the flag: slot 3 of "A.V" gives "Audi R8
                // Coupe-2", while its button image still ends in "_02".
                c.prd_MaterialPathResource_Body =
                    fijo(material + (f.materiales_sin_cero ? "-" : "-0") + numero);
            }
            // The glass material does not depend on the slot, so the six paints of a family share
            // one path.
            c.prd_MaterialPathResource_Vidrio = fijo(material + "-VIDRIO");
            c.prd_Precio = kPrecioPintura;
            v.push_back(c);
        }
    }
    return v;
}

}  // namespace

// The rows are built at the first call, and later calls return the same vector. Its order must
// stay fixed while the program runs, since mtd_Obtener_ColoresCarro uses the result of
// fila_color_por_codigo as an index into it.
const std::vector<cls_Carros_Colores>& filas_colores() {
    static const std::vector<cls_Carros_Colores> filas = construir_colores();
    return filas;
}

const std::vector<cls_Carros_Rines>& filas_rines() {
    // The lambda is called on the spot, so the vector can be filled in a loop and still be const
    // afterwards.
    static const std::vector<cls_Carros_Rines> filas = [] {
        std::vector<cls_Carros_Rines> v;
        for (const FilaRin& f : kRines) {
            // The values are matched to the row's fields by position, so a reordering of the
            // record's fields has to be repeated here. The last number is the same for the six
            // rims.
            v.push_back({fijo(f.cod), fijo(f.nombre), fijo(f.imagen), fijo(f.material), f.precio, 350});
        }
        return v;
    }();
    return filas;
}

}  // namespace catalogue_tables
