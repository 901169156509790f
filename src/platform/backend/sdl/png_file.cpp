/*
 * Encodes pictures as PNG and decodes them again, with its own checksums, inflate and row filters.
 * Writing puts a zero filter byte before each row, wraps the rows in stored deflate blocks inside
 * a zlib stream, and frames that in checksummed chunks. Reading runs the other way: it checks and
 * gathers chunks, inflates the joined image data, compares its checksum and length, undoes the
 * filters and widens RGB to RGBA. The inflate helpers throw short messages without a file name,
 * which read_png completes.
 */
#include "platform/backend/sdl/png_file.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::sdl {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Remainders of the reflected CRC-32 that PNG uses, one for each byte value, built at the first
// call.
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

// Two running sums: a adds the bytes starting from 1, b adds the values of a. Reducing at each
// step keeps both within 16 bits. The single byte 97 gives a = b = 98, so 0x00620062.
std::uint32_t adler32(const Bytes& data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (auto byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

// Most significant byte first, as PNG fields and the zlib checksum are stored.
void put_u32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The caller must have checked that four bytes exist from `at` on.
std::uint32_t get_u32(const Bytes& in, std::size_t at) {
    return (std::uint32_t{in[at]} << 24) | (std::uint32_t{in[at + 1]} << 16) |
           (std::uint32_t{in[at + 2]} << 8) | std::uint32_t{in[at + 3]};
}

// The length counts the body alone, while the checksum covers type and body; so `start` is taken
// after the length is written. `type` must have four characters.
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
    // The row copies below rely on this exact size to stay inside the pixel buffer.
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
    // The zlib header: deflate with a 32 KiB window. Read as one number, 0x7801 is 30721 = 31 *
    // 991, and read_png tests for that multiple of 31.
    Bytes z{0x78, 0x01};
    // A stored block holds at most 65535 bytes because its length field has 16 bits. 150000 bytes
    // become blocks of 65535, 65535 and 18930.
    for (std::size_t at = 0; at < raw.size() || raw.empty(); at += 65535) {
        const std::size_t len = std::min<std::size_t>(65535, raw.size() - at);
        // Bit 0 marks the last block and the next two bits, zero, mean stored. The rest of the
        // byte is padding, so each block starts and ends on a whole byte.
        z.push_back(at + len == raw.size() ? 1 : 0);
        // Length, then its complement, both low byte first, unlike the big-endian fields elsewhere
        // in the file.
        z.push_back(static_cast<std::uint8_t>(len & 0xFF));
        z.push_back(static_cast<std::uint8_t>(len >> 8));
        z.push_back(static_cast<std::uint8_t>(~len & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~len >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + len));
    }
    // Taken over the uncompressed rows, filter bytes included, not over the blocks.
    put_u32(z, adler32(raw));

    Bytes out(signature.begin(), signature.end());
    Bytes header;
    put_u32(header, static_cast<std::uint32_t>(picture.width));
    put_u32(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter set, no interlace
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", z);
    put_chunk(out, "IEND", {});

    // Opened only once everything is encoded, so a picture refused above leaves an existing file
    // as it was.
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}

// ---- Reading: inflate (RFC 1951) and the row filters ----------------------------------------

namespace {

// Hands out bits from the lowest of each byte upwards. `at` is the next byte not yet loaded and
// `count` the bits left of the loaded one. It refers to the input without owning it.
struct BitReader {
    const Bytes& in;
    std::size_t at;
    std::uint32_t bits = 0;
    int count = 0;
    int bit() {
        if (count == 0) {
            if (at >= in.size())
                throw std::runtime_error("ends early");
            bits = in[at++];
            count = 8;
        }
        const int b = static_cast<int>(bits & 1u);
        bits >>= 1;
        --count;
        return b;
    }
    // The first bit read becomes the lowest: 1, 1, 0 gives 3. With n = 0 it reads nothing and
    // returns 0, which suits symbols without extra bits.
    int take(int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) v |= bit() << i;
        return v;
    }
};

// Canonical Huffman code as counts per length and symbols in code order.
struct Huffman {
    std::array<std::uint16_t, 16> counts{};
    std::vector<std::uint16_t> symbols;
    // Lengths must be below 16, and 0 means the symbol has no code. Lengths {2, 1, 0, 2} give one
    // code of one bit and two of two bits, with symbols ordered 1, 0, 3.
    explicit Huffman(const std::vector<std::uint8_t>& lengths) {
        symbols.resize(lengths.size());
        for (std::uint8_t l : lengths) ++counts[l];
        counts[0] = 0;
        std::array<std::uint16_t, 16> offsets{};
        // Where each length's symbols begin. This needs counts[0] cleared, or the unused symbols
        // would shift all the groups.
        for (int i = 1; i < 16; ++i) offsets[i] = static_cast<std::uint16_t>(offsets[i - 1] + counts[i - 1]);
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] != 0) symbols[offsets[lengths[s]]++] = static_cast<std::uint16_t>(s);
        }
    }
    // Lengthens the code bit by bit; `first` is the smallest code of the current length and
    // `index` the place of its symbol. With the lengths above, bits 1, 1 miss at length 1, which
    // sets index = 1 and first = 2; then code = 3 selects symbols[1 + 1], symbol 3. A miss means
    // code >= first + count, so the code never falls below the next `first`.
    int decode(BitReader& r) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= r.bit();
            const int count = counts[static_cast<std::size_t>(len)];
            if (code - count < first)
                return symbols[static_cast<std::size_t>(index + (code - first))];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        // Fifteen bits matched nothing, as can happen with an incomplete or empty code.
        throw std::runtime_error("holds a bad Huffman code");
    }
};

// Copy lengths and distances are a base from these tables plus a number read from as many extra
// bits as the table beside it says.
constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                         193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Decodes symbols up to the end mark 256. `out` also serves as the window, so a copy may reach
// into earlier blocks. The limit is checked before bytes are added, which bounds the memory a
// damaged stream can take.
void inflate_block(BitReader& r, const Huffman& lit, const Huffman& dist, Bytes& out, std::size_t limit) {
    for (;;) {
        const int sym = lit.decode(r);
        if (sym < 256) {
            if (out.size() >= limit)
                throw std::runtime_error("holds more than the picture's size");
            out.push_back(static_cast<std::uint8_t>(sym));
        } else if (sym == 256) {
            return;
        } else {
            const int li = sym - 257;
            // The fixed code has 288 symbols, so 286 and 287 can be decoded although they have no
            // table entry.
            if (li >= 29)
                throw std::runtime_error("holds a bad length");
            const std::size_t len = kLengthBase[li] + static_cast<std::size_t>(r.take(kLengthExtra[li]));
            const int di = dist.decode(r);
            // A dynamic block may declare up to 32 distance codes, two more than the tables hold.
            if (di >= 30)
                throw std::runtime_error("holds a bad distance");
            const std::size_t back = kDistBase[di] + static_cast<std::size_t>(r.take(kDistExtra[di]));
            if (back > out.size())
                throw std::runtime_error("refers back before its start");
            if (out.size() + len > limit)
                throw std::runtime_error("holds more than the picture's size");
            const std::size_t from = out.size() - back;
            // One byte at a time, since source and target may overlap: back = 1 and len = 5
            // repeats the last byte five times. Indexing stays valid when push_back reallocates.
            for (std::size_t i = 0; i < len; ++i) out.push_back(out[from + i]);
        }
    }
}

// Inflates the deflate stream starting at `at` into `out` (at most `limit` bytes); returns where
// the stream ended (the next whole byte).
std::size_t inflate_into(const Bytes& z, std::size_t at, Bytes& out, std::size_t limit) {
    BitReader r{z, at};
    for (bool last = false; !last;) {
        last = r.bit() != 0;
        const int type = r.take(2);
        if (type == 0) {
            // `at` is already past the partly read byte, so dropping its remaining bits is enough
            // to align.
            r.count = 0;  // to the byte boundary
            if (r.at + 4 > z.size())
                throw std::runtime_error("ends early");
            const std::size_t len = z[r.at] | (std::size_t{z[r.at + 1]} << 8);
            const std::size_t nlen = z[r.at + 2] | (std::size_t{z[r.at + 3]} << 8);
            // The second field must be the complement of the first, which catches a reader that is
            // out of step.
            if ((len ^ 0xFFFF) != nlen)
                throw std::runtime_error("holds a damaged stored block");
            r.at += 4;
            if (r.at + len > z.size())
                throw std::runtime_error("ends early");
            if (out.size() + len > limit)
                throw std::runtime_error("holds more than the picture's size");
            out.insert(out.end(), z.begin() + static_cast<std::ptrdiff_t>(r.at),
                       z.begin() + static_cast<std::ptrdiff_t>(r.at + len));
            r.at += len;
        } else if (type == 1) {
            std::vector<std::uint8_t> lengths(288);
            // The code lengths deflate fixes for type 1, so the block carries no tables of its
            // own.
            for (int i = 0; i < 288; ++i) lengths[static_cast<std::size_t>(i)] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
            const Huffman lit(lengths);
            // Thirty codes of five bits leave two patterns unused; those end in decode's
            // exception.
            const Huffman dist(std::vector<std::uint8_t>(30, 5));
            inflate_block(r, lit, dist, out, limit);
        } else if (type == 2) {
            // Each count is stored less its minimum, giving 257 to 288, 1 to 32 and 4 to 19.
            const int hlit = r.take(5) + 257;
            const int hdist = r.take(5) + 1;
            const int hclen = r.take(4) + 4;
            static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            std::vector<std::uint8_t> code_lengths(19, 0);
            // The lengths arrive in the order of kOrder, and those left out at its end stay 0,
            // meaning unused.
            for (int i = 0; i < hclen; ++i) code_lengths[static_cast<std::size_t>(kOrder[i])] = static_cast<std::uint8_t>(r.take(3));
            const Huffman codes(code_lengths);
            // Literal and distance lengths form one run and are split only afterwards, because a
            // repeat may cross from one to the other.
            std::vector<std::uint8_t> lengths;
            while (static_cast<int>(lengths.size()) < hlit + hdist) {
                const int sym = codes.decode(r);
                if (sym < 16) {
                    lengths.push_back(static_cast<std::uint8_t>(sym));
                } else {
                    std::uint8_t value = 0;
                    int repeat = 0;
                    // Symbol 16 repeats the previous length 3 to 6 times; 17 adds 3 to 10 zeros
                    // and 18 adds 11 to 138.
                    if (sym == 16) {
                        if (lengths.empty())
                            throw std::runtime_error("repeats a length before the first");
                        value = lengths.back();
                        repeat = 3 + r.take(2);
                    } else if (sym == 17) {
                        repeat = 3 + r.take(3);
                    } else {
                        repeat = 11 + r.take(7);
                    }
                    lengths.insert(lengths.end(), static_cast<std::size_t>(repeat), value);
                }
            }
            // The last repeat can overshoot the declared total.
            if (static_cast<int>(lengths.size()) != hlit + hdist)
                throw std::runtime_error("holds too many code lengths");
            const Huffman lit(std::vector<std::uint8_t>(lengths.begin(), lengths.begin() + hlit));
            const Huffman dist(std::vector<std::uint8_t>(lengths.begin() + hlit, lengths.end()));
            inflate_block(r, lit, dist, out, limit);
        } else {
            throw std::runtime_error("holds a block of an unknown kind");
        }
    }
    return r.at;
}

// Restores the rows in place, top to bottom and left to right, because each prediction uses bytes
// already restored. `row` leaves out the filter byte, so rows lie row + 1 apart; `bpp` is the
// bytes per pixel. `fail` builds the exception, which lets it name the file.
template <class Fail>
void unfilter(Bytes& raw, std::size_t row, std::size_t rows, std::size_t bpp, const Fail& fail) {
    for (std::size_t y = 0; y < rows; ++y) {
        std::uint8_t* line = raw.data() + (row + 1) * y;
        const std::uint8_t* above = y == 0 ? nullptr : raw.data() + (row + 1) * (y - 1) + 1;
        const std::uint8_t filter = line[0];
        std::uint8_t* px = line + 1;
        for (std::size_t i = 0; i < row; ++i) {
            // Left, above and above left; a neighbour outside the picture counts as 0.
            const int a = i >= bpp ? px[i - bpp] : 0;
            const int b = above != nullptr ? above[i] : 0;
            const int c = (above != nullptr && i >= bpp) ? above[i - bpp] : 0;
            int add = 0;
            switch (filter) {
                case 0: add = 0; break;
                case 1: add = a; break;
                case 2: add = b; break;
                case 3: add = (a + b) / 2; break;
                case 4: {
                    // The Paeth predictor takes the neighbour nearest to a + b - c, with ties
                    // going to a, then b. For a = 50, b = 60, c = 50, p is 60 and b is chosen.
                    const int p = a + b - c;
                    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    add = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                    break;
                }
                default: throw fail("a row has an unknown filter");
            }
            // The sum wraps modulo 256: 200 + 100 gives 44.
            px[i] = static_cast<std::uint8_t>(px[i] + add);
        }
    }
}

}  // namespace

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
        // Each chunk has 12 bytes besides its body: length, type and checksum.
        if (at + 12 > in.size())
            throw fail("ends inside a chunk");
        const std::uint32_t length = get_u32(in, at);
        // Subtracting cannot go below zero after the check above, and it avoids adding an
        // unverified length to the offset.
        if (length > in.size() - at - 12)
            throw fail("a chunk runs past the end of the file");
        const std::string type(in.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               in.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::uint8_t* body = in.data() + at + 8;
        // Checked before the type is acted on, so skipped chunk types must be undamaged too.
        if (crc32(in.data() + at + 4, length + 4) != get_u32(in, at + 8 + length)) {
            throw fail("chunk " + type + " is damaged (checksum)");
        }
        if (type == "IHDR") {
            if (length != 13)
                throw fail("header of the wrong size");
            // A size of 2^31 or more turns negative here and is refused after the loop.
            picture.width = static_cast<int>(get_u32(in, at + 8));
            picture.height = static_cast<int>(get_u32(in, at + 12));
            if (body[8] != 8 || (body[9] != 6 && body[9] != 2) || body[12] != 0) {
                throw fail("only 8-bit RGB or RGBA without interlace is read");
            }
            channels = body[9] == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            // The zlib stream may be cut between chunks at any byte, so the pieces are joined
            // before inflating.
            z.insert(z.end(), body, body + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    // `channels` stays 0 until a header has been read.
    if (channels == 0 || picture.width <= 0 || picture.height <= 0)
        throw fail("no image header");

    const std::size_t row = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(channels);
    // One filter byte per row plus its pixels. This is also the limit for inflate_into.
    const std::size_t expected = (row + 1) * static_cast<std::size_t>(picture.height);
    if (z.size() < 2 || (z[0] & 0x0F) != 8 || ((z[0] << 8) | z[1]) % 31 != 0)
        throw fail("image data is not a zlib stream");
    if ((z[1] & 0x20) != 0)
        throw fail("image data needs a preset dictionary");
    Bytes raw;
    std::size_t p = 2;
    try {
        p = inflate_into(z, 2, raw, expected);
    } catch (const std::runtime_error& e) {
        // Gives, for example, "shot.png: image data: ends early".
        throw fail(std::string("image data: ") + e.what());
    }
    if (p + 4 > z.size() || get_u32(z, p) != adler32(raw))
        throw fail("image data is damaged (checksum)");

    // Only too little data can get here, as the limit already stopped any excess.
    if (raw.size() != expected)
        throw fail("wrong amount of image data");
    unfilter(raw, row, static_cast<std::size_t>(picture.height), static_cast<std::size_t>(channels), fail);
    picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* src = raw.data() + (row + 1) * static_cast<std::size_t>(y);
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* dst = picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
            // Skips the row's filter byte; RGB pixels become opaque below.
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
