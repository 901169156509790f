/*
 * Checks the generated car bodies and the rule for the brake lights without an engine or a scene.
 * Each row of the model table is turned into meshes, whose bounds and vertices are measured
 * against the row's own sizes. Profiles are then compared between models that differ in one
 * property only, and the brake-light rule is run through a small table of pedal states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/cars/brake_lights.h"
#include "content/cars/car_body.h"
#include "content/cars/car_meshes.h"
#include "content/cars/car_models.h"

namespace {

// Every model of the car table: the body keeps to the model's size and covers its wheels.
TEST(CarBody, EveryModelKeepsToItsSizeAndCoversItsWheels) {
    for (const content::CarModel& model : content::load_car_models()) {
        SCOPED_TRACE(model.model);
        const content::BodyMeshes body = content::make_body(model);
        for (const platform::Mesh* m : {&body.paint, &body.windscreen, &body.rear_window, &body.side_left,
                                         &body.side_right, &body.trim, &body.head_lamps}) {
            ASSERT_FALSE(m->empty());
            m->validate();
        }
        const platform::Bounds b = body.paint.bounds();
        // Length runs along z, width along x and height along y, with the ground at y = 0.
        EXPECT_NEAR(b.max.z - b.min.z, model.length, 0.02f);
        EXPECT_LE(b.max.x - b.min.x, model.width + 0.01f);
        EXPECT_GT(b.max.x - b.min.x, model.width - 0.05f);
        EXPECT_NEAR(b.max.y, model.height, 0.03f);
        EXPECT_GT(b.min.y, 0.08f) << "clear of the ground";
        // Over each wheel the wing stands above the tyre.
        for (float wz : {model.wheelbase * 0.5f, -model.wheelbase * 0.5f}) {
            // Height of the tallest paint vertex close to the wheel's centre, on either side of
            // the car. With no vertex in that area it stays 0 and the check below fails, so a gap
            // in the wing is caught too.
            float over = 0.0f;
            for (const glm::vec3& p : body.paint.positions) {
                if (std::fabs(p.z - wz) < 0.05f && std::fabs(std::fabs(p.x) - model.track * 0.5f) < 0.12f) {
                    over = std::max(over, p.y);
                }
            }
            // A wheel standing on the ground reaches up to twice its radius. With a radius of 0.33
            // the wing has to rise above 0.68.
            EXPECT_GT(over, 2.0f * model.wheel_radius + 0.02f) << "wheel at z " << wz;
        }
    }
}

TEST(CarBody, StylesAndModelsDifferInProfile) {
    auto models = content::load_car_models();
    ASSERT_GE(models.size(), 2u);
    content::CarModel a = models[0];
    content::CarModel b = a;
    // Only the name changes, so any difference in the profile must come from it.
    b.model = a.model + " (another)";
    const content::BodyProfile pa = content::body_profile(a);
    const content::BodyProfile pb = content::body_profile(b);
    EXPECT_NE(pa.screen_base, pb.screen_base) << "the same size and style under another name";
    a.style = content::CarStyle::hatch;
    b = a;
    b.style = content::CarStyle::supercar;
    EXPECT_GT(content::body_profile(a).roof_end, content::body_profile(b).roof_end + 0.1f)
        << "a hatch's roof runs far longer than a supercar's";
}

TEST(BrakeLights, GlowOnTheBrakesButNotWhenTheyDriveBackwards) {
    struct Case {
        float brake, handbrake;
        bool reversing, glow;
    };
    // A touch of 0.05 on the pedal is too light to glow, 0.8 is enough, and the handbrake alone
    // also lights them. Full brake while reversing stays dark, since the pedal is then driving the
    // car backwards.
    const Case cases[] = {{0.0f, 0.0f, false, false}, {0.05f, 0.0f, false, false}, {0.8f, 0.0f, false, true},
                          {0.0f, 1.0f, false, true},  {1.0f, 0.0f, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(content::BrakeLights::glowing(c.brake, c.handbrake, c.reversing), c.glow)
            << c.brake << " " << c.handbrake << " " << c.reversing;
    }
}

}  // namespace
