// Engine tuning of every car: per power stage its top speed, the key-1 position of the torque
// curve for each acceleration stage and the key-2 position. Keys 0 and 2 hold fixed values, key 1
// a peak that rises with the acceleration stage. Positions grow with the car's class and stages
// so that a faster class and a higher stage really pull harder and later.
#include <array>
#include <map>

#include "rules/catalogue_tables.h"

namespace catalogue_tables {

namespace {

using cls_GeneralDataModel::cls_PotenciaAceleracion;

// One row is one power stage of one car, and agregar_etapa turns it into three records, one per
// key. The text members point at string literals, which live as long as the program, so a row owns
// nothing. The rows are filled by position, so a new member has to go at the end or every row must
// be changed with it.
struct FilaAfinacion {
    // Becomes the map key in construir_afinacion_carros and has to match the id given to
    // afinacion_carro character by character: "001" is found, "1" is not. For the robot rows it is
    // a label that is not read.
    const char* carro;
    // Copied into the three records of the row without a check against the known stages, so a
    // misspelt stage would go through unnoticed.
    const char* potencia;
    // Top speed as text. It is repeated in the three records of the stage.
    const char* kms;
    std::array<float, 4> clave1;  // key-1 position for acceleration "cero", "uno", "dos", "tres"
    float clave2;                 // key-2 position, the same in the four columns ...
    // Zero means "not set", so a real position of 0 cannot be given here. Of the car rows, "001"
    // stage "uno" sets it.
    float clave2_tres = 0;        // ... unless this is set: the "tres" column's own key-2 position
};

// Used for the four acceleration columns of key 0, whatever the car or power stage.
constexpr float kValorClave0 = 0.869695f;
// Indexed like clave1: 0 is "cero", 3 is "tres". The peaks are shared by the whole table, so two
// cars differ in their positions and top speeds but not in how high the curve goes.
constexpr std::array<float, 4> kValorClave1 = {0.88f, 1.0f, 1.05f, 1.1f};
// The curve ends well below its start: 0.1575068 at key 2 against 0.869695 at key 0, again the
// same in the four columns.
constexpr float kValorClave2 = 0.1575068f;

// clang-format off
const FilaAfinacion kFilasCarros[] = {
    {"001", "cero", "160", {0.7512197f, 1.499892f, 1.994094f, 3.133681f}, 3.186439f},
    {"001", "uno", "190", {0.7656791f, 1.733356f, 2.644093f, 2.776092f}, 3.783118f, 3.63805f},
    {"001", "dos", "210", {1.294575f, 2.084278f, 3.00481f, 3.959217f}, 4.18595f},
    {"001", "tres", "230", {1.498386f, 2.503269f, 3.492283f, 4.454868f}, 4.569589f},

    {"002", "cero", "160", {0.7584431f, 1.455035f, 1.950044f, 3.001389f}, 3.094215f},
    {"002", "uno", "190", {0.8687456f, 1.666644f, 2.233644f, 3.437889f}, 3.544215f},
    {"002", "dos", "210", {0.979048f, 1.878254f, 2.517244f, 3.874389f}, 3.994215f},
    {"002", "tres", "230", {1.08935f, 2.089864f, 2.800844f, 4.310889f}, 4.444215f},

    {"003", "cero", "160", {0.8106219f, 1.55755f, 2.074937f, 3.1525f}, 3.25f},
    {"003", "uno", "190", {0.9303445f, 1.787588f, 2.381389f, 3.6181f}, 3.73f},
    {"003", "dos", "210", {1.050067f, 2.017627f, 2.687842f, 4.0837f}, 4.21f},
    {"003", "tres", "230", {1.16979f, 2.247665f, 2.994294f, 4.5493f}, 4.69f},

    {"004", "cero", "160", {1.23321f, 2.160578f, 2.978266f, 4.189875f}, 3.62651f},
    {"004", "uno", "190", {1.517939f, 2.490625f, 3.500025f, 5.212915f}, 4.307845f},
    {"004", "dos", "210", {1.997126f, 2.994959f, 3.959742f, 4.692957f}, 4.763167f},
    {"004", "tres", "230", {2.471155f, 3.496393f, 4.35882f, 5.118708f}, 5.210616f},

    {"005", "cero", "160", {0.9688794f, 1.86943f, 2.450088f, 3.589f}, 3.7f},
    {"005", "uno", "190", {1.105046f, 2.13216f, 2.794425f, 4.0934f}, 4.22f},
    {"005", "dos", "210", {1.241213f, 2.394891f, 3.138761f, 4.5978f}, 4.74f},
    {"005", "tres", "230", {1.37738f, 2.657622f, 3.483098f, 5.1022f}, 5.26f},

    {"006", "cero", "190", {1.11895f, 2.166304f, 2.801495f, 3.977f}, 4.1f},
    {"006", "uno", "210", {1.282698f, 2.483324f, 3.21147f, 4.559f}, 4.7f},
    {"006", "dos", "230", {1.446447f, 2.800344f, 3.621445f, 5.141f}, 5.3f},
    {"006", "tres", "260", {1.610196f, 3.117364f, 4.03142f, 5.723f}, 5.9f},

    {"007", "cero", "220", {1.177506f, 2.282399f, 2.937626f, 4.1225f}, 4.25f},
    {"007", "uno", "250", {1.349284f, 2.615361f, 3.366173f, 4.7239f}, 4.87f},
    {"007", "dos", "280", {1.521061f, 2.948323f, 3.794721f, 5.3253f}, 5.49f},
    {"007", "tres", "310", {1.692838f, 3.281285f, 4.223269f, 5.9267f}, 6.11f},

    {"008", "cero", "220", {1.237307f, 2.401095f, 3.076131f, 4.268f}, 4.4f},
    {"008", "uno", "250", {1.417278f, 2.750346f, 3.523568f, 4.8888f}, 5.04f},
    {"008", "dos", "280", {1.59725f, 3.099596f, 3.971005f, 5.5096f}, 5.68f},
    {"008", "tres", "310", {1.777222f, 3.448846f, 4.418442f, 6.1304f}, 6.32f},

    {"009", "cero", "220", {1.381677f, 2.688166f, 3.408543f, 4.6075f}, 4.75f},
    {"009", "uno", "250", {1.579475f, 3.072998f, 3.896503f, 5.2671f}, 5.43f},
    {"009", "dos", "280", {1.777273f, 3.45783f, 4.384462f, 5.9267f}, 6.11f},
    {"009", "tres", "310", {1.975071f, 3.842662f, 4.872422f, 6.5863f}, 6.79f},

    {"010", "cero", "250", {1.445623f, 2.81553f, 3.554962f, 4.753f}, 4.9f},
    {"010", "uno", "280", {1.652141f, 3.217749f, 4.062814f, 5.432f}, 5.6f},
    {"010", "dos", "310", {1.858658f, 3.619967f, 4.570666f, 6.111f}, 6.3f},
    {"010", "tres", "350", {2.065176f, 4.022186f, 5.078518f, 6.79f}, 7.0f},

    {"011", "cero", "220", {1.402854f, 2.730332f, 3.457085f, 4.656f}, 4.8f},
    {"011", "uno", "250", {1.601592f, 3.117129f, 3.946839f, 5.3156f}, 5.48f},
    {"011", "dos", "280", {1.80033f, 3.503926f, 4.436593f, 5.9752f}, 6.16f},
    {"011", "tres", "310", {1.999067f, 3.890723f, 4.926347f, 6.6348f}, 6.84f},

    {"012", "cero", "300", {1.667759f, 3.258859f, 4.060176f, 5.238f}, 5.4f},
    {"012", "uno", "320", {1.908657f, 3.729583f, 4.646646f, 5.9946f}, 6.18f},
    {"012", "dos", "350", {2.149556f, 4.200308f, 5.233116f, 6.7512f}, 6.96f},
    {"012", "tres", "370", {2.390454f, 4.671032f, 5.819585f, 7.5078f}, 7.74f},

    {"013", "cero", "250", {1.713844f, 3.350992f, 4.164384f, 5.335f}, 5.5f},
    {"013", "uno", "280", {1.963131f, 3.83841f, 4.770113f, 6.111f}, 6.3f},
    {"013", "dos", "310", {2.212417f, 4.325827f, 5.375842f, 6.887f}, 7.1f},
    {"013", "tres", "340", {2.461704f, 4.813244f, 5.98157f, 7.663f}, 7.9f},

    {"014", "cero", "250", {1.760482f, 3.444281f, 4.269648f, 5.432f}, 5.6f},
    {"014", "uno", "280", {2.01198f, 3.936322f, 4.879598f, 6.208f}, 6.4f},
    {"014", "dos", "310", {2.263477f, 4.428362f, 5.489548f, 6.984f}, 7.2f},
    {"014", "tres", "340", {2.514975f, 4.920402f, 6.099497f, 7.76f}, 8.0f},

    {"015", "cero", "300", {2.001965f, 3.928063f, 4.811796f, 5.917f}, 6.1f},
    {"015", "uno", "320", {2.280927f, 4.475416f, 5.482293f, 6.7415f}, 6.95f},
    {"015", "dos", "350", {2.559889f, 5.022769f, 6.152789f, 7.566f}, 7.8f},
    {"015", "tres", "370", {2.838852f, 5.570122f, 6.823285f, 8.3905f}, 8.65f},

    {"016", "cero", "300", {2.102427f, 4.129666f, 5.036043f, 6.111f}, 6.3f},
    {"016", "uno", "320", {2.41946f, 4.752393f, 5.795446f, 7.0325f}, 7.25f},
    {"016", "dos", "350", {2.736492f, 5.375121f, 6.554849f, 7.954f}, 8.2f},
    {"016", "tres", "370", {3.053525f, 5.997848f, 7.314253f, 8.989527f}, 9.15f},

    {"017", "cero", "300", {2.153487f, 4.232201f, 5.149749f, 6.208f}, 6.4f},
    {"017", "uno", "320", {2.473146f, 4.860418f, 5.914165f, 7.1295f}, 7.35f},
    {"017", "dos", "350", {2.792804f, 5.488636f, 6.67858f, 8.051f}, 8.3f},
    {"017", "tres", "370", {3.112462f, 6.116853f, 7.442996f, 8.9725f}, 9.25f},

    {"018", "cero", "300", {2.309985f, 4.546741f, 5.497198f, 6.499f}, 6.7f},
    {"018", "uno", "320", {2.671997f, 5.25929f, 6.3587f, 7.5175f}, 7.75f},
    {"018", "dos", "350", {3.03401f, 5.971839f, 7.220201f, 8.536f}, 8.8f},
    {"018", "tres", "370", {3.396023f, 6.684388f, 8.081702f, 9.5545f}, 9.85f},

    {"019", "cero", "300", {2.471457f, 4.871683f, 5.854146f, 6.79f}, 7.0f},
    {"019", "uno", "340", {2.912552f, 5.741161f, 6.898969f, 8.00185f}, 8.24933f},
    {"019", "dos", "380", {3.353647f, 6.610638f, 7.943791f, 9.2137f}, 9.49866f},
    {"019", "tres", "420", {3.794743f, 7.480115f, 8.988614f, 10.63592f}, 10.74799f},

    {"020", "cero", "300", {2.4442f, 4.816804f, 5.793995f, 6.7415f}, 6.95f},
    {"020", "uno", "320", {2.831052f, 5.579176f, 6.71103f, 7.8085f}, 8.05f},
    {"020", "dos", "350", {3.217903f, 6.341548f, 7.628065f, 8.8755f}, 9.15f},
    {"020", "tres", "380", {3.604755f, 7.10392f, 8.545101f, 9.9425f}, 10.25f},

    {"021", "cero", "290", {2.502726f, 4.977224f, 5.99961f, 6.874793f}, 7.066735f},
    {"021", "uno", "340", {2.502726f, 6.527018f, 7.523051f, 8.203043f}, 8.27463f},
    {"021", "dos", "400", {2.502726f, 8.016275f, 8.967508f, 9.655313f}, 9.741732f},
    {"021", "tres", "430", {2.502726f, 8.521997f, 9.539331f, 10.36288f}, 10.46409f},
};

// The McLaren robot has its own positions; everything else as its car.
const FilaAfinacion kFilasRobotMcLaren[] = {
    {"RbtMcLarenMp412cSpider", "cero", "300", {2.998201f, 4.004732f, 5.019746f, 7.151216f}, 7.307926f},
    {"RbtMcLarenMp412cSpider", "uno", "320", {3.503664f, 4.521547f, 5.485414f, 7.620302f}, 7.78278f},
    {"RbtMcLarenMp412cSpider", "dos", "350", {4.007936f, 4.994905f, 6.011507f, 8.251986f}, 8.527531f},
    {"RbtMcLarenMp412cSpider", "tres", "370", {3.988741f, 4.999849f, 6.010958f, 8.523043f}, 9.006046f},
};
// clang-format on

// The three records (keys "0", "1", "2") of one power stage.
void agregar_etapa(std::vector<cls_PotenciaAceleracion>& lista, const FilaAfinacion& f) {
    // Key 0 gets values but no positions: its prd_time_ fields stay as a new
    // cls_PotenciaAceleracion has them, because the row holds no position for this key.
    cls_PotenciaAceleracion k0;
    k0.prd_kms = fijo(f.kms);
    k0.prd_id_key = fijo("0");
    k0.prd_cod_power = fijo(f.potencia);
    k0.prd_value_cero = k0.prd_value_uno = k0.prd_value_dos = k0.prd_value_tres = kValorClave0;
    // The order of the three push_back calls fixes the layout of the list. With the rows of a car
    // in the order "cero", "uno", "dos", "tres", a record sits at stage * 3 + key: key 1 of stage
    // "dos" is at 2 * 3 + 1 = 7.
    lista.push_back(k0);

    // Key 1 is the one record where both position and value change by column. For car "001" at
    // power "cero" the peak moves from 0.88 at 0.7512197 in column "cero" to 1.1 at 3.133681 in
    // column "tres".
    cls_PotenciaAceleracion k1;
    k1.prd_kms = fijo(f.kms);
    k1.prd_id_key = fijo("1");
    k1.prd_cod_power = fijo(f.potencia);
    // Array index and column name are tied together by hand here and in the value lines below.
    // Changing the order of clave1 or kValorClave1 means changing both groups.
    k1.prd_time_cero = f.clave1[0];
    k1.prd_time_uno = f.clave1[1];
    k1.prd_time_dos = f.clave1[2];
    k1.prd_time_tres = f.clave1[3];
    k1.prd_value_cero = kValorClave1[0];
    k1.prd_value_uno = kValorClave1[1];
    k1.prd_value_dos = kValorClave1[2];
    k1.prd_value_tres = kValorClave1[3];
    lista.push_back(k1);

    cls_PotenciaAceleracion k2;
    k2.prd_kms = fijo(f.kms);
    k2.prd_id_key = fijo("2");
    k2.prd_cod_power = fijo(f.potencia);
    // Three columns share clave2. The fourth is set apart on the next line because a row may give
    // it a position of its own.
    k2.prd_time_cero = k2.prd_time_uno = k2.prd_time_dos = f.clave2;
    // For "001" stage "uno" the first three columns hold 3.783118 and "tres" holds 3.63805. For
    // "001" stage "cero" clave2_tres is 0, so "tres" falls back to 3.186439 like the others.
    k2.prd_time_tres = f.clave2_tres != 0 ? f.clave2_tres : f.clave2;
    k2.prd_value_cero = k2.prd_value_uno = k2.prd_value_dos = k2.prd_value_tres = kValorClave2;
    lista.push_back(k2);
}

// The std::less<> comparator lets find take a std::string_view directly, so a lookup builds no
// temporary std::string. The return type and the local map must both keep it.
std::map<std::string, std::vector<cls_PotenciaAceleracion>, std::less<>> construir_afinacion_carros() {
    std::map<std::string, std::vector<cls_PotenciaAceleracion>, std::less<>> por_carro;
    for (const FilaAfinacion& f : kFilasCarros) {
        // The first row of a car creates its empty list and later rows append to it, so the order
        // of the rows in the table is the order of the stages in the list. A repeated car and
        // stage would add three more records and not replace the earlier ones.
        agregar_etapa(por_carro[f.carro], f);
    }
    return por_carro;
}

}  // namespace

// Returns a reference into a table that is built on the first call and then kept until the program
// ends, so callers may hold on to it without copying. Cars "001" to "021" have four rows each and
// so give 12 records. An unknown id gives an empty list, not an error, and the caller has to allow
// for that.
const std::vector<cls_PotenciaAceleracion>& afinacion_carro(std::string_view prd_id) {
    static const auto por_carro = construir_afinacion_carros();
    // Static because it is returned by reference: a plain local would be gone when the caller
    // reads it.
    static const std::vector<cls_PotenciaAceleracion> vacia;
    auto it = por_carro.find(prd_id);
    return it == por_carro.end() ? vacia : it->second;
}

// Builds the robot's list by the same agregar_etapa steps, so it has the layout of a car's list:
// four rows, 12 records. It is kept apart from the car map, so afinacion_carro does not find the
// robot's id.
const std::vector<cls_PotenciaAceleracion>& afinacion_robot_mclaren() {
    // The lambda lets the list be filled in a loop and still be const. It runs once, on the first
    // call, and later calls return the same object.
    static const std::vector<cls_PotenciaAceleracion> lista = [] {
        std::vector<cls_PotenciaAceleracion> l;
        for (const FilaAfinacion& f : kFilasRobotMcLaren) {
            agregar_etapa(l, f);
        }
        return l;
    }();
    return lista;
}

}  // namespace catalogue_tables
