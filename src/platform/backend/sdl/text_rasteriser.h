#pragma once
// Text to pixels with SDL2_ttf and the DejaVu fonts: white glyphs on transparent, so one picture
// serves every colour (the UI tints it).
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/render/picture.h"
#include "platform/render/ui_draw_list.h"

struct _TTF_Font;

namespace platform::sdl {

// Debian's place for the DejaVu fonts.
inline const std::filesystem::path default_font_folder{"/usr/share/fonts/truetype/dejavu"};

class TextRasteriser {
  public:
    // Throws std::runtime_error naming the font file when DejaVuSans.ttf or its bold face are missing.
    explicit TextRasteriser(std::filesystem::path font_folder = default_font_folder);
    ~TextRasteriser();
    TextRasteriser(const TextRasteriser&) = delete;
    TextRasteriser& operator=(const TextRasteriser&) = delete;

    // Lines are broken at '\n' and, when `wrap_width` > 0, where they would pass it (pixels).
    // Each line sits left, centred or right within the widest line. Empty text gives an empty picture.
    Picture render(const std::string& text, int pixel_size, bool bold, int wrap_width, TextAlignH align);
    int line_height(int pixel_size, bool bold);
    // Height of one line's glyph box (ascent to descent).
    int font_height(int pixel_size, bool bold);

    // One glyph for a glyph atlas: white on transparent in a box one line high whose left edge is
    // the pen position; with an outline the box grows by `outline` pixels on every side and holds
    // the outline only. An empty picture for glyphs with no ink (spaces).
    struct Glyph {
        Picture picture;
        int advance = 0;
    };
    Glyph glyph(char32_t code, int pixel_size, bool bold, int outline = 0);
    int advance(char32_t code, int pixel_size, bool bold);
    // Extra space between two glyphs (usually negative).
    int kerning(char32_t left, char32_t right, int pixel_size, bool bold);

  private:
    _TTF_Font* font(int pixel_size, bool bold, int outline = 0);
    struct FontCloser {
        void operator()(_TTF_Font* f) const;
    };
    std::filesystem::path regular_;
    std::filesystem::path bold_;
    std::map<std::tuple<int, bool, int>, std::unique_ptr<_TTF_Font, FontCloser>> fonts_;
};

}  // namespace platform::sdl
