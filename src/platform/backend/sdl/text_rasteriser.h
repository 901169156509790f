#pragma once
// Text to pixels with SDL2_ttf and the DejaVu fonts: white glyphs on transparent, so one picture
// serves every colour (the UI tints it).
#include <filesystem>
#include <map>
#include <memory>
#include <string>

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

  private:
    _TTF_Font* font(int pixel_size, bool bold);
    struct FontCloser {
        void operator()(_TTF_Font* f) const;
    };
    std::filesystem::path regular_;
    std::filesystem::path bold_;
    std::map<std::pair<int, bool>, std::unique_ptr<_TTF_Font, FontCloser>> fonts_;
};

}  // namespace platform::sdl
