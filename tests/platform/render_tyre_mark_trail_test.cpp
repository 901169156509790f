#include <gtest/gtest.h>

#include "platform/render/line_trail.h"
#include "platform/render/tyre_mark_trail.h"

using namespace platform;

namespace {

void slide_to(TyreMarks& marks, float z, float sliding = 1.0f) {
    marks.update(true, {0, 0, z}, {0, 1, 0}, sliding, Surface{});
}

}  // namespace

TEST(RenderTyreMarkTrail, TrailTakesTheMarksOnlyWhenTheyChange) {
    TyreMarks marks(4, 0.4f);
    LineTrail trail;
    EXPECT_FALSE(show_tyre_marks(trail, marks)) << "no marks, nothing to do";

    slide_to(marks, 0.0f);
    slide_to(marks, 0.5f);
    ASSERT_TRUE(show_tyre_marks(trail, marks));
    ASSERT_EQ(trail.points().size(), 2u);
    EXPECT_TRUE(trail.points()[0].starts_strip);
    EXPECT_FALSE(trail.points()[1].starts_strip);
    EXPECT_FLOAT_EQ(trail.points()[1].position.z, 0.5f);
    const auto revision = trail.revision();
    EXPECT_FALSE(show_tyre_marks(trail, marks));
    EXPECT_EQ(trail.revision(), revision) << "unchanged marks keep the ribbon";

    // The wheel lifts and slides again: a new strip.
    marks.update(false, {0, 0, 0.7f}, {0, 1, 0}, 1.0f, Surface{});
    slide_to(marks, 2.0f);
    ASSERT_TRUE(show_tyre_marks(trail, marks));
    ASSERT_EQ(trail.points().size(), 3u);
    EXPECT_TRUE(trail.points()[2].starts_strip);

    // Full ring: the oldest go; what is left of their strip still starts a strip.
    slide_to(marks, 2.5f);
    slide_to(marks, 3.0f);
    ASSERT_TRUE(show_tyre_marks(trail, marks));
    ASSERT_EQ(trail.points().size(), 4u);
    EXPECT_FLOAT_EQ(trail.points()[0].position.z, 0.5f);
    EXPECT_TRUE(trail.points()[0].starts_strip);
    EXPECT_FLOAT_EQ(trail.points()[3].position.z, 3.0f);
    // Same size as before, but moved on.
    slide_to(marks, 3.5f);
    EXPECT_TRUE(show_tyre_marks(trail, marks));
    EXPECT_FLOAT_EQ(trail.points().back().position.z, 3.5f);
    EXPECT_EQ(trail.mesh()->triangle_count(), 2u * 3) << "one strip of four points";
}
