/*
 * Turns text into RGBA pictures through SDL_ttf, either as a whole wrapped block or glyph by glyph
 * with the metrics a caller needs to place each one. Measuring and drawing both go through one
 * cache of opened fonts, which opens a face on first use and keeps it until destruction. Rendered
 * surfaces are converted to one pixel layout and copied into a Picture, so callers never hold an
 * SDL object. The cache has no lock and its fonts carry state between calls, so calls on one
 * object must not overlap.
 */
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
    // Checked before TTF_Init because a throwing constructor never runs the destructor, so
    // TTF_Quit would not be called.
    for (const auto& f : {regular_, bold_}) {
        if (!std::filesystem::exists(f))
            throw std::runtime_error("font file missing: " + f.string());
    }
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("SDL_ttf could not start: ") + TTF_GetError());
}

TextRasteriser::~TextRasteriser() {
    // Members are destroyed after this body, so without the clear the fonts would be closed after
    // TTF_Quit.
    fonts_.clear();
    TTF_Quit();
}

// One font object per outline width: changing a font's outline throws away its glyph cache.
_TTF_Font* TextRasteriser::font(int pixel_size, bool bold, int outline) {
    // Clamped before the lookup, so sizes 0 and 1 share one entry and 600 uses that of 512.
    pixel_size = std::clamp(pixel_size, 1, 512);
    // A failed open leaves this slot null, so the next call tries again. Map nodes do not move, so
    // returned pointers survive later insertions.
    auto& slot = fonts_[{pixel_size, bold, outline}];
    if (!slot) {
        const auto& path = bold ? bold_ : regular_;
        slot.reset(TTF_OpenFont(path.c_str(), pixel_size));
        if (!slot)
            throw std::runtime_error("cannot open font " + path.string() + ": " + TTF_GetError());
        if (outline > 0)
            TTF_SetFontOutline(slot.get(), outline);
    }
    return slot.get();
}

int TextRasteriser::font_height(int pixel_size, bool bold) {
    return TTF_FontHeight(font(pixel_size, bold));
}

int TextRasteriser::advance(char32_t code, int pixel_size, bool bold) {
    int advance = 0;
    if (TTF_GlyphMetrics32(font(pixel_size, bold), code, nullptr, nullptr, nullptr, nullptr, &advance) != 0)
        return 0;
    return advance;
}

int TextRasteriser::kerning(char32_t left, char32_t right, int pixel_size, bool bold) {
    return TTF_GetFontKerningSizeGlyphs32(font(pixel_size, bold), left, right);
}

TextRasteriser::Glyph TextRasteriser::glyph(char32_t code, int pixel_size, bool bold, int outline) {
    Glyph out;
    // Measured on the font without outline, so a glyph and its outline move the pen equally.
    out.advance = advance(code, pixel_size, bold);
    if (code == U' ' || code == U'\t' || code == 0xA0)
        return out;
    const SDL_Color white{255, 255, 255, 255};
    using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    const Surface rendered(TTF_RenderGlyph32_Blended(font(pixel_size, bold, outline), code, white),
                           &SDL_FreeSurface);
    if (!rendered)
        return out;  // no glyph in the face: nothing drawn, the pen still moves
    const Surface rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    if (!rgba)
        throw std::runtime_error(std::string("cannot convert glyph surface: ") + SDL_GetError());
    out.picture = {rgba->w, rgba->h,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(rgba->w) * rgba->h * 4)};
    SDL_LockSurface(rgba.get());
    // Rows are copied singly because the pitch may exceed width * 4: with width 5 and pitch 32,
    // row 2 is read from byte 64 and written at byte 40.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(
            out.picture.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba.get());
    return out;
}

// Distance from one line to the next: three lines with a skip of 20 and a font height of 18 take 2
// * 20 + 18 = 58 pixels.
int TextRasteriser::line_height(int pixel_size, bool bold) {
    return TTF_FontLineSkip(font(pixel_size, bold));
}

Picture TextRasteriser::render(const std::string& text, int pixel_size, bool bold, int wrap_width,
                               TextAlignH align) {
    if (text.empty())
        return {};
    TTF_Font* f = font(pixel_size, bold);
    // Alignment stays on the cached font, so each call sets it again, left included.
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
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, as Picture's rows are
    // filled bytewise.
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
