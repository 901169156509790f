// Runs the built circuito executable on the race of event "E-B1_001a1": windowed on SDL's offscreen
// driver for pictures of a real race scene, headless for the frame limit's effect on the result line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/sdl/png_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kEvent = "E-B1_001a1";
// Sixteen seconds at 30 frames a second: the start lights are over and every car is moving.
constexpr int kRacingFrames = 480;

struct ChildRun {
    int status = -1;
    std::string out;
    std::string err;
};

class RacePictureTest : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("circuito_race_picture_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Mesa's drivers leak at exit, so the child runs without leak checks when built with ASan.
    ChildRun run(const std::string& arguments) {
        const fs::path binary = fs::path(CIRCUITO_BIN_DIR) / "circuito";
        EXPECT_TRUE(fs::exists(binary)) << "build the circuito target first: " << binary;
        const fs::path err_file = dir / "stderr.txt";
        const std::string command =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
            binary.string() + "' --data-dir '" + (dir / "data").string() + "' " + arguments + " 2>'" +
            err_file.string() + "'";
        ChildRun r;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            ADD_FAILURE() << "cannot start " << command;
            return r;
        }
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            r.out += buffer;
        }
        const int status = ::pclose(pipe);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err_file);
        r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return r;
    }

    platform::Picture race_picture(int frames, const std::string& name) {
        const fs::path shot = dir / name;
        const ChildRun r = run("--race " + std::string(kEvent) + " --autoplay --frames " +
                               std::to_string(frames) + " --screenshot '" + shot.string() + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        if (!fs::exists(shot)) {
            ADD_FAILURE() << "no picture at " << shot << ": " << r.err;
            return {};
        }
        return platform::sdl::read_png(shot);
    }
};

// The reference was made by this test on Mesa's llvmpipe and checked by eye: the player's car from
// behind among the robots on the road, lap, time, position, time bar, minimap and instruments.
// Another rasteriser may differ a little along edges, which the tolerance absorbs. Set
// CIRCUITO_UPDATE_GOLDEN=1 to write a new reference after a deliberate change of the look.
TEST_F(RacePictureTest, ARacingFrameMatchesTheGoldenImage) {
    const platform::Picture actual = race_picture(kRacingFrames, "race.png");
    ASSERT_FALSE(actual.empty());

    const fs::path golden = fs::path(CIRCUITO_SOURCE_DIR) / "tests/golden/race_X004.png";
    if (std::getenv("CIRCUITO_UPDATE_GOLDEN") != nullptr) {
        platform::sdl::write_png(golden, actual);
    }
    ASSERT_TRUE(fs::exists(golden)) << "no reference picture at " << golden;
    const platform::Picture expected = platform::sdl::read_png(golden);
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    std::size_t off = 0;
    double total = 0;
    for (std::size_t i = 0; i < actual.rgba.size(); ++i) {
        const int d = std::abs(int(actual.rgba[i]) - int(expected.rgba[i]));
        total += d;
        if (d > 24) {
            ++off;
        }
    }
    const auto values = actual.rgba.size();
    if (off > values / 200 || total / static_cast<double>(values) > 1.5) {
        const fs::path kept = fs::path(CIRCUITO_BIN_DIR) / "race_X004_actual.png";
        platform::sdl::write_png(kept, actual);
        FAIL() << off << " channel values differ by more than 24, mean difference "
               << total / static_cast<double>(values) << "; this run's picture is at " << kept;
    }
}

// Frames of a fixed length with no waiting: a window's run does not depend on how fast the machine
// draws. Two runs must agree, and a run half a second longer must not.
TEST_F(RacePictureTest, TheSameCommandGivesTheSamePicture) {
    const platform::Picture first = race_picture(kRacingFrames, "first.png");
    const platform::Picture second = race_picture(kRacingFrames, "second.png");
    const platform::Picture later = race_picture(kRacingFrames + 15, "later.png");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(later.empty());
    EXPECT_TRUE(first.rgba == second.rgba) << "two runs of the same command drew different pictures";
    EXPECT_FALSE(first.rgba == later.rgba) << "half a second later the race looks the same";
}

TEST_F(RacePictureTest, FrameLimitsPicturesAndTheirFaults) {
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        bool ended;         // for exit status 0: the result line's "ended"
        std::string error;  // part of stderr, for a failure
    };
    const std::string race = std::string("--headless --race ") + kEvent + " --autoplay";
    const Case cases[] = {
        {"a frame limit before the end stops the race", race + " --frames 90", 0, false, ""},
        {"a frame limit past the end lets it finish", race + " --frames 100000", 0, true, ""},
        {"no picture without a window", race + " --frames 5 --screenshot '" + (dir / "x.png").string() + "'",
         1, false, "needs a window"},
        {"a picture that cannot be written is a failure",
         "--race " + std::string(kEvent) + " --frames 2 --screenshot '" + (dir / "none/x.png").string() + "'",
         1, false, "x.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        if (c.status != 0) {
            EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
            continue;
        }
        std::istringstream lines(r.out);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << r.err;
        const nlohmann::json result = nlohmann::json::parse(line);
        EXPECT_EQ(result["ended"], c.ended) << line;
        if (c.ended) {
            EXPECT_EQ(result["laps"], 2) << line;
        } else {
            EXPECT_NEAR(result["simulated_seconds"].get<double>(), 90.0 / 30.0, 1e-6) << line;
        }
    }
}

TEST_F(RacePictureTest, HelpNamesTheFixedStepOption) {
    const ChildRun r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--fixed-step"), std::string::npos) << r.out;
    const ChildRun bad = run("--fixed-step=yes --headless");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("takes no value"), std::string::npos) << bad.err;
}

}  // namespace
