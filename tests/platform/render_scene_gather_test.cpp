/*
 * Builds small scenes in a headless engine and checks what gather_render_frame collects from them:
 * mesh items, cameras, the sun, blob shadows and tyre mark ribbons. The tests change components or
 * objects directly and gather again, without stepping the engine, so each frame shows the scene as
 * it stands at that call. Mesh pointers and revisions are compared between frames to tell reused
 * geometry from geometry that has to be uploaded again. The fixture supplies the engine, two
 * registered materials and a shared unit box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/line_trail.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/scene_gather.h"
#include "platform/render/shadow_projector.h"

using namespace platform;

namespace {

class SceneGather : public ::testing::Test {
  protected:
    // Renderers and trails refer to materials by path, and gathering throws for a path that is not
    // registered, so the paths used below must exist before the first gather.
    void SetUp() override {
        Material paint;
        paint.colour = {1, 0, 0, 1};
        engine.resources().add_material("Materiales/Pintura", paint);
        engine.resources().add_material("Materiales/Marca", Material{});
    }
    Engine engine{std::make_unique<platform::HeadlessBackend>()};  // headless: gathering needs no window
    std::shared_ptr<const Mesh> box = std::make_shared<const Mesh>(make_box({1, 1, 1}));
};

}  // namespace

TEST_F(SceneGather, DrawsOnlyActiveEnabledRenderersAtTheirWorldTransform) {
    SceneObject& car = engine.create_object("Carro");
    car.set_local_position({10, 0, 0});
    SceneObject& body = engine.create_object("body", &car);
    // The body sits 1 above a car at x = 10, so its world position, read from the fourth column of
    // the model matrix, is (10, 1, 0).
    body.set_local_position({0, 1, 0});
    auto& body_renderer = body.add<MeshRenderer>(box, "Materiales/Pintura");
    SceneObject& lamp = engine.create_object("StopLight", &car);
    auto& lamp_renderer = lamp.add<MeshRenderer>(box, "Materiales/Pintura");
    engine.create_object("Vacio").add<MeshRenderer>();  // no mesh: nothing to draw

    struct Case {
        const char* name;
        bool car_active, lamp_enabled;
        std::size_t items;
    };
    const Case cases[] = {
        {"all", true, true, 2},
        // A blinking lamp is its renderer switched off and on.
        {"lamp off", true, false, 1},
        {"car inactive", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches are set in every case because the objects are shared and keep the state of
        // the case before.
        car.set_active(c.car_active);
        lamp_renderer.set_enabled(c.lamp_enabled);
        const RenderFrame frame = gather_render_frame(engine);
        // This has to stop the test on a mismatch, since items[0] is read next.
        ASSERT_EQ(frame.items.size(), c.items);
        if (c.items > 0) {
            EXPECT_EQ(frame.items[0].mesh, box);
            EXPECT_EQ(glm::vec3(frame.items[0].model[3]), glm::vec3(10, 1, 0));
            EXPECT_EQ(frame.items[0].material->colour, glm::vec4(1, 0, 0, 1));
        }
    }
    // The last case left the car inactive, which hides its children too; without this the list
    // would be empty and items[0] invalid.
    car.set_active(true);
    const auto before = gather_render_frame(engine).items[0].mesh_revision;
    body_renderer.set_mesh(std::make_shared<const Mesh>(make_box({2, 2, 2})));
    EXPECT_NE(gather_render_frame(engine).items[0].mesh_revision, before) << "a new mesh is uploaded again";

    // Assigning an unknown path is accepted here; the error comes when gathering looks the
    // material up, and it carries the path.
    body_renderer.material = "Materiales/NoExiste";
    try {
        gather_render_frame(engine);
        FAIL() << "no exception";
    } catch (const ResourceError& e) {
        EXPECT_EQ(e.path(), "Materiales/NoExiste");
    }
}

TEST_F(SceneGather, CamerasLightAndShadows) {
    SceneObject& cam = engine.create_object("Main Camera");
    cam.set_local_position({0, 3, -6});
    const glm::quat down_a_bit = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
    cam.set_local_rotation(down_a_bit);
    auto& main = cam.add<Camera>();
    main.aspect = 16.0f / 9.0f;
    SceneObject& mirror = engine.create_object("Camara_Back");
    auto& back = mirror.add<Camera>();
    back.rect = {0.3f, 0.8f, 0.4f, 0.2f};
    back.depth = 1.0f;
    SceneObject& minimap = engine.create_object("CamaraMiniMapa");
    minimap.add<Camera>().target_panel = "MiniMapa";

    // This frame is kept while the objects change below, and its sun is read later as the one
    // gathered before any light existed.
    RenderFrame frame = gather_render_frame(engine);
    ASSERT_EQ(frame.cameras.size(), 3u);
    EXPECT_EQ(frame.cameras[0].position, glm::vec3(0, 3, -6));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and
    // only its size is compared.
    EXPECT_NEAR(std::abs(glm::dot(frame.cameras[0].rotation, down_a_bit)), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(frame.cameras[0].aspect, 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(frame.cameras[1].rect.y, 0.8f);
    EXPECT_FLOAT_EQ(frame.cameras[1].depth, 1.0f);
    EXPECT_EQ(frame.cameras[2].target, "MiniMapa");
    // The race switches the front and rear cameras by activating their objects.
    mirror.set_active(false);
    main.set_enabled(false);
    // One camera is hidden through its object and one through its component, which leaves just the
    // minimap's.
    EXPECT_EQ(gather_render_frame(engine).cameras.size(), 1u);

    // Without a sun the default one lights the scene; with one, its object's forward is the light.
    const SunLight default_sun;
    EXPECT_EQ(frame.sun.direction, default_sun.direction);
    SceneObject& sun = engine.create_object("Sol");
    sun.set_local_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));  // +Z turned to -Y
    sun.add<DirectionalLight>().intensity = 0.5f;
    frame = gather_render_frame(engine);
    EXPECT_NEAR(frame.sun.direction.y, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(frame.sun.intensity, 0.5f);

    // Blob shadow: below the body, turned with the car; disabled means hidden.
    SceneObject& car = engine.create_object("Carro");
    car.set_local_position({5, 0.5f, 5});
    car.set_local_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    SceneObject& projector_object = engine.create_object("BlobShadowProjector", &car);
    auto& projector = projector_object.add<ShadowProjector>();
    // The projector shares the car's height of 0.5, so a drop of 0.5 puts the shadow at y = 0.
    projector.drop = 0.5f;
    frame = gather_render_frame(engine);
    ASSERT_EQ(frame.shadows.size(), 1u);
    EXPECT_NEAR(frame.shadows[0].position.y, 0.0f, 1e-6f);
    EXPECT_NEAR(frame.shadows[0].yaw_radians, glm::radians(90.0f), 1e-5f);
    projector.set_enabled(false);
    EXPECT_TRUE(gather_render_frame(engine).shadows.empty());
}

TEST_F(SceneGather, TyreMarksBecomeARibbonRebuiltWhenTheyChange) {
    SceneObject& wheel = engine.create_object("WheelFL");
    wheel.set_local_position({100, 0, 0});  // marks are in world space, not the wheel's
    auto& trail = wheel.add<LineTrail>();
    trail.material = "Materiales/Marca";
    trail.set_points({{{0, 0, 0}, {0, 1, 0}, 1.0f, true}});
    EXPECT_TRUE(gather_render_frame(engine).items.empty()) << "one point is no mark yet";
    trail.set_points({{{0, 0, 0}, {0, 1, 0}, 1.0f, true}, {{0, 0, 1}, {0, 1, 0}, 1.0f, false}});
    RenderFrame frame = gather_render_frame(engine);
    ASSERT_EQ(frame.items.size(), 1u);
    // The ribbon's points are already in world space, so its model matrix must be the identity;
    // using the wheel's transform would move the marks by 100 along x.
    EXPECT_EQ(frame.items[0].model, glm::mat4(1.0f));
    EXPECT_EQ(frame.items[0].mesh->triangle_count(), 2u);
    const auto first_mesh = frame.items[0].mesh;
    // The same mesh pointer is expected, not just equal contents: a ribbon is rebuilt when
    // set_points changes the trail, not on each gather.
    EXPECT_EQ(gather_render_frame(engine).items[0].mesh, first_mesh) << "unchanged points reuse the ribbon";
    // The points are copied, extended and handed back through set_points, which is what marks the
    // trail as changed. Three points in one strip make two segments of 2 triangles, hence 4.
    auto points = trail.points();
    points.push_back({{0, 0, 2}, {0, 1, 0}, 1.0f, false});
    trail.set_points(points);
    frame = gather_render_frame(engine);
    EXPECT_EQ(frame.items[0].mesh->triangle_count(), 4u);
    EXPECT_NE(frame.items[0].mesh_revision, 0u);
}
