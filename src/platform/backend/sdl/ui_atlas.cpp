#include "platform/backend/sdl/ui_atlas.h"

#include <algorithm>
#include <vector>

namespace platform::sdl {

namespace {
// Space around every entry, so that linear filtering never reads a neighbour.
constexpr int padding = 1;
}  // namespace

UiAtlas::UiAtlas(int size, int largest) : size_(size), largest_(std::max(size, largest)) {
    texture_ = std::make_unique<GlTexture>(size, size, nullptr, true);
    empty();
}

void UiAtlas::clear() {
    ++generation_;
    if (size_ < largest_) {
        size_ = std::min(2 * size_, largest_);
        // The same texture name, so that what already holds it still draws from it.
        texture_->resize(size_, size_);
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
    if (w > size_ || h > size_)
        return false;
    if (shelf_x_ + w > size_) {
        shelf_y_ += shelf_height_;
        shelf_x_ = 0;
        shelf_height_ = 0;
    }
    if (shelf_y_ + h > size_)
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
    const float s = static_cast<float>(size_);
    uv = {static_cast<float>(x) / s, static_cast<float>(y) / s, static_cast<float>(x + picture.width) / s,
          static_cast<float>(y + picture.height) / s};
    return true;
}

}  // namespace platform::sdl
