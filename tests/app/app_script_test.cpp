// Runs the built circuito executable on small scripts against its built-in demo scene.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One finished child process. A status of -1 means that it could not be started or did not exit
// normally, for instance because of a signal; otherwise it is the exit code.
struct RunResult {
    int status = -1;
    std::vector<nlohmann::json> lines;  // stdout, one JSON value a line
    std::string raw;
};

// Gives each test a directory named after process and test, so that parallel runs do not mix.
// Files in it are reused: write_script() replaces the last script and each run() replaces
// stderr.txt, so error_output() speaks of the latest run.
class AppFixture : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("circuito_app_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write_script(const std::string& text) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << text;
        return file;
    }

    RunResult run(const std::string& arguments) {
        const fs::path binary = fs::path(CIRCUITO_BIN_DIR) / "circuito";
        EXPECT_TRUE(fs::exists(binary)) << "build the circuito target first: " << binary;
        const std::string command = "SDL_AUDIODRIVER=dummy '" + binary.string() +
                                    "' --headless --data-dir '" + (dir / "data").string() + "' " + arguments +
                                    " 2>" + (dir / "stderr.txt").string();
        RunResult result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            ADD_FAILURE() << "cannot start " << command;
            return result;
        }
        char buffer[4096];
        // Read to the end before pclose(), or a child with much output could block on a full pipe.
        // Lines longer than the buffer arrive in pieces and are joined in raw, so splitting has to
        // wait until afterwards.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            result.raw += buffer;
        }
        const int status = ::pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream in(result.raw);
        std::string line;
        while (std::getline(in, line)) {
            // Text that is not JSON, such as the event list, stays in raw alone, so an index into
            // lines counts JSON lines and not lines of output.
            if (nlohmann::json::accept(line)) {
                result.lines.push_back(nlohmann::json::parse(line));
            }
        }
        return result;
    }

    std::string error_output() const {
        std::ifstream in(dir / "stderr.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(AppFixture, APassingScriptExitsZeroWithOneJsonLinePerCommand) {
    const fs::path script = write_script(R"(# count three presses on the demo screen
load demo
expect-text Canvas/lbl_Counter "0"
press Canvas/btn_Add
press Canvas/btn_Add
press Canvas/btn_Add
frames 1
expect-text Canvas/lbl_Counter "3"
expect-global demo_presses 3
dump
)");
    const RunResult r = run("--script '" + script.string() + "'");
    EXPECT_EQ(r.status, 0) << r.raw << error_output();
    ASSERT_EQ(r.lines.size(), 10u) << r.raw;
    EXPECT_EQ(r.lines[0]["line"], 2);
    EXPECT_EQ(r.lines[8]["tree"]["scene"], "demo");
    EXPECT_EQ(r.lines.back()["done"], true);
    EXPECT_EQ(r.lines.back()["ok"], true);
}

TEST_F(AppFixture, FailuresExitNonZeroAndNameTheLine) {
    struct Case {
        const char* name;
        std::string script;
        int failed_line;
        std::string error_part;
    };
    const Case cases[] = {
        {"wrong text", "load demo\npress Canvas/btn_Add\nexpect-text Canvas/lbl_Counter \"5\"\nframes 1\n", 3,
         "differs"},
        {"wrong global", "load demo\n\n\nexpect-global demo_presses 1\n", 4, "demo_presses"},
        {"no window for pictures", "screenshot shot.png\n", 1, "headless"},
        {"unknown scene", "load screen_Nada\n", 1, "screen_Nada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path script = write_script(c.script);
        const RunResult r = run("--script '" + script.string() + "'");
        EXPECT_EQ(r.status, 1) << r.raw;
        ASSERT_FALSE(r.lines.empty()) << error_output();
        EXPECT_EQ(r.lines.back()["ok"], false);
        EXPECT_EQ(r.lines.back()["failed_line"], c.failed_line);
        // The failing command's line comes just before the summary. The script stops there, so in
        // the first case the frames command after the wrong text prints nothing. Blank lines
        // count, which puts the second case's failure at 4.
        const nlohmann::json& failure = r.lines[r.lines.size() - 2];
        EXPECT_EQ(failure["line"], c.failed_line);
        EXPECT_NE(failure["error"].get<std::string>().find(c.error_part), std::string::npos)
            << failure.dump();
    }
}

// Exit status 2 stands for a command line that cannot be used, 1 for a script that cannot be read.
// Each message is checked before the next run() overwrites stderr.txt.
TEST_F(AppFixture, BadCommandLinesAndMissingScriptsAreNamed) {
    const RunResult bad_option = run("--frames many");
    EXPECT_EQ(bad_option.status, 2);
    EXPECT_NE(error_output().find("--frames"), std::string::npos) << error_output();

    const RunResult missing = run("--script '" + (dir / "nowhere.txt").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(error_output().find("nowhere.txt"), std::string::npos) << error_output();

    const RunResult frames_only = run("--frames 5");
    EXPECT_EQ(frames_only.status, 0) << error_output();
    EXPECT_TRUE(frames_only.lines.empty());
}

TEST_F(AppFixture, AHeadlessRunWithNothingToDoSaysWhatItNeeds) {
    // run() adds --headless and the data directory by itself, so empty arguments leave a headless
    // run without a task.
    const RunResult r = run("");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(error_output().find("--script FILE"), std::string::npos) << error_output();
}

TEST_F(AppFixture, ListEventsOpensNoWindowOrSoundDevice) {
    // With a window and a sound device to be had (the offscreen driver, audio captured to a file),
    // printing the event list opens neither: on a desktop it would flash a window. An opened device
    // would leave its capture file behind.
    const fs::path binary = fs::path(CIRCUITO_BIN_DIR) / "circuito";
    const fs::path capture = dir / "capture.raw";
    // run() cannot serve here: it passes --headless and the dummy audio driver, and then the
    // absence of a window and a capture file would prove nothing.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                                capture.string() + "' '" + binary.string() + "' --list-events --data-dir '" +
                                (dir / "data").string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    EXPECT_FALSE(fs::exists(capture));
}

TEST_F(AppFixture, ListEventsNamesEveryEventOfTheCareer) {
    const RunResult r = run("--list-events");
    EXPECT_EQ(r.status, 0) << error_output();
    std::istringstream in(r.raw);
    std::string line;
    int events = 0;
    bool lent = false;
    while (std::getline(in, line)) {
        events += line.rfind("E", 0) == 0 ? 1 : 0;
        lent = lent || (line.rfind("E-B1_001a1", 0) == 0 && line.find("lends") != std::string::npos);
    }
    EXPECT_EQ(events, 63) << r.raw;
    EXPECT_TRUE(lent) << r.raw;
    // The README's examples name events that exist.
    std::ifstream readme(fs::path(CIRCUITO_SOURCE_DIR) / "README.md");
    const std::string text{std::istreambuf_iterator<char>(readme), std::istreambuf_iterator<char>()};
    // The code starts 7 characters on, the length of "--race ", and ends at a space, line end or
    // backquote: "--race E-B1_001a1 --autoplay" gives E-B1_001a1. Text without an event prefix is
    // skipped. The space added in the search keeps a shortened code such as E-B1_001 from matching
    // a longer one.
    for (std::size_t at = text.find("--race "); at != std::string::npos; at = text.find("--race ", at + 1)) {
        const std::string code = text.substr(at + 7, text.find_first_of(" \n`", at + 7) - at - 7);
        if (code.rfind("E-", 0) == 0 || code.rfind("ES-", 0) == 0) {
            EXPECT_NE(r.raw.find(code + " "), std::string::npos) << "README names " << code;
        }
    }
}

TEST_F(AppFixture, AScriptDrivesARace) {
    // The throttle waits for the start signal; the 30 seconds are a limit on that wait, not a
    // pause. Two seconds of driving leave the race unfinished, as checked below.
    const fs::path script = write_script(
        "wait-until field g_txt_ConteoArranque \"GO!\" timeout 30\n"
        "drive throttle 1\n"
        "seconds 2\n");
    const RunResult r = run("--race E-B1_001a1 --script '" + script.string() + "'");
    EXPECT_EQ(r.status, 0) << r.raw << error_output();
    ASSERT_GE(r.lines.size(), 2u) << r.raw;
    EXPECT_EQ(r.lines[r.lines.size() - 2]["ok"], true) << r.raw;
    // The race's own line comes last: it had not ended.
    EXPECT_EQ(r.lines.back()["event"], "E-B1_001a1") << r.raw;
    EXPECT_EQ(r.lines.back()["ended"], false) << r.raw;
}

TEST_F(AppFixture, ARaceRunWhoseProfileCannotBeSavedSaysSoAndExitsNonZero) {
    // A full disk: a small memory file system that a file fills, so the new profile that start-up
    // makes cannot be saved (a lent car's race itself saves nothing).
    const fs::path disk = dir / "small-disk";
    fs::create_directories(disk);
    // Mounting needs rights that an ordinary account lacks, so a failure here skips the test.
    if (std::system(("mount -t tmpfs -o size=256k tmpfs '" + disk.string() + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "no memory file system can be mounted here";
    }
    const fs::path binary = fs::path(CIRCUITO_BIN_DIR) / "circuito";
    // The profile goes to the small disk but stderr to dir, outside it, so the message can still
    // be written when the disk is full.
    const auto race = [&] {
        const std::string command = "SDL_AUDIODRIVER=dummy '" + binary.string() + "' --headless --data-dir '" +
                                    disk.string() + "' --race E-B1_001a1 --autoplay >/dev/null 2>" +
                                    (dir / "stderr.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Without a count dd writes until the space runs out and then ends with an error, which is
    // expected here and ignored.
    std::system(("dd if=/dev/zero of='" + (disk / "filler").string() + "' bs=4k 2>/dev/null").c_str());
    const int when_full = race();
    const std::string said = error_output();
    // The same command with room again is the control: its exit status 0 shows that the 4 comes
    // from the full disk. The first message was copied beforehand because this run overwrites
    // stderr.txt.
    std::system(("rm -f '" + (disk / "filler").string() + "'").c_str());
    const int with_room = race();
    // Has to happen before TearDown(), which cannot remove a directory that is still a mount
    // point.
    std::system(("umount '" + disk.string() + "'").c_str());
    EXPECT_EQ(with_room, 0) << error_output();
    EXPECT_EQ(when_full, 4) << said;
    EXPECT_NE(said.find("could not be saved"), std::string::npos) << said;
}

TEST_F(AppFixture, TheReadmeExampleScriptRunsAsPrinted) {
    std::ifstream readme(fs::path(CIRCUITO_SOURCE_DIR) / "README.md");
    ASSERT_TRUE(readme) << "README.md not found";
    std::string line, block;
    bool inside = false, found = false;
    // Takes the first circuito-script block and drops its fence lines, so the text is what a
    // reader would copy.
    while (std::getline(readme, line)) {
        if (!inside && line == "```circuito-script") {
            inside = found = true;
        } else if (inside && line == "```") {
            break;
        } else if (inside) {
            block += line + "\n";
        }
    }
    ASSERT_TRUE(found) << "README.md has no ```circuito-script block";
    const RunResult r = run("--script '" + write_script(block).string() + "'");
    EXPECT_EQ(r.status, 0) << r.raw << error_output();
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back()["ok"], true) << r.raw;
}

TEST_F(AppFixture, TheHeadlessDemoRaceEndsWithItsResult) {
    const RunResult r = run("--demo");
    EXPECT_EQ(r.status, 0) << error_output();
    // Whether the race was won is left open, so the type is checked and not the value. More than
    // 10 simulated seconds rules out a race that ended at once.
    ASSERT_EQ(r.lines.size(), 1u) << r.raw;
    const nlohmann::json& result = r.lines.front();
    EXPECT_EQ(result["event"], "E-B1_001a1");
    EXPECT_EQ(result["laps"], 2);
    EXPECT_TRUE(result["won"].is_boolean());
    EXPECT_GT(result["simulated_seconds"].get<double>(), 10.0);
    EXPECT_NE(error_output().find("demo race"), std::string::npos) << error_output();
}

}  // namespace
