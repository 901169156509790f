// The UI atlas starts small and grows to its largest size the first times it fills up, under the
// same texture name; past that it is emptied and filled again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend/sdl/ui_atlas.h"
#include "sdl_test_window.h"

using namespace platform;
using namespace platform::sdl;

namespace {

class UiAtlasGrowth : public ::testing::Test {
  protected:
    // Reading the texture back needs desktop GL.
    void SetUp() override { window = test_support::make_offscreen_window(64, 64, GlFlavour::desktop_330); }

    static Picture filled(int width, int height, std::uint8_t value) {
        return Picture{width, height,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, value)};
    }

    static int texture_side(GLuint texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        return width;
    }

    // The texel under the middle of `uv` as the driver holds it.
    static std::uint8_t texel_at(const UiAtlas& atlas, const glm::vec4& uv) {
        const int side = atlas.size();
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
        glBindTexture(GL_TEXTURE_2D, atlas.texture().id());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const int x = static_cast<int>((uv.x + uv.z) * 0.5f * static_cast<float>(side));
        const int y = static_cast<int>((uv.y + uv.w) * 0.5f * static_cast<float>(side));
        return rgba[(static_cast<std::size_t>(y) * side + x) * 4];
    }

    std::unique_ptr<SdlWindow> window;
};

}  // namespace

TEST_F(UiAtlasGrowth, GrowsUnderTheSameNameThenEmpties) {
    UiAtlas atlas(64, 128);
    const GLuint name = atlas.texture().id();
    EXPECT_EQ(texture_side(name), 64);
    glm::vec4 uv{0.0f};
    // 30 + 2 of padding: the first sits beside the white patch, the second on a shelf of its own.
    ASSERT_TRUE(atlas.add(filled(30, 30, 10), uv));
    ASSERT_TRUE(atlas.add(filled(30, 30, 20), uv));
    EXPECT_FALSE(atlas.add(filled(60, 60, 30), uv)) << "a 64 atlas with entries has no room for 62 x 62";

    atlas.clear();
    EXPECT_EQ(atlas.generation(), 1u);
    EXPECT_EQ(atlas.size(), 128);
    EXPECT_EQ(atlas.texture().id(), name) << "what holds the texture's name must still draw from it";
    EXPECT_EQ(texture_side(name), 128);
    ASSERT_TRUE(atlas.add(filled(60, 60, 30), uv));
    EXPECT_FLOAT_EQ((uv.z - uv.x) * 128.0f, 60.0f) << "coordinates are in the grown texture's size";
    EXPECT_EQ(texel_at(atlas, uv), 30);
    ASSERT_TRUE(atlas.add(filled(60, 60, 40), uv));
    EXPECT_EQ(texel_at(atlas, uv), 40);

    atlas.clear();
    EXPECT_EQ(atlas.generation(), 2u);
    EXPECT_EQ(atlas.size(), 128) << "the largest size is kept; it is emptied from then on";
    EXPECT_EQ(texture_side(name), 128);
    ASSERT_TRUE(atlas.add(filled(120, 120, 50), uv));
    EXPECT_EQ(texel_at(atlas, uv), 50);
}
