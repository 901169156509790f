// The marks a race car leaves are drawn with the materials that vehicle assembly put on its wheels,
// each strip with the one of the ground it lies on.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/race_scenes/race_scene.h"
#include "race_fixture.h"
#include "platform/render/scene_gather.h"
#include "platform/vehicle/vehicle_components.h"

using namespace race_test;
using Marca = cls_LogicaNegocio::enum_TipoMarcaNeumatico;

namespace {

// Paths of the test's own, so a mark drawn with a template's material shows.
const std::array<std::string, 4> kTabla = {"Prueba/Marcas/Asfalto", "Prueba/Marcas/Barro",
                                           "Prueba/Marcas/Tierra", "Prueba/Marcas/Hielo"};

using W = platform::WheelPosition;
const std::pair<const char*, W> kRuedas[] = {{"suspensionFL/wheel", W::front_left},
                                             {"suspensionFR/wheel", W::front_right},
                                             {"suspensionRL/wheel", W::rear_left},
                                             {"suspensionRR/wheel", W::rear_right}};

class MarcasNeumaticosTest : public CarreraTest {
  protected:
    void SetUp() override {
        CarreraTest::SetUp();
        content::register_race_content(motor_);
        auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
        p.prd_id = "device-race";
        p.prd_VehiculosObtenidos.emplace();
        p.prd_EventosJugados.emplace();
        auto& marcas = cls_LogicaNegocio::g_TipoMarcaNeumatico;
        const Marca tipos[] = {Marca::Tire_Mark, Marca::Tire_Mud, Marca::Tire_Dirt, Marca::Tire_Ice};
        for (std::size_t i = 0; i < kTabla.size(); ++i) {
            marcas[tipos[i]] = kTabla[i];
            platform::Material m;
            m.kind = platform::MaterialKind::mark;
            motor_.resources().add_material(kTabla[i], m);
        }
    }

    platform::SceneObject& carro() {
        platform::SceneObject* o =
            cls_LogicaNegocio::object_of_ref(motor_, cls_ControlGeneral::g_objFisicoCarroSeleccionado);
        EXPECT_NE(o, nullptr) << "no player's car";
        if (o == nullptr) {
            throw std::runtime_error("no player's car");
        }
        return *o;
    }
};

// The materials a wheel's ribbons should be drawn with: that of each strip's ground, for strips of
// at least two points (a single point draws nothing yet).
std::set<std::string> materiales_de_tiras(const std::vector<platform::MarkPoint>& marks) {
    std::set<std::string> out;
    for (std::size_t i = 0; i < marks.size();) {
        std::size_t fin = i + 1;
        while (fin < marks.size() && !marks[fin].starts_strip) {
            ++fin;
        }
        if (fin - i >= 2) {
            out.insert(kTabla.at(static_cast<std::size_t>(marks[i].kind)));
        }
        i = fin;
    }
    return out;
}

// The lent car of the opening event, released at "GO!", runs up to speed on the road and then
// slides on its handbrake off the tarmac onto the dirt verge.
TEST_F(MarcasNeumaticosTest, SlidingRaceCarLeavesMarksInTheAssemblyMaterialOfTheGround) {
    cls_ControlGeneral::g_objEventoActual =
        cls_LogicaNegocio::mtd_Obtener_Eventos("E-B1_001a1", cls_LogicaNegocio::enum_CmdBusqueda::ID).front();
    motor_.load_scene_now(cls_ControlGeneral::g_objEventoActual.prd_cod_circuito);
    while (!cls_LogicaPrincipalEscena::g_bol_CarreraIniciada && motor_.clock().frame_count() < 2000) {
        motor_.run_frame();
    }
    ASSERT_TRUE(cls_LogicaPrincipalEscena::g_bol_CarreraIniciada);
    platform::SceneObject& car = carro();
    const auto* root = car.get<platform::VehicleRoot>();
    ASSERT_NE(root, nullptr);
    std::vector<const platform::TyreMarkComponent*> ruedas;
    for (const auto& [ruta, rueda] : kRuedas) {
        const auto* marcas = car.find(ruta)->get<platform::TyreMarkComponent>();
        ASSERT_NE(marcas, nullptr) << ruta;
        ruedas.push_back(marcas);
    }
    const auto tipos_marcados = [&] {
        std::set<platform::MarkKind> tipos;
        for (const auto* marcas : ruedas) {
            for (const platform::MarkPoint& m : marcas->points()) {
                tipos.insert(m.kind);
            }
        }
        return tipos;
    };

    platform::DriveInput& mandos = motor_.input().drive();
    mandos.throttle = 1.0f;
    motor_.run_for(3.5);
    mandos.handbrake = 1.0f;
    for (int i = 0; i < 50 && tipos_marcados().size() < 2; ++i) {
        motor_.run_for(0.1);
    }
    const std::set<platform::MarkKind> tipos = tipos_marcados();
    ASSERT_TRUE(tipos.contains(platform::MarkKind::tire_mark) && tipos.contains(platform::MarkKind::dirt))
        << "the slide should mark the tarmac and the verge";

    platform::RenderCache cache;
    platform::gather_render_frame(motor_, &cache);
    std::set<std::string> todos;
    for (std::size_t i = 0; i < ruedas.size(); ++i) {
        const auto& [ruta, rueda] = kRuedas[i];
        SCOPED_TRACE(ruta);
        const platform::TyreMarkComponent& marcas = *ruedas[i];
        EXPECT_EQ(marcas.mark_materials, std::vector<std::string>(kTabla.begin(), kTabla.end()));
        // The component shows the marks of its own wheel of the car's physics.
        const std::vector<platform::MarkPoint> marks = marcas.points();
        ASSERT_NE(root->vehicle(), nullptr);
        EXPECT_EQ(marks.size(), root->vehicle()->tyre_marks(rueda).size());

        std::set<std::string> dibujados;
        const auto it = cache.marks.find(marcas.serial());
        if (it != cache.marks.end()) {
            for (const auto& [material, mesh] : it->second.ribbons) {
                dibujados.insert(material);
            }
        }
        EXPECT_EQ(dibujados, materiales_de_tiras(marks));
        todos.insert(dibujados.begin(), dibujados.end());
    }
    EXPECT_TRUE(todos.contains(kTabla[0]) && todos.contains(kTabla[2])) << "tarmac and dirt ribbons";
}

}  // namespace
