#include "platform/backend/sdl/png_file.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::sdl {

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::array<std::uint32_t, 256>& crc_table() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = crc_table()[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const Bytes& data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (auto byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void put_u32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t get_u32(const Bytes& in, std::size_t at) {
    return (std::uint32_t{in[at]} << 24) | (std::uint32_t{in[at + 1]} << 16) |
           (std::uint32_t{in[at + 2]} << 8) | std::uint32_t{in[at + 3]};
}

void put_chunk(Bytes& out, const char* type, const Bytes& body) {
    put_u32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put_u32(out, crc32(out.data() + start, out.size() - start));
}

constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

void write_png(const std::filesystem::path& file, const Picture& picture) {
    if (picture.empty() ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        throw std::runtime_error("cannot write " + file.string() +
                                 ": the picture has no pixels or a wrong size");
    }
    Bytes raw;
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    raw.reserve((row + 1) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // no filter
        const auto* begin = picture.rgba.data() + row * static_cast<std::size_t>(y);
        raw.insert(raw.end(), begin, begin + row);
    }
    Bytes z{0x78, 0x01};
    for (std::size_t at = 0; at < raw.size() || raw.empty(); at += 65535) {
        const std::size_t len = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + len == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(len & 0xFF));
        z.push_back(static_cast<std::uint8_t>(len >> 8));
        z.push_back(static_cast<std::uint8_t>(~len & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~len >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + len));
    }
    put_u32(z, adler32(raw));

    Bytes out(signature.begin(), signature.end());
    Bytes header;
    put_u32(header, static_cast<std::uint32_t>(picture.width));
    put_u32(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter set, no interlace
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", z);
    put_chunk(out, "IEND", {});

    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}

Picture read_png(const std::filesystem::path& file) {
    const auto fail = [&](const std::string& why) { return std::runtime_error(file.string() + ": " + why); };
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw fail("cannot be opened");
    const Bytes in((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (in.size() < 8 || !std::equal(signature.begin(), signature.end(), in.begin()))
        throw fail("not a PNG file");

    Picture picture;
    int channels = 0;
    Bytes z;
    std::size_t at = 8;
    bool ended = false;
    while (!ended) {
        if (at + 12 > in.size())
            throw fail("ends inside a chunk");
        const std::uint32_t length = get_u32(in, at);
        if (length > in.size() - at - 12)
            throw fail("a chunk runs past the end of the file");
        const std::string type(in.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               in.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::uint8_t* body = in.data() + at + 8;
        if (crc32(in.data() + at + 4, length + 4) != get_u32(in, at + 8 + length)) {
            throw fail("chunk " + type + " is damaged (checksum)");
        }
        if (type == "IHDR") {
            if (length != 13)
                throw fail("header of the wrong size");
            picture.width = static_cast<int>(get_u32(in, at + 8));
            picture.height = static_cast<int>(get_u32(in, at + 12));
            if (body[8] != 8 || (body[9] != 6 && body[9] != 2) || body[12] != 0) {
                throw fail("only 8-bit RGB or RGBA without interlace is read");
            }
            channels = body[9] == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            z.insert(z.end(), body, body + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (channels == 0 || picture.width <= 0 || picture.height <= 0)
        throw fail("no image header");

    Bytes raw;
    std::size_t p = 2;
    if (z.size() < 2 || (z[0] & 0x0F) != 8)
        throw fail("image data is not deflate");
    for (bool last = false; !last;) {
        if (p + 5 > z.size())
            throw fail("image data ends early");
        last = (z[p] & 1) != 0;
        if (((z[p] >> 1) & 3) != 0)
            throw fail("compressed image data; only stored blocks are read");
        const std::size_t len = z[p + 1] | (std::size_t{z[p + 2]} << 8);
        const std::size_t nlen = z[p + 3] | (std::size_t{z[p + 4]} << 8);
        if ((len ^ 0xFFFF) != nlen)
            throw fail("damaged image data block");
        p += 5;
        if (p + len > z.size())
            throw fail("image data ends early");
        raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(p),
                   z.begin() + static_cast<std::ptrdiff_t>(p + len));
        p += len;
    }
    if (p + 4 > z.size() || get_u32(z, p) != adler32(raw))
        throw fail("image data is damaged (checksum)");

    const std::size_t row = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(channels);
    if (raw.size() != (row + 1) * static_cast<std::size_t>(picture.height))
        throw fail("wrong amount of image data");
    picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* src = raw.data() + (row + 1) * static_cast<std::size_t>(y);
        if (src[0] != 0)
            throw fail("filtered rows are not read");
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* dst = picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
            const std::uint8_t* s = src + 1 + static_cast<std::size_t>(x) * channels;
            dst[0] = s[0];
            dst[1] = s[1];
            dst[2] = s[2];
            dst[3] = channels == 4 ? s[3] : 255;
        }
    }
    return picture;
}

}  // namespace platform::sdl
