// Vehicle assembly on the shipped car templates and materials.
#include <gtest/gtest.h>

#include "cars_fixture.h"
#include "platform/audio/engine_sound.h"
#include "platform/vehicle/vehicle_components.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/vehicle_assembly_parts.h"

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;
using E = cls_LogicaNegocio;

namespace {

// Adds the user's start-up data and a marker object, at which the cars are placed, to the engine
// and rules of the base fixture.
class CarsAssemblyTest : public CarsTest {
  protected:
    // The base goes first because it binds the rules to the engine and resets them. The start-up
    // load after it also fills the tyre-mark table the test reads.
    void SetUp() override {
        CarsTest::SetUp();
        cls_LogicaNegocio::mtd_Inicio_CargaInfoUsuario();
        marcador_ = &motor_.create_object("g_obj_PosicionCarro_Usr");
    }

    // The path must lead to a child that carries a MeshRenderer. It returns the material's
    // resource name, which can be compared directly with a catalogue row.
    std::string material(platform::SceneObject& car, const char* path) {
        return car.find(path)->get<platform::MeshRenderer>()->material;
    }

    platform::SceneObject* marcador_ = nullptr;
};

// Every car can be raced lent, raced owned in its last colour and rims, and shown in the showroom
// and the market; the material names are those of the catalogue rows.
TEST_F(CarsAssemblyTest, EveryCarBuildsInEveryWay) {
    // Declared outside the loop so that each car is loaded through the same three references as
    // the one before; the count at the end depends on this.
    obj_ObjetoEscenaRef carrera, foto, mercado;
    // Start-up's table, in the order of the ground's mark kinds.
    using M = cls_LogicaNegocio::enum_TipoMarcaNeumatico;
    std::vector<std::string> tabla_marcas;
    for (M m : {M::Tire_Mark, M::Tire_Mud, M::Tire_Dirt, M::Tire_Ice}) {
        tabla_marcas.push_back(cls_LogicaNegocio::g_TipoMarcaNeumatico.at(m));
    }
    for (const auto& car : cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS)) {
        // Colour 1 with rims A1 is what a lent car must wear, colour 6 with rims A5 what the owned
        // one must. Taking opposite ends makes a mix-up between the two visible.
        const auto c1 = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(car.prd_colores.at(1), Cmd::ID).front();
        const auto c6 = cls_LogicaNegocio::mtd_Obtener_ColoresCarro(car.prd_colores.at(6), Cmd::ID).front();
        const auto r1 = cls_LogicaNegocio::mtd_Obtener_RinesCarro("A1", Cmd::ID).front();
        const auto r5 = cls_LogicaNegocio::mtd_Obtener_RinesCarro("A5", Cmd::ID).front();
        cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos owned;
        owned.prd_cod_carro = car.prd_cod;
        owned.prd_cod_color_actual = car.prd_colores.at(6);
        owned.prd_cod_rin_actual = "A5";
        // Replaces the whole list, so the user owns just the car under test.
        cls_LogicaNegocio::mtd_UsuarioActual().prd_VehiculosObtenidos = {owned};

        // The last argument picks the lent car; with false the colour and rims come from the owned
        // entry above.
        E::mtd_CargarCarroSeleccionado(carrera, *marcador_, car.prd_cod, true);
        platform::SceneObject* lent = E::object_of_ref(motor_, carrera);
        ASSERT_NE(lent, nullptr) << car.prd_cod;
        EXPECT_EQ(material(*lent, "body"), c1.prd_MaterialPathResource_Body) << car.prd_cod;
        EXPECT_EQ(material(*lent, "suspensionRL/wheel/rim"), r1.prd_MaterialPathResource_Rims) << car.prd_cod;

        E::mtd_CargarCarroSeleccionado(carrera, *marcador_, car.prd_cod, false);
        platform::SceneObject& own = *E::object_of_ref(motor_, carrera);
        EXPECT_EQ(material(own, "body"), c6.prd_MaterialPathResource_Body) << car.prd_cod;
        // The brake light shares the body's paint, while the glass has a material of its own in
        // the same colour row.
        EXPECT_EQ(material(own, "body/StopLights/StopLight_Derecha"), c6.prd_MaterialPathResource_Body);
        EXPECT_EQ(material(own, "body/Vidrios/Vidrio_Frontal"), c6.prd_MaterialPathResource_Vidrio);
        EXPECT_EQ(material(own, "suspensionFR/wheel/rim/tire"), r5.prd_MaterialPathResource_Rims);
        // One front and one rear wheel, on opposite sides, stand for the four. The order of the
        // materials counts as well as their names.
        for (const char* rueda : {"suspensionFL/wheel", "suspensionRR/wheel"}) {
            const auto* marcas = own.find(rueda)->get<platform::TyreMarkComponent>();
            ASSERT_NE(marcas, nullptr) << car.prd_cod << " " << rueda;
            EXPECT_EQ(marcas->mark_materials, tabla_marcas) << car.prd_cod << " " << rueda;
        }
        EXPECT_FLOAT_EQ(own.find("Engine_Sound")->get<platform::EngineSound>()->master_volume, 0.0f);
        EXPECT_FALSE(own.find("Camara_Front")->active_self());

        E::mtd_CargarCarroSeleccionado_VistaCarro(foto, *marcador_, car.prd_cod, false);
        // The showroom model keeps its wheels under the body, unlike the race car with its
        // suspension nodes, hence the different path.
        EXPECT_EQ(material(*E::object_of_ref(motor_, foto), "body/rim_4/tire"),
                  r5.prd_MaterialPathResource_Rims);
        E::mtd_CargarCarroSeleccionado_MercadoCarro(mercado, *marcador_, car);
        EXPECT_EQ(material(*E::object_of_ref(motor_, mercado), "body"), c1.prd_MaterialPathResource_Body);
        motor_.run_frame();
    }
    // The race reference is loaded twice for each car and the others once. A model left behind by
    // any reload would push the count above three.
    int vehiculos = 0;
    for (const auto& r : motor_.scene().roots()) {
        vehiculos += r->name() == "Vehiculo_User" ? 1 : 0;
    }
    EXPECT_EQ(vehiculos, 3) << "one race car, one showroom model, one market model";
}

}  // namespace
