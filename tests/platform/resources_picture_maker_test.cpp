// Pictures made on first use: made once, only when looked up, and replaced like any other entry.
#include <gtest/gtest.h>

#include "platform/core/resources.h"

namespace {

// A one pixel high picture with all bytes at 255. The width is what tells the tests which picture
// they got back.
platform::Picture plain(int width) {
    platform::Picture p;
    p.width = width;
    p.height = 1;
    p.rgba.assign(static_cast<std::size_t>(width) * 4, 255);
    return p;
}

// The counter shows when the maker runs: has_picture() answers without it, the first lookup runs
// it, and the second returns the same stored object.
TEST(PictureMaker, MakesThePictureOnceAtItsFirstLookup) {
    platform::Resources r;
    int made = 0;
    r.add_picture_maker("cards/a", [&] {
        ++made;
        return plain(3);
    });
    EXPECT_TRUE(r.has_picture("cards/a"));
    EXPECT_EQ(made, 0) << "made before anyone asked";
    const platform::Picture& first = r.picture("cards/a");
    const platform::Picture& again = r.picture("cards/a");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(first.width, 3);
}

// Widths 2, 5 and 7 tell the three entries under one name apart, so a stale maker or a stale
// stored picture would show.
TEST(PictureMaker, ALaterEntryReplacesAMakerAndTheOtherWayRound) {
    platform::Resources r;
    r.add_picture_maker("p", [] { return plain(2); });
    r.add_picture("p", plain(5));
    EXPECT_EQ(r.picture("p").width, 5);
    r.add_picture_maker("p", [] { return plain(7); });
    EXPECT_EQ(r.picture("p").width, 7);
    EXPECT_THROW(r.picture("nope"), platform::ResourceError);
}

}  // namespace
