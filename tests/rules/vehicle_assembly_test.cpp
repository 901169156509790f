/*
 * Checks what the car loaders leave in the scene: materials, placement, names, references and
 * errors. Most tests give the user a car, call a loader with a reference and the marker, then read
 * the built tree through the fixture's helpers. Passing the same reference again replaces the car
 * it held, whereas a refused code or an unowned car leaves that car alive. Destroyed objects stop
 * resolving at once, but the tests run a frame before they check that the scene's root list has
 * dropped them.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "platform/audio/engine_sound.h"
#include "vehicle_assembly_fixture.h"

using namespace assembly_test;
using E = cls_LogicaNegocio;

namespace {

// Paths from the car's root in the drivable template; the showroom model has its rims below the
// body instead.
const std::array<std::string, 4> kRuedas = {"suspensionFL/wheel", "suspensionFR/wheel", "suspensionRL/wheel",
                                            "suspensionRR/wheel"};

// The expected values are std::string because pintura() and rin() return temporaries, and a
// pointer into one would dangle.
struct CasoColores {
    const char* nombre;
    bool prestado;
    std::string pintura_esperada;
    std::string rin_esperado;
};

// TEST_P needs both the fixture and the parameter interface; EnsambladoTest already brings in
// testing::Test, so only WithParamInterface is added.
class ColoresDelCarro : public EnsambladoTest, public ::testing::WithParamInterface<CasoColores> {};

// The player owns the Dart in colour 4 and rims 3; a lent Dart still comes in colour 1 and rim 1.
TEST_P(ColoresDelCarro, DrivableCarTakesPaintGlassRimsAndTyreMarks) {
    const CasoColores& c = GetParam();
    // The owned values differ from the lent ones in both paint and rims, so taking the wrong
    // source shows in either case.
    poseer("A.H4", "A3");
    obj_ObjetoEscenaRef ref;
    E::mtd_CargarCarroSeleccionado(ref, *marcador_, kCodDart, c.prestado);
    platform::SceneObject& car = carro(ref);

    EXPECT_EQ(material(car, "body"), c.pintura_esperada);
    // Stop lights take the body's paint, not a material of their own.
    for (const char* stop : {"body/StopLights/Stop_L", "body/StopLights/Stop_R"}) {
        EXPECT_EQ(material(car, stop), c.pintura_esperada) << stop;
    }
    for (const char* vidrio : {"body/Vidrios/Parabrisas", "body/Vidrios/Luneta"}) {
        EXPECT_EQ(material(car, vidrio), kVidrioDart) << vidrio;
    }
    for (const std::string& rueda : kRuedas) {
        EXPECT_EQ(material(car, rueda + "/rim"), c.rin_esperado) << rueda;
        // The tyre gets the same material as its rim, although the template gave them different
        // ones.
        EXPECT_EQ(material(car, rueda + "/rim/tire"), c.rin_esperado) << rueda;
        const auto* marcas = car.find(rueda)->get<platform::TyreMarkComponent>();
        // Must stop here on failure, since the next check dereferences the pointer.
        ASSERT_NE(marcas, nullptr);
        // Compares the whole list, so order and length count too: the template's "Plantilla/Marca"
        // must be gone.
        EXPECT_EQ(marcas->mark_materials,
                  (std::vector<std::string>{
                      "Material/MarcasDeNeumaticos/Tire Mark", "Material/MarcasDeNeumaticos/Tire Mud",
                      "Material/MarcasDeNeumaticos/Tire Dirt", "Material/MarcasDeNeumaticos/Tire Ice"}))
            << rueda;
    }
}

// With the same owned car, "Lent" expects "-BASE" and rim 1, while "Own" turns "A.H4" into "-03"
// and "A3" into rim 3. The name becomes part of the test's name, so it must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(PrestadoYPropio, ColoresDelCarro,
                         ::testing::Values(CasoColores{"Lent", true, pintura("-BASE"), rin(1)},
                                           CasoColores{"Own", false, pintura("-03"), rin(3)}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(EnsambladoTest, DrivableCarIsPlacedNamedSilencedAndItsCamerasOff) {
    poseer("A.H2", "A2");
    obj_ObjetoEscenaRef ref;
    E::mtd_CargarCarroSeleccionado(ref, *marcador_, kCodDart, false);
    platform::SceneObject& car = carro(ref);

    EXPECT_EQ(car.name(), "Vehiculo_User");
    // The car is a root of the scene, not a child of the marker; it only copies the marker's
    // position and rotation.
    EXPECT_EQ(car.parent(), nullptr);
    const glm::vec3 p = car.world_position();
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_FLOAT_EQ(p.z, -3.0f);
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so 0.9999 allows about 1.6 degrees.
    EXPECT_GT(glm::abs(glm::dot(car.world_rotation(), marcador_->world_rotation())), 0.9999f);

    // The engine is silenced through its volume, the other four sources through their mute flag.
    EXPECT_FLOAT_EQ(car.find("Engine_Sound")->get<platform::EngineSound>()->master_volume, 0.0f);
    for (const char* s : {"tirescreech", "wheelsnd", "crashsnd", "boostsnd"}) {
        EXPECT_TRUE(car.find(s)->get<platform::AudioSource>()->mute) << s;
    }
    EXPECT_FALSE(car.find("Camara_Front")->active_self());
    EXPECT_FALSE(car.find("Camara_Back")->active_self());

    platform::SceneObject& proyector = *car.find("body/BlobShadowProjector");
    const auto* sombra = proyector.get<car_parts::ShadowProjectorMaterial>();
    ASSERT_NE(sombra, nullptr);
    EXPECT_EQ(sombra->material, "Material/ProyectorSombraVehiculos");
    // The strength comes from the alpha of the shadow material that SetUp registers.
    EXPECT_FLOAT_EQ(proyector.get<platform::ShadowProjector>()->strength, 0.35f);
}

// A colour after the paint screen changed it: the rebuilt car shows it on the stop lights too,
// in the race and in the showroom.
TEST_F(EnsambladoTest, RebuildAfterRepaintShowsNewPaintOnStopLights) {
    poseer("A.H1", "A1");
    obj_ObjetoEscenaRef carrera, foto;
    E::mtd_CargarCarroSeleccionado(carrera, *marcador_, kCodDart, false);
    E::mtd_CargarCarroSeleccionado_VistaCarro(foto, *marcador_, kCodDart, false);
    // Fixes the starting paint, so that "-05" below can only come from the second build.
    ASSERT_EQ(material(carro(carrera), "body/StopLights/Stop_R"), pintura("-BASE"));

    // Edits the stored record in place; front() is the only car this test added. The sixth colour,
    // "A.H6", maps to "-05".
    cls_LogicaNegocio::mtd_UsuarioActual().prd_VehiculosObtenidos->front().prd_cod_color_actual = "A.H6";
    // The same references go in again, so each loader replaces its own earlier car and leaves the
    // other's alone.
    E::mtd_CargarCarroSeleccionado(carrera, *marcador_, kCodDart, false);
    E::mtd_CargarCarroSeleccionado_VistaCarro(foto, *marcador_, kCodDart, false);

    for (obj_ObjetoEscenaRef* ref : {&carrera, &foto}) {
        platform::SceneObject& car = carro(*ref);
        EXPECT_EQ(material(car, "body"), pintura("-05"));
        EXPECT_EQ(material(car, "body/StopLights/Stop_L"), pintura("-05"));
        EXPECT_EQ(material(car, "body/StopLights/Stop_R"), pintura("-05"));
    }
}

// A rim code without a catalogue row gives the placeholder, whose material path is empty: rims,
// tyres, marks, glass and stop lights stay as the template has them; paint and shadow still go on.
TEST_F(EnsambladoTest, EmptyRimPathLeavesWheelsGlassAndStopLightsAsTemplate) {
    // The colour is valid and only the rim code is unknown, so the body must still turn to "-02"
    // while the rest keeps its "Plantilla/" materials.
    poseer("A.H3", "Z9");
    obj_ObjetoEscenaRef conducible, foto;
    E::mtd_CargarCarroSeleccionado(conducible, *marcador_, kCodDart, false);
    E::mtd_CargarCarroSeleccionado_VistaCarro(foto, *marcador_, kCodDart, false);

    platform::SceneObject& car = carro(conducible);
    EXPECT_EQ(material(car, "body"), pintura("-02"));
    for (const std::string& rueda : kRuedas) {
        EXPECT_EQ(material(car, rueda + "/rim"), "Plantilla/Rin");
        EXPECT_EQ(material(car, rueda + "/rim/tire"), "Plantilla/Llanta");
        EXPECT_EQ(car.find(rueda)->get<platform::TyreMarkComponent>()->mark_materials,
                  std::vector<std::string>{"Plantilla/Marca"});
    }
    EXPECT_EQ(material(car, "body/Vidrios/Parabrisas"), "Plantilla/Vidrio");
    EXPECT_EQ(material(car, "body/StopLights/Stop_L"), "Plantilla/Stop");
    EXPECT_NE(car.find("body/BlobShadowProjector")->get<car_parts::ShadowProjectorMaterial>(), nullptr);

    // The showroom loader follows the same rule on its own layout; one rim, one pane and one light
    // are sampled.
    platform::SceneObject& modelo = carro(foto);
    EXPECT_EQ(material(modelo, "body"), pintura("-02"));
    EXPECT_EQ(material(modelo, "body/rim_2"), "Plantilla/Rin");
    EXPECT_EQ(material(modelo, "body/rim_2/tire"), "Plantilla/Llanta");
    EXPECT_EQ(material(modelo, "body/Vidrios/Luneta"), "Plantilla/Vidrio");
    EXPECT_EQ(material(modelo, "body/StopLights/Stop_R"), "Plantilla/Stop");
}

TEST_F(EnsambladoTest, BuildingTwiceLeavesOneCar) {
    poseer("A.H1", "A1");
    obj_ObjetoEscenaRef ref;
    E::mtd_CargarCarroSeleccionado(ref, *marcador_, kCodDart, false);
    // A copy, because the second build overwrites ref.
    const obj_ObjetoEscenaRef primero = ref;
    E::mtd_CargarCarroSeleccionado(ref, *marcador_, kCodDart, false);

    EXPECT_NE(ref, primero);
    // The old reference is dead as soon as the second build returns, before any frame has run.
    EXPECT_EQ(E::object_of_ref(motor_, primero), nullptr);
    EXPECT_EQ(raices_llamadas("Vehiculo_User"), 1);
    motor_.run_frame();
    EXPECT_EQ(raices_llamadas("Vehiculo_User"), 1);
    // Counts again without the destroyed filter of raices_llamadas: after a frame the old car must
    // have left the root list, not just be marked.
    std::size_t en_escena = 0;
    for (const auto& r : motor_.scene().roots()) {
        en_escena += r->name() == "Vehiculo_User" ? 1 : 0;
    }
    EXPECT_EQ(en_escena, 1u);
    // A search by name must also reach the new car, the one that ref holds.
    EXPECT_EQ(&carro(ref), motor_.scene().find("Vehiculo_User"));
}

TEST_F(EnsambladoTest, ShowroomModelDressesFourRimsAndTyres) {
    // "A.H5" gives paint "-04" and "A6" the last registered rim, 6.
    poseer("A.H5", "A6");
    obj_ObjetoEscenaRef ref;
    E::mtd_CargarCarroSeleccionado_VistaCarro(ref, *marcador_, kCodDart, false);
    platform::SceneObject& car = carro(ref);
    EXPECT_EQ(car.name(), "Vehiculo_User");
    EXPECT_EQ(material(car, "body"), pintura("-04"));
    for (const char* r : {"body/rim_1", "body/rim_2", "body/rim_3", "body/rim_4"}) {
        EXPECT_EQ(material(car, r), rin(6)) << r;
        EXPECT_EQ(material(car, std::string(r) + "/tire"), rin(6)) << r;
    }
    EXPECT_EQ(material(car, "body/Vidrios/Parabrisas"), kVidrioDart);
}

// The market dresses the model in the record's own slot 1, with the catalogue car's template.
TEST_F(EnsambladoTest, MarketModelUsesSlotOneOfTheRecordPassed) {
    // A copy of the catalogue row, so the edits below do not reach the catalogue.
    cls_GeneralDataModel::cls_Carro oferta =
        cls_LogicaNegocio::mtd_ObtenerCarros(kCodDart, cls_LogicaNegocio::enum_CmdBusqueda::ID).front();
    // No template is registered at this path, so the build can only succeed by taking the path
    // from the catalogue's own row.
    oferta.prd_PathCarrosFotos = "CarrosParaFotos/no-such-model";
    // Index 1 is the slot that the loader reads. The test never calls poseer, so the user owns
    // nothing and the colours can come only from this record.
    oferta.prd_colores[1] = "A.H3";
    oferta.prd_rines[1] = "A4";
    obj_ObjetoEscenaRef ref;
    E::mtd_CargarCarroSeleccionado_MercadoCarro(ref, *marcador_, oferta);
    platform::SceneObject& car = carro(ref);
    EXPECT_EQ(material(car, "body"), pintura("-02"));
    EXPECT_EQ(material(car, "body/rim_3"), rin(4));
}

TEST_F(EnsambladoTest, BodyKitPreviewKeepsTemplateOrBuildsNothingForPlaceholder) {
    obj_ObjetoEscenaRef ref;
    // The preview needs no owned car and dresses nothing; its name is the last part of the
    // template's path.
    E::mtd_CargarKitCarroceria(ref, *marcador_, kCodDart);
    platform::SceneObject& kit = carro(ref);
    EXPECT_EQ(kit.name(), "car_usr_Dodge_Dart_A1");
    EXPECT_EQ(material(kit, "body"), "Plantilla/Pintura");
    EXPECT_EQ(material(kit, "suspensionFL/wheel/rim"), "Plantilla/Rin");

    const obj_ObjetoEscenaRef antes = ref;
    E::mtd_CargarKitCarroceria(ref, *marcador_, "-");
    // For the placeholder code "-" the reference keeps its old value although its object is
    // destroyed, so holding a non-null reference does not mean that a preview exists.
    EXPECT_EQ(ref, antes);
    EXPECT_EQ(E::object_of_ref(motor_, ref), nullptr) << "the previous preview is destroyed";
    motor_.run_frame();
    EXPECT_EQ(motor_.scene().find("car_usr_Dodge_Dart_A1"), nullptr);
}

// With poseido false the user's list is emptied after the first build, which itself needs an owned
// car.
struct CasoFallo {
    const char* nombre;
    const char* codigo;
    bool prestado;
    bool poseido;
};

class FallosDeEnsamblado : public EnsambladoTest, public ::testing::WithParamInterface<CasoFallo> {};

// Bad input names itself and leaves the car that was there.
TEST_P(FallosDeEnsamblado, BadCodeOrUnownedCarThrowsAndKeepsPreviousCar) {
    const CasoFallo& c = GetParam();
    poseer("A.H1", "A1");
    obj_ObjetoEscenaRef ref;
    E::mtd_CargarCarroSeleccionado(ref, *marcador_, kCodDart, false);
    if (!c.poseido) {
        cls_LogicaNegocio::mtd_UsuarioActual().prd_VehiculosObtenidos->clear();
    }
    // A try block instead of EXPECT_THROW, because the message is checked as well. An exception of
    // another type passes the handler and fails the test.
    try {
        E::mtd_CargarCarroSeleccionado(ref, *marcador_, c.codigo, c.prestado);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(c.codigo), std::string::npos) << e.what();
    }
    // Unlike the "-" preview, a refused build must not destroy the car that ref already holds.
    EXPECT_NE(E::object_of_ref(motor_, ref), nullptr);
}

// "UnknownCode" differs from the Dart's code only in case and is lent, so ownership cannot be the
// cause. "NotOwned" uses the right code, so only the empty list can be.
INSTANTIATE_TEST_SUITE_P(Entradas, FallosDeEnsamblado,
                         ::testing::Values(CasoFallo{"UnknownCode", "dodgedart-v", true, true},
                                           CasoFallo{"NotOwned", "DodgeDart-V", false, false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(EnsambladoTest, TemplateWithoutNamedChildThrowsAndLeavesNoHalfBuiltCar) {
    poseer("A.H1", "A1");
    // Registering the path again replaces the template for this test alone, since the resources
    // belong to this test's engine.
    motor_.resources().add_template(kPlantillaDart, [](platform::SceneObject& raiz) {
        plantilla_conducible(raiz);
        // The full template is built first and one child renamed, so the sole difference is the
        // name the error must mention.
        raiz.find("Engine_Sound")->rename("EngineSound");
    });
    obj_ObjetoEscenaRef ref;
    try {
        E::mtd_CargarCarroSeleccionado(ref, *marcador_, kCodDart, false);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Engine_Sound"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(ref.is_null());
    // The frame lets destroyed roots leave the list, because the next check counts all roots
    // without a filter.
    motor_.run_frame();
    EXPECT_EQ(motor_.scene().roots().size(), 1u) << "only the marker is left";
}

TEST_F(EnsambladoTest, EmptyTyreMarkTableIsNamed) {
    poseer("A.H1", "A1");
    // Clearing the static table does not disturb later tests, as SetUp fills it again.
    cls_LogicaNegocio::g_TipoMarcaNeumatico.clear();
    obj_ObjetoEscenaRef ref;
    EXPECT_THROW(E::mtd_CargarCarroSeleccionado(ref, *marcador_, kCodDart, true), std::logic_error);
    // A failed first build must not hand out a reference.
    EXPECT_TRUE(ref.is_null());
}

TEST_F(EnsambladoTest, ReferenceOfDestroyedObjectResolvesToNothing) {
    platform::SceneObject& o = motor_.create_object("algo");
    const obj_ObjetoEscenaRef ref = E::ref_of_object(o);
    EXPECT_FALSE(ref.is_null());
    EXPECT_EQ(E::object_of_ref(motor_, ref), &o);
    o.destroy();
    // Resolves to null straight after destroy(), without waiting for a frame.
    EXPECT_EQ(E::object_of_ref(motor_, ref), nullptr);
    motor_.run_frame();
    motor_.create_object("otro");  // may reuse the slot
    // Even if the new object took over the slot, the old reference must not resolve to it.
    EXPECT_EQ(E::object_of_ref(motor_, ref), nullptr);
    // A default reference is null and resolves to nothing too.
    EXPECT_EQ(E::object_of_ref(motor_, obj_ObjetoEscenaRef{}), nullptr);
}

}  // namespace
