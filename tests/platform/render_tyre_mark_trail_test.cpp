/*
 * Follows tyre marks from the ring that records them to the geometry that draws them, by two
 * routes. show_tyre_marks copies the marks into a LineTrail and reports whether anything changed,
 * which the first test checks through strip breaks and a full ring. tyre_mark_ribbons instead
 * turns a list of points into one mesh per ground material. In both, a point flagged as starting a
 * strip must not be joined to the one before it.
 */
#include <gtest/gtest.h>

#include "platform/render/line_trail.h"
#include "platform/render/tyre_mark_trail.h"

using namespace platform;

namespace {

// Records a mark at z with the wheel on the ground; the lifted case passes false to update
// directly.
void slide_to(TyreMarks& marks, float z, float sliding = 1.0f) {
    marks.update(true, {0, 0, z}, {0, 1, 0}, sliding, Surface{});
}

}  // namespace

TEST(RenderTyreMarkTrail, TrailTakesTheMarksOnlyWhenTheyChange) {
    // The ring holds 4 points, few enough for the slides below to overflow it.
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

TEST(RenderTyreMarkTrail, RibbonsPerGroundMaterial) {
    const std::vector<std::string> materials = {"Marcas/Asfalto", "Marcas/Barro"};
    // Returns null for a kind without a material, and the points of that kind then yield no
    // ribbon. The pointers refer into materials, which must outlive the calls.
    const auto material_for = [&](MarkKind k) -> const std::string* {
        const auto i = static_cast<std::size_t>(k);
        return i < materials.size() ? &materials[i] : nullptr;
    };
    const auto at = [](float z, MarkKind kind, bool starts) {
        return MarkPoint{{0, 0, z}, {0, 1, 0}, 1.0f, kind, starts};
    };
    const std::vector<MarkPoint> points = {
        // The ring wrapped inside this strip: its first point does not say it starts one.
        at(0, MarkKind::tire_mark, false), at(1, MarkKind::tire_mark, false),
        at(2, MarkKind::tire_mark, false), at(5, MarkKind::mud, true),
        at(6, MarkKind::mud, false),       at(8, MarkKind::ice, true),
        at(9, MarkKind::ice, false),  // no material for ice
        at(12, MarkKind::tire_mark, true), at(13, MarkKind::tire_mark, false),
    };
    const auto ribbons = tyre_mark_ribbons(points, material_for, 0.3f);
    ASSERT_EQ(ribbons.size(), 2u);
    EXPECT_EQ(ribbons[0].material, "Marcas/Asfalto");
    // Points 0, 1 and 2 give two segments and 12 and 13 give one, so 6 triangles; joining the
    // strips across the gap would add 2 more.
    EXPECT_EQ(ribbons[0].mesh.triangle_count(), 2u * 2 + 2u * 1) << "two tarmac strips, kept apart";
    EXPECT_EQ(ribbons[1].material, "Marcas/Barro");
    EXPECT_EQ(ribbons[1].mesh.triangle_count(), 2u);
    for (const auto& r : ribbons) {
        const auto b = r.mesh.bounds();
        // The strips run along z, so their width lies along x.
        EXPECT_NEAR(b.max.x - b.min.x, 0.3f, 1e-5f);
        EXPECT_LT(b.max.z - b.min.z, 14.0f);
    }
    const auto none = tyre_mark_ribbons({}, material_for, 0.3f);
    EXPECT_TRUE(none.empty());
}
