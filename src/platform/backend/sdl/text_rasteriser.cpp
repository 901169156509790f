#include "platform/backend/sdl/text_rasteriser.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace platform::sdl {

void TextRasteriser::FontCloser::operator()(_TTF_Font* f) const {
    TTF_CloseFont(f);
}

TextRasteriser::TextRasteriser(std::filesystem::path font_folder)
    : regular_(font_folder / "DejaVuSans.ttf"), bold_(font_folder / "DejaVuSans-Bold.ttf") {
    for (const auto& f : {regular_, bold_}) {
        if (!std::filesystem::exists(f))
            throw std::runtime_error("font file missing: " + f.string());
    }
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("SDL_ttf could not start: ") + TTF_GetError());
}

TextRasteriser::~TextRasteriser() {
    fonts_.clear();
    TTF_Quit();
}

_TTF_Font* TextRasteriser::font(int pixel_size, bool bold) {
    pixel_size = std::clamp(pixel_size, 1, 512);
    auto& slot = fonts_[{pixel_size, bold}];
    if (!slot) {
        const auto& path = bold ? bold_ : regular_;
        slot.reset(TTF_OpenFont(path.c_str(), pixel_size));
        if (!slot)
            throw std::runtime_error("cannot open font " + path.string() + ": " + TTF_GetError());
    }
    return slot.get();
}

int TextRasteriser::line_height(int pixel_size, bool bold) {
    return TTF_FontLineSkip(font(pixel_size, bold));
}

Picture TextRasteriser::render(const std::string& text, int pixel_size, bool bold, int wrap_width,
                               TextAlignH align) {
    if (text.empty())
        return {};
    TTF_Font* f = font(pixel_size, bold);
    TTF_SetFontWrappedAlign(f, align == TextAlignH::centre  ? TTF_WRAPPED_ALIGN_CENTER
                               : align == TextAlignH::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                            : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color white{255, 255, 255, 255};
    using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    // Width 0 breaks at '\n' only.
    const Surface rendered(
        TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(wrap_width, 0))),
        &SDL_FreeSurface);
    if (!rendered) {
        throw std::runtime_error("cannot render text \"" + text + "\": " + TTF_GetError());
    }
    const Surface rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    if (!rgba) {
        throw std::runtime_error(std::string("cannot convert text surface: ") + SDL_GetError());
    }
    Picture picture{rgba->w, rgba->h,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(rgba->w) * rgba->h * 4)};
    SDL_LockSurface(rgba.get());
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(
            picture.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba.get());
    return picture;
}

}  // namespace platform::sdl
