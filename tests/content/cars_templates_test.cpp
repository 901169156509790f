/*
 * Instantiates car prefabs and compares the object trees with what the rules catalogue and the
 * model table ask for. The fixture's tests get an object from instancia and, in the catalogue
 * sweeps, hand it to helpers that look up child paths and run a predicate on what they find. Sizes
 * and positions are held against the model row or the vehicle spec derived from it. The last tests
 * need no scene: they feed rows to the parser and mismatched tables to the registration, where a
 * refusal must name the culprit in its text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include <glm/trigonometric.hpp>

#include "cars_fixture.h"
#include "content/cars/car_meshes.h"
#include "content/cars/car_models.h"
#include "content/materials/car_materials.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/render/camera.h"
#include "platform/render/shadow_projector.h"
#include "platform/vehicle/vehicle_components.h"
#include "rules/vehicle_assembly_parts.h"

using Cmd = cls_LogicaNegocio::enum_CmdBusqueda;

namespace {

using Check = std::function<bool(const platform::SceneObject&)>;

// Wraps a component type in a plain predicate, so that checks for different component types fit in
// one list of Child entries.
template <class T>
Check has() {
    return [](const platform::SceneObject& o) { return o.get<T>() != nullptr; };
}
const Check kAny = [](const platform::SceneObject&) { return true; };

// The wheel's tyre-mark component reads the marks of the vehicle's wheel at `position`.
Check marks_of(platform::WheelPosition position) {
    return [position](const platform::SceneObject& o) {
        const auto* marks = o.get<platform::TyreMarkComponent>();
        return marks != nullptr && marks->wheel == position;
    };
}

using W = platform::WheelPosition;
// Ties each suspension object's name to the physics wheel it stands for. The child lists build
// paths from the names, and the placement test uses the position as an index into the spec's
// wheels.
const std::pair<const char*, W> kWheels[] = {{"suspensionFL", W::front_left},
                                             {"suspensionFR", W::front_right},
                                             {"suspensionRL", W::rear_left},
                                             {"suspensionRR", W::rear_right}};

// One expected descendant: a path relative to the car's root and the predicate the object there
// must meet.
struct Child {
    std::string path;
    Check check;
};

// Expected descendants of a car that can be driven. The flag swaps three names and adds three
// parts, so a robot has 11 + 4 * 3 = 23 entries and the player's car 26.
std::vector<Child> drivable_children(bool player) {
    std::vector<Child> c = {
        {"body", has<platform::MeshRenderer>()},
        {"body/BlobShadowProjector", has<platform::ShadowProjector>()},
        {"engine", has<platform::AudioSource>()},
        {"transmission", kAny},
        {"tirescreech", has<platform::AudioSource>()},
        {"wheelsnd", has<platform::AudioSource>()},
        {"crashsnd", has<platform::AudioSource>()},
        {"boostsnd", has<platform::AudioSource>()},
        {player ? "usr_cunia_01" : "bot_cunia_01", kAny},
        {player ? "usr_cunia_02" : "bot_cunia_02", kAny},
        {player ? "frontcollider_CarIdUsr" : "frontcollider_Bots_XX", kAny},
    };
    for (const auto& [s, position] : kWheels) {
        c.push_back({std::string(s) + "/wheel", marks_of(position)});
        c.push_back({std::string(s) + "/wheel/rim", has<platform::MeshRenderer>()});
        c.push_back({std::string(s) + "/wheel/rim/tire", has<platform::MeshRenderer>()});
    }
    if (player) {
        c.push_back({"Engine_Sound", has<platform::EngineSound>()});
        c.push_back({"Camara_Front", has<platform::Camera>()});
        c.push_back({"Camara_Back", has<platform::Camera>()});
    }
    return c;
}

// Expected descendants of a display car. The four rims hang straight from the body, with no
// suspension or wheel objects between, which gives 2 + 4 * 2 = 10 entries.
std::vector<Child> showroom_children() {
    std::vector<Child> c = {{"body", has<platform::MeshRenderer>()},
                            {"body/BlobShadowProjector", has<platform::ShadowProjector>()}};
    for (const char* r : {"body/rim_1", "body/rim_2", "body/rim_3", "body/rim_4"}) {
        c.push_back({r, has<platform::MeshRenderer>()});
        c.push_back({std::string(r) + "/tire", has<platform::MeshRenderer>()});
    }
    return c;
}

// Glass and stop lights are groups whose direct children are all renderers.
void expect_groups(platform::SceneObject& car, const std::string& what) {
    for (const char* g : {"body/Vidrios", "body/StopLights"}) {
        platform::SceneObject* group = car.find(g);
        // A fatal assertion returns from this helper alone: the caller goes on with its next
        // check, and the second group goes unchecked when the first is missing.
        ASSERT_NE(group, nullptr) << what << " lacks " << g;
        // The minimum keeps an empty group from passing, as the loop below would then have nothing
        // to test.
        EXPECT_GE(group->child_count(), 2u) << what << " " << g;
        for (const auto& child : group->children()) {
            EXPECT_NE(child->get<platform::MeshRenderer>(), nullptr) << what << " " << child->path();
        }
    }
}

void expect_children(platform::SceneObject& car, const std::vector<Child>& children,
                     const std::string& what) {
    for (const Child& c : children) {
        platform::SceneObject* o = car.find(c.path);
        ASSERT_NE(o, nullptr) << what << " lacks " << c.path;
        EXPECT_TRUE(c.check(*o)) << what << " " << c.path << " lacks its component";
    }
    expect_groups(car, what);
}

// Every material a renderer of the instance names is registered.
void expect_materials_registered(const platform::SceneObject& car, const platform::Resources& r,
                                 const std::string& what) {
    for (const auto* m : car.find_all_in_children<platform::MeshRenderer>(true)) {
        EXPECT_TRUE(r.has_material(m->material))
            << what << " " << m->owner().path() << " names \"" << m->material << "\"";
        EXPECT_TRUE(m->mesh() && !m->mesh()->empty()) << what << " " << m->owner().path() << " has no mesh";
    }
    // A car with no tyre-mark component passes here with nothing checked, as showroom models may.
    // The component's presence on drivable wheels is demanded by marks_of in drivable_children.
    for (const auto* w : car.find_all_in_children<platform::TyreMarkComponent>(true)) {
        EXPECT_EQ(w->mark_materials.size(), 4u);
        for (const auto& path : w->mark_materials) {
            EXPECT_TRUE(r.has_material(path)) << what << " mark " << path;
        }
    }
}

TEST_F(CarsTest, EveryCarHasDrivableAndShowroomTemplatesWithTheirNamedChildren) {
    const auto cars = cls_LogicaNegocio::mtd_ObtenerCarros("", Cmd::TODOS);
    ASSERT_EQ(cars.size(), 21u);
    for (const auto& car : cars) {
        platform::SceneObject& drivable = instancia(car.prd_PrefabPathResource_Carroceria);
        expect_children(drivable, drivable_children(true), car.prd_cod);
        expect_materials_registered(drivable, motor_.resources(), car.prd_cod);
        // A fresh car wears the colour whose id stands second in prd_colores, index 1. A car with
        // fewer than two colours makes at() throw, and the id must have a colour record because
        // front() takes the first result unchecked.
        EXPECT_EQ(drivable.find("body")->get<platform::MeshRenderer>()->material,
                  cls_LogicaNegocio::mtd_Obtener_ColoresCarro(car.prd_colores.at(1), Cmd::ID)
                      .front()
                      .prd_MaterialPathResource_Body)
            << car.prd_cod;

        platform::SceneObject& showroom = instancia(car.prd_PathCarrosFotos);
        expect_children(showroom, showroom_children(), car.prd_cod + " showroom");
        expect_materials_registered(showroom, motor_.resources(), car.prd_cod + " showroom");
        EXPECT_EQ(showroom.find("engine"), nullptr) << "a showroom model has no drivetrain";
    }
    // One instance per role was made for each car, so both counters must match the catalogue's
    // size: a fitting that is skipped or runs twice changes them.
    EXPECT_EQ(fitted_[static_cast<int>(content::CarRole::player)], 21);
    EXPECT_EQ(fitted_[static_cast<int>(content::CarRole::showroom)], 21);
}

TEST_F(CarsTest, EveryRobotHasATemplateWithRobotChildren) {
    const auto robots = cls_LogicaNegocio::mtd_ObtenerCarrosRobots("", Cmd::TODOS);
    ASSERT_EQ(robots.size(), 22u);
    for (const auto& robot : robots) {
        platform::SceneObject& car = instancia(robot.prd_PrefabPathResource_Carroceria);
        expect_children(car, drivable_children(false), robot.prd_cod);
        expect_materials_registered(car, motor_.resources(), robot.prd_cod);
        // expect_children passes over extra objects, so a robot built with the player's parts
        // beside its own would go unnoticed without these absence checks.
        for (const char* only_player :
             {"Engine_Sound", "Camara_Front", "usr_cunia_01", "frontcollider_CarIdUsr"}) {
            EXPECT_EQ(car.find(only_player), nullptr) << robot.prd_cod << " has " << only_player;
        }
    }
    EXPECT_EQ(fitted_[static_cast<int>(content::CarRole::robot)], 22);
}

// The parts sit where a car has them: wheels at the corners on the ground, chocks before and
// behind the wheels, the front collider at the nose, the rear camera looking back.
TEST_F(CarsTest, PartsArePlacedFromTheModelTable) {
    // Must stay alive and unchanged through the test, because dart is a reference into this
    // vector.
    const auto models = content::load_car_models();
    const auto& dart = *std::find_if(models.begin(), models.end(),
                                     [](const content::CarModel& m) { return m.car_code == "DodgeDart-V"; });
    platform::SceneObject& car = instancia("PrefabCarros/car_usr_Dodge_Dart_A1");
    const glm::vec3 fl = car.find("suspensionFL/wheel")->world_position();
    const glm::vec3 rr = car.find("suspensionRR/wheel")->world_position();
    // One diagonal pair gives both distances: left is +x and front is +z, so front left minus rear
    // right is the track along x and the wheelbase along z, both positive.
    EXPECT_NEAR(fl.x - rr.x, dart.track, 1e-4);
    EXPECT_NEAR(fl.z - rr.z, dart.wheelbase, 1e-4);
    EXPECT_NEAR(fl.y, dart.wheel_radius, 1e-4);
    // Each wheel object sits over the physics wheel whose marks it shows.
    const platform::VehicleSpec params = content::vehicle_spec(dart);
    for (const auto& [s, position] : kWheels) {
        const platform::SceneObject& wheel = *car.find(std::string(s) + "/wheel");
        const glm::vec3 hardpoint = params.wheels[static_cast<std::size_t>(position)].hardpoint;
        // Plain subtraction gives an offset in the car's own axes only while the instance is not
        // rotated. Height is left out of the comparison: x and z alone place the wheel over its
        // hardpoint.
        const glm::vec3 local = wheel.world_position() - car.world_position();
        EXPECT_NEAR(local.x, hardpoint.x, 1e-4) << s;
        EXPECT_NEAR(local.z, hardpoint.z, 1e-4) << s;
        EXPECT_EQ(wheel.get<platform::TyreMarkComponent>()->wheel, position) << s;
    }
    // The wheel centre plus its radius is the tyre's front edge, so the chock has to clear the
    // tyre and not just the axle.
    EXPECT_GT(car.find("usr_cunia_01")->world_position().z, fl.z + dart.wheel_radius);
    EXPECT_LT(car.find("usr_cunia_02")->world_position().z, rr.z - dart.wheel_radius);
    EXPECT_GT(car.find("frontcollider_CarIdUsr")->world_position().z, fl.z);
    EXPECT_LT(car.find("Camara_Back")->forward().z, -0.99f);
    EXPECT_GT(car.find("Camara_Front")->forward().z, 0.99f);
    // "tire" is the rim's barrel (it takes the rim's material from assembly); the rubber over it is
    // its child "Flanco", which keeps the tyre's own material.
    const auto* rim = car.find("suspensionFL/wheel/rim")->get<platform::MeshRenderer>();
    const auto* barrel = car.find("suspensionFL/wheel/rim/tire")->get<platform::MeshRenderer>();
    const auto* rubber = car.find("suspensionFL/wheel/rim/tire/Flanco")->get<platform::MeshRenderer>();
    const auto rim_bounds = rim->mesh()->bounds();
    const auto rubber_bounds = rubber->mesh()->bounds();
    EXPECT_NEAR(rubber_bounds.max.y, dart.wheel_radius, 1e-3);
    EXPECT_LT(rim_bounds.max.y, rubber_bounds.max.y);
    EXPECT_GT(rim_bounds.max.x, barrel->mesh()->bounds().max.x) << "the rim's face shows over its barrel";
    EXPECT_EQ(rubber->material, content::kTyreMaterial);
    const auto body = car.find("body")->get<platform::MeshRenderer>()->mesh()->bounds();
    EXPECT_NEAR(body.max.z - body.min.z, dart.length, 1e-3);
    // The roof is swept in sections a few centimetres apart: its top lies within one of the height.
    EXPECT_NEAR(body.max.y, dart.height, 0.02f);
}

// From the cockpit camera the dashboard, binnacle, dials and wheel rise no higher in the picture
// than the plain dashboard block's top edge once did (10 cm over the belt line, 0.8 m ahead of the
// eyes), and every car shows its dials and its wheel's rim.
TEST_F(CarsTest, CockpitCoversNoMoreOfTheRoadAndShowsItsDialsAndWheel) {
    // Half extents of the picture one unit ahead of the eye: tan 30 is about 0.577 downwards, and
    // 16:9 widens it to about 1.026 sideways.
    const float bottom = std::tan(glm::radians(30.0f));  // half the camera's 60 degrees
    const float side = bottom * 16.0f / 9.0f;
    int cars = 0;
    for (const content::CarModel& model : content::load_car_models()) {
        if (!model.car_code) {
            continue;
        }
        ++cars;
        const auto car = cls_LogicaNegocio::mtd_ObtenerCarros(*model.car_code, Cmd::ID).front();
        platform::SceneObject& root = instancia(car.prd_PrefabPathResource_Carroceria);
        const glm::vec3 eye = root.find("Camara_Front")->world_position();
        // Slope from the eye down to the old block's top edge, drop over distance. With the eye
        // 0.24 m above the belt line it is (0.24 - 0.10) / 0.8 = 0.175. It has to be positive for
        // the ratio below to mean anything.
        const float sight = (eye.y - (content::car_layout(model).belt_height + 0.10f)) / 0.8f;
        platform::SceneObject* dash = root.find("Tablero");
        ASSERT_NE(dash, nullptr) << car.prd_cod;
        std::map<std::string, int> in_picture;
        // Smallest ratio of a vertex's downward slope to sight. 1 is on the old line and less is
        // above it: at a sight of 0.175, a vertex with slope 0.14 gives 0.8 and fails. Lower
        // vertices leave it at 1.
        float highest = 1.0f;
        for (const auto* r : dash->find_all_in_children<platform::MeshRenderer>(true)) {
            EXPECT_FALSE(r->casts_shadows) << car.prd_cod << " " << r->owner().path();
            for (const glm::vec3& p : r->mesh()->positions) {
                // World axes stand in for the camera's, because the car is unrotated and the front
                // camera looks along +z; d.z is taken as the depth.
                const glm::vec3 d = glm::vec3(r->owner().world_matrix() * glm::vec4(p, 1.0f)) - eye;
                ASSERT_GT(d.z, 0.08f)
                    << car.prd_cod << " " << r->owner().path() << " is behind the near plane";
                const float down = -d.y / d.z;
                highest = std::min(highest, down / sight);
                if (down < bottom && std::fabs(d.x / d.z) < side) {
                    ++in_picture[r->owner().name()];
                }
            }
        }
        EXPECT_GE(highest, 0.999f) << car.prd_cod << ": the cockpit rises over the old dashboard's line";
        for (const char* part : {"Relojes", "Volante", "Instrumentos"}) {
            // operator[] inserts 0 for a name never counted, so a part that is absent altogether
            // fails here as well.
            EXPECT_GT(in_picture[part], 0) << car.prd_cod << " " << part << " is out of the picture";
        }
    }
    EXPECT_EQ(cars, 21);
}

TEST_F(CarsTest, InstancesShareTheModelsMeshes) {
    platform::SceneObject& a = instancia("PrefabCarros/car_usr_BMW_M3_A1");
    platform::SceneObject& b = instancia("PrefabCarros/car_usr_BMW_M3_A1");
    platform::SceneObject& c = instancia("PrefabCarros/car_usr_Audi_R8_A1");
    const auto mesh = [](platform::SceneObject& o) {
        return o.find("body")->get<platform::MeshRenderer>()->mesh();
    };
    EXPECT_EQ(mesh(a), mesh(b));
    EXPECT_NE(mesh(a), mesh(c));
}

struct CasoTabla {
    // Becomes the test's name through the generator at the end of the suite, so it must be unique
    // and made of letters, digits or underscores.
    const char* nombre;
    const char* json;
    const char* falta;  // what the message must name
};

class TablaDeModelos : public ::testing::TestWithParam<CasoTabla> {};

// FAIL records the failure and returns without throwing, so the handler cannot swallow it. An
// exception that is not a runtime_error passes the handler by and fails the test through the
// framework.
TEST_P(TablaDeModelos, BadRowIsNamed) {
    const CasoTabla& c = GetParam();
    try {
        content::parse_car_models(c.json, "test.json");
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.falta), std::string::npos) << e.what();
    }
}

// A row that parses, with room for more keys after mass. The argument is joined by literal
// concatenation, so it must be a string literal and begin with its own comma, or be empty quotes.
#define ROW(extra)                                                                                    \
    "{\"models\":[{\"model\":\"M\",\"car\":\"C-V\",\"style\":\"coupe\",\"length\":4.5,\"width\":1.8," \
    "\"height\":1.4,"                                                                                 \
    "\"wheelbase\":2.7,\"track\":1.5,\"wheel_radius\":0.33,\"mass\":1400" extra "}]}"

// Past the first two, each case departs from a sound table in one respect. In WheelbaseTooLong,
// 2.7 plus two radii of 0.33 makes 3.36, beyond the length of 3.0; in TrackTooWide the track of
// 1.5 exceeds the width of 1.4. CodeTwice gives C-V to a car and to a robot, so a code must be
// unique across both kinds.
INSTANTIATE_TEST_SUITE_P(
    Errores, TablaDeModelos,
    ::testing::Values(
        CasoTabla{"NotJson", "{", "not valid JSON"}, CasoTabla{"NoList", "{}", "\"models\""},
        CasoTabla{
            "UnknownStyle",
            "{\"models\":[{\"model\":\"M\",\"car\":\"C-V\",\"style\":\"van\",\"length\":4.5,\"width\":1.8,"
            "\"height\":1.4,\"wheelbase\":2.7,\"track\":1.5,\"wheel_radius\":0.33,\"mass\":1400}]}",
            "van"},
        CasoTabla{
            "MissingMass",
            "{\"models\":[{\"model\":\"M\",\"car\":\"C-V\",\"style\":\"coupe\",\"length\":4.5,\"width\":1.8,"
            "\"height\":1.4,\"wheelbase\":2.7,\"track\":1.5,\"wheel_radius\":0.33}]}",
            "mass"},
        CasoTabla{
            "WheelbaseTooLong",
            "{\"models\":[{\"model\":\"M\",\"car\":\"C-V\",\"style\":\"coupe\",\"length\":3.0,\"width\":1.8,"
            "\"height\":1.4,\"wheelbase\":2.7,\"track\":1.5,\"wheel_radius\":0.33,\"mass\":1400}]}",
            "wheelbase"},
        CasoTabla{
            "TrackTooWide",
            "{\"models\":[{\"model\":\"M\",\"car\":\"C-V\",\"style\":\"coupe\",\"length\":4.5,\"width\":1.4,"
            "\"height\":1.4,\"wheelbase\":2.7,\"track\":1.5,\"wheel_radius\":0.33,\"mass\":1400}]}",
            "track"},
        CasoTabla{
            "CodeTwice",
            "{\"models\":[{\"model\":\"M\",\"car\":\"C-V\",\"style\":\"coupe\",\"length\":4.5,\"width\":1.8,"
            "\"height\":1.4,\"wheelbase\":2.7,\"track\":1.5,\"wheel_radius\":0.33,\"mass\":1400},"
            "{\"model\":\"N\",\"robots\":[\"C-V\"],\"style\":\"coupe\",\"length\":4.5,\"width\":1.8,"
            "\"height\":1.4,\"wheelbase\":2.7,\"track\":1.5,\"wheel_radius\":0.33,\"mass\":1400}]}",
            "C-V"},
        CasoTabla{"NeitherCarNorRobot",
                  "{\"models\":[{\"model\":\"Solo\",\"style\":\"coupe\",\"length\":4.5,\"width\":1.8,"
                  "\"height\":1.4,\"wheelbase\":2.7,\"track\":1.5,\"wheel_radius\":0.33,\"mass\":1400}]}",
                  "Solo"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(TablaDeModelosTest, AcceptedRowKeepsItsValues) {
    const auto models = content::parse_car_models(ROW(", \"robots\":[\"R1\",\"R2\"]"), "t");
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].car_code, "C-V");
    EXPECT_EQ(models[0].robot_codes, (std::vector<std::string>{"R1", "R2"}));
    EXPECT_EQ(models[0].style, content::CarStyle::coupe);
    EXPECT_FLOAT_EQ(models[0].wheelbase, 2.7f);
    const platform::VehicleSpec params = content::vehicle_spec(models[0]);
    EXPECT_FLOAT_EQ(params.mass, 1400.0f);
    // Index 0 is a front wheel and index 2 a rear one, so the gap between their hardpoints along z
    // is the row's wheelbase, 2.7.
    EXPECT_NEAR(params.wheels[0].hardpoint.z - params.wheels[2].hardpoint.z, 2.7f, 1e-4);
}

// The registration refuses a table that leaves a catalogue car undrawn, or draws one that the
// catalogue lacks.
TEST(TablaDeModelosTest, TableAndCatalogueMustMatch) {
    auto models = content::load_car_models();
    const auto palette = content::load_car_palette();
    // Each attempt gets its own Resources, so whatever a refused registration left behind cannot
    // affect the second.
    platform::Resources r1;
    auto sin_dart = models;
    std::erase_if(sin_dart, [](const content::CarModel& m) { return m.car_code == "DodgeDart-V"; });
    try {
        content::register_car_resources(r1, sin_dart, palette);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("DodgeDart-V"), std::string::npos) << e.what();
    }
    platform::Resources r2;
    // This also removes whatever code the row had, so the table may now be wrong both ways; the
    // message has to name the code the catalogue lacks.
    models.front().car_code = "TeslaRoadster-V";
    try {
        content::register_car_resources(r2, models, palette);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("TeslaRoadster-V"), std::string::npos) << e.what();
    }
}

}  // namespace
