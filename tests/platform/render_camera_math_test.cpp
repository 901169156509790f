#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/camera_math.h"

using namespace platform;

namespace {

// Where a world point lands in normalised device coordinates.
glm::vec3 project(const glm::mat4& proj, const glm::mat4& view, glm::vec3 p) {
    const glm::vec4 c = proj * view * glm::vec4(p, 1.0f);
    return glm::vec3(c) / c.w;
}

}  // namespace

TEST(RenderCameraMath, CameraLooksAlongItsForwardWithRightOnTheRight) {
    struct Case {
        const char* name;
        glm::quat rotation;
        glm::vec3 ahead;  // a point the camera should see at the centre
        glm::vec3 right;  // a point that should appear right of centre
    };
    const glm::quat turn_right = glm::angleAxis(glm::radians(90.0f), up_axis);  // +Z turns to +X
    const Case cases[] = {
        // Forward +Z with +Y up: +X is on the right, as the scene objects' right() says.
        {"identity", glm::quat(1, 0, 0, 0), {0, 0, 10}, {3, 0, 10}},
        {"turned", turn_right, {10, 0, 0}, {10, 0, -3}},
    };
    const glm::mat4 proj = projection_matrix(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::mat4 view = view_matrix({0, 0, 0}, c.rotation);
        const glm::vec3 centre = project(proj, view, c.ahead);
        EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        EXPECT_GT(centre.z, -1.0f);
        EXPECT_LT(centre.z, 1.0f);
        EXPECT_GT(project(proj, view, c.right).x, 0.1f);
        EXPECT_GT(project(proj, view, c.ahead + up_axis).y, 0.05f);
        // Behind the camera is not in front of it.
        EXPECT_GT(std::abs(project(proj, view, -c.ahead).z), 1.0f);
    }
}

TEST(RenderCameraMath, ViewportRectsToPixels) {
    struct Case {
        ViewportRect rect;
        int width, height;
        PixelRect expected;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, 1280, 720, {0, 0, 1280, 720}},
        {{0.75f, 0.7f, 0.25f, 0.3f}, 1280, 720, {960, 504, 320, 216}},  // a corner mirror
        {{-0.5f, 0, 1, 1}, 800, 480, {0, 0, 400, 480}},                 // clipped at the edge
        {{0.5f, 0.5f, 0, 0.5f}, 800, 480, {0, 0, 0, 0}},                // empty
        {{0.9f, 0.9f, -0.2f, 0.1f}, 800, 480, {0, 0, 0, 0}},            // inverted
    };
    for (const auto& c : cases) {
        EXPECT_EQ(viewport_pixels(c.rect, c.width, c.height), c.expected)
            << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
    }
}

TEST(RenderCameraMath, CanvasStretchesOverTheWindowAndMapsBothWays) {
    struct Case {
        int width, height;
        glm::vec2 scale;
        float text_scale;
    };
    const Case cases[] = {
        {1280, 720, {1.0f, 1.0f}, 1.0f},
        {800, 480, {0.625f, 480.0f / 720.0f}, 0.625f},
        {1024, 600, {0.8f, 600.0f / 720.0f}, 0.8f},
        {1920, 720, {1.5f, 1.0f}, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const CanvasScale s = CanvasScale::fit(c.width, c.height);
        EXPECT_FLOAT_EQ(s.scale.x, c.scale.x);
        EXPECT_FLOAT_EQ(s.scale.y, c.scale.y);
        EXPECT_FLOAT_EQ(s.text_scale(), c.text_scale);
        const glm::vec2 p{333, 444};
        const glm::vec2 back = s.to_canvas(s.to_window(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        const glm::vec2 corner = s.to_window({canvas_width, canvas_height});
        EXPECT_NEAR(corner.x, c.width, 1e-3f);
        EXPECT_NEAR(corner.y, c.height, 1e-3f);
    }
}
