// The UI atlas starts small and grows to its largest size the first times it fills up, under the
// same texture name; past that it is emptied and filled again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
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

    // The texture's width and height as the driver holds it.
    static std::pair<int, int> texture_size(GLuint texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        return {width, height};
    }

    // The texel under the middle of `uv` as the driver holds it.
    static std::uint8_t texel_at(const UiAtlas& atlas, const glm::vec4& uv) {
        const int w = atlas.width();
        const int h = atlas.height();
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
        glBindTexture(GL_TEXTURE_2D, atlas.texture().id());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const int x = static_cast<int>((uv.x + uv.z) * 0.5f * static_cast<float>(w));
        const int y = static_cast<int>((uv.y + uv.w) * 0.5f * static_cast<float>(h));
        return rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    }

    std::unique_ptr<SdlWindow> window;
};

}  // namespace

TEST_F(UiAtlasGrowth, GrowsUnderTheSameNameThenEmpties) {
    UiAtlas atlas(64, 32, 128);
    const GLuint name = atlas.texture().id();
    EXPECT_EQ(texture_size(name), std::make_pair(64, 32));
    glm::vec4 uv{0.0f};
    // 30 + 2 of padding: the first sits beside the white patch; a second shelf finds no room.
    ASSERT_TRUE(atlas.add(filled(30, 30, 10), uv));
    EXPECT_EQ(texel_at(atlas, uv), 10);
    EXPECT_FALSE(atlas.add(filled(30, 30, 20), uv)) << "a 64 x 32 atlas holds one 32 x 32 entry";

    // Taller, then wider, a side at a time, each time under the same name; then only emptied.
    const std::pair<int, int> sizes[] = {{64, 64}, {128, 64}, {128, 128}, {128, 128}};
    std::uint64_t generation = 0;
    for (const auto& [w, h] : sizes) {
        atlas.clear();
        EXPECT_EQ(atlas.generation(), ++generation);
        EXPECT_EQ(std::make_pair(atlas.width(), atlas.height()), std::make_pair(w, h));
        EXPECT_EQ(atlas.texture().id(), name) << "what holds the texture's name must still draw from it";
        EXPECT_EQ(texture_size(name), std::make_pair(w, h));
        // Entries land where their coordinates say, in the grown texture's size.
        const int side = std::min(w, h) - 10;
        ASSERT_TRUE(atlas.add(filled(side, side, 30), uv)) << w << " x " << h;
        EXPECT_FLOAT_EQ((uv.z - uv.x) * static_cast<float>(w), static_cast<float>(side));
        EXPECT_FLOAT_EQ((uv.w - uv.y) * static_cast<float>(h), static_cast<float>(side));
        EXPECT_EQ(texel_at(atlas, uv), 30);
        EXPECT_EQ(texel_at(atlas, atlas.white_uv()), 255);
    }
}
