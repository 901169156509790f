/*
 * Writes generated pictures to PNG files, reads them back, and checks that broken input is refused
 * with a message that helps. gradient makes the pixels and temp_file picks the path; the tests
 * then pass both through write_png and read_png. The damaged cases are built from the bytes of a
 * valid file written first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "platform/backend/sdl/png_file.h"

using namespace platform;
using namespace platform::sdl;

namespace {

// The process id keeps test processes running side by side from overwriting each other's files.
std::filesystem::path temp_file(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("circuito_png_" + std::to_string(getpid()) + "_" + name);
}

Picture gradient(int w, int h) {
    Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    // Bytes wrap at 256, so i * 7 alone would repeat every 256 bytes. i / 13 breaks that: byte 0
    // is 0, while byte 256 is 1792 + 19 = 1811, stored as 19.
    for (std::size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
    return p;
}

}  // namespace

TEST(PngFile, RoundTripsPicturesOfEverySize) {
    // 200 x 100 x 4 bytes spans several stored blocks of 65535 bytes.
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {200, 100}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const auto file = temp_file("round.png");
        const Picture p = gradient(w, h);
        write_png(file, p);
        const Picture back = read_png(file);
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.rgba, p.rgba);
        std::filesystem::remove(file);
    }
}

TEST(PngFile, DamagedAndForeignFilesAreNamed) {
    const auto good = temp_file("good.png");
    write_png(good, gradient(4, 4));
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* name;
        std::string content;
        const char* message_part;
    };
    std::string flipped = bytes;
    flipped[60] = static_cast<char>(flipped[60] ^ 0x40);  // inside the image data
    const Case cases[] = {
        {"not png", "GIF89a....", "not a PNG"},
        {"cut short", bytes.substr(0, 40), "ends"},
        {"flipped bit", flipped, "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = temp_file("bad.png");
        // The temporary stream closes at the end of this statement, so the content is written out
        // before read_png opens the file.
        std::ofstream(file, std::ios::binary) << c.content;
        try {
            read_png(file);
            // Records a failure without leaving the loop, so the file is still removed and the
            // remaining cases run.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
        std::filesystem::remove(file);
    }
    std::filesystem::remove(good);
    EXPECT_THROW(read_png(temp_file("missing.png")), std::runtime_error);
    EXPECT_THROW(write_png("/nonexistent/dir/x.png", gradient(1, 1)), std::runtime_error);
    EXPECT_THROW(write_png(temp_file("empty.png"), Picture{}), std::runtime_error);
}
