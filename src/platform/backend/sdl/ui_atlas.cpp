#include "platform/backend/sdl/ui_atlas.h"

#include <algorithm>
#include <vector>

namespace platform::sdl {

namespace {
// Space around every entry, so that linear filtering never reads a neighbour.
constexpr int padding = 1;
}  // namespace

UiAtlas::UiAtlas(int width, int height, int largest)
    : width_(width), height_(height), largest_(std::max({width, height, largest})) {
    texture_ = std::make_unique<GlTexture>(width, height, nullptr, true);
    empty();
}

void UiAtlas::clear() {
    ++generation_;
    if (width_ < largest_ || height_ < largest_) {
        // Taller first: shelves are cut across the width.
        if (height_ < width_ || width_ == largest_)
            height_ = std::min(2 * height_, largest_);
        else
            width_ = std::min(2 * width_, largest_);
        // The same texture name, so that what already holds it still draws from it.
        texture_->resize(width_, height_);
    }
    empty();
}

void UiAtlas::empty() {
    shelf_x_ = shelf_y_ = shelf_height_ = 0;
    const Picture white{4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255)};
    glm::vec4 uv{0.0f};
    add(white, uv);
    // Sample the middle texel block only: its edges blend with the padding.
    white_ = {(uv.x + uv.z) * 0.5f, (uv.y + uv.w) * 0.5f, (uv.x + uv.z) * 0.5f, (uv.y + uv.w) * 0.5f};
}

bool UiAtlas::add(const Picture& picture, glm::vec4& uv) {
    const int w = picture.width + 2 * padding;
    const int h = picture.height + 2 * padding;
    if (w > width_ || h > height_)
        return false;
    if (shelf_x_ + w > width_) {
        shelf_y_ += shelf_height_;
        shelf_x_ = 0;
        shelf_height_ = 0;
    }
    if (shelf_y_ + h > height_)
        return false;
    const int x = shelf_x_ + padding;
    const int y = shelf_y_ + padding;
    shelf_x_ += w;
    shelf_height_ = std::max(shelf_height_, h);
    if (!picture.empty()) {
        // The padding is cleared too, so that what an earlier fill left there does not bleed in.
        std::vector<std::uint8_t> padded(static_cast<std::size_t>(w) * h * 4, 0);
        for (int row = 0; row < picture.height; ++row) {
            std::copy_n(picture.rgba.data() + static_cast<std::size_t>(row) * picture.width * 4,
                        static_cast<std::size_t>(picture.width) * 4,
                        padded.data() + (static_cast<std::size_t>(row + padding) * w + padding) * 4);
        }
        texture_->bind(0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x - padding, y - padding, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                        padded.data());
    }
    const float sx = static_cast<float>(width_);
    const float sy = static_cast<float>(height_);
    uv = {static_cast<float>(x) / sx, static_cast<float>(y) / sy, static_cast<float>(x + picture.width) / sx,
          static_cast<float>(y + picture.height) / sy};
    return true;
}

}  // namespace platform::sdl
