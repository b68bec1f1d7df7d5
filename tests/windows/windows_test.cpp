// SPDX-License-Identifier: MIT
// End-to-end tests of the Windows programs, cross-built into build-windows/
// and run under Wine from the Linux build: the demo on a virtual X server
// of its own, compared with the Linux capture; the capture tool's PNGs
// against Linux's, byte for byte, from a folder whose name has a space and
// letters outside ASCII and outside the ANSI code page; every letter of a
// name, an argument and the environment reaching the system whole without
// the manifest's UTF-8 code page too, and shown whole on a console; the
// video export with a stand-in encoder; the installer's silent installs
// for all users and for one, and their uninstalls. Wine runs through
// cmake/wine-run: quiet, in the tests' own prefix, CR taken out of its text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/utf8_path.h"
#include "scene_fixture.h"
#include "screen_frame.h"
#include "temp_dir.h"
#include "wine_shell.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;

// Generous bounds for a hung process, not speed targets: Wine starts slowly.
constexpr double windowWait = 60;
constexpr double exitWait = 30;

const fs::path windowsBin = fs::path(WINDOWS_BUILD) / "bin";

// Where the screen test starts the demo (the beam and the birds on
// screen), and the frames the capture test compares: the flock's own
// generator gives Windows Linux's birds.
constexpr int screenFrame = 3600;
constexpr const char *captureFrames = "0,1200,3600,4000,5400";

struct WineRun {
    int status = -1;
    std::string out, err;
};

// Runs program (a Windows .exe) under Wine in cwd with arguments, each
// quoted for the shell here; environment's NAME=value entries go first.
WineRun runWine(const fs::path &cwd, const fs::path &program,
                const std::vector<std::string> &arguments,
                const std::vector<std::string> &environment = {}) {
    const fs::path out = fs::temp_directory_path() / ("orvanelle-wine-" + std::to_string(getpid()));
    std::string command = "cd " + quoted(cwd.string()) + " && env";
    for (const std::string &entry : environment)
        command += " " + quoted(entry);
    command += " " + quoted(WINE_RUN) + " " + quoted(program.string());
    for (const std::string &argument : arguments)
        command += " " + quoted(argument);
    command += " >" + quoted(out.string() + ".out") + " 2>" + quoted(out.string() + ".err");
    const int status = std::system(command.c_str());
    WineRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(out.string() + ".out");
    run.err = readFile(out.string() + ".err");
    fs::remove(out.string() + ".out");
    fs::remove(out.string() + ".err");
    return run;
}

// Runs the Linux capture tool in the checkout: frames into out.
bool linuxCapture(const std::string &frames, const fs::path &out) {
    const std::string command = "cd " + quoted(ORVANELLE_SOURCE_DIR) + " && " +
                                quoted(LINUX_CAPTURE) + " --frames " + frames + " --out " +
                                quoted(out.string()) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Wine's windows take no input focus on an X server without a window
// manager (the focus stays with the pointer's root): once the demo's window
// shows, it is given the focus as a window manager would give it, within
// seconds. Returns whether that was done.
bool focusWindowNamed(const std::string &display, const char *title, double seconds) {
    const std::string command =
        "DISPLAY=" + display + " " + quoted(XDOTOOL_PROGRAM) + " search --onlyvisible --name " +
        quoted(std::string("^") + title + "$") + " windowfocus --sync 2>/dev/null";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::system(command.c_str()) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// The manifest's code page element, as the programs carry it.
constexpr std::string_view codePageElement =
    "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8"
    "</activeCodePage>";

// A copy of program whose manifest says nothing of the code page: the
// element becomes a comment of its length, in place, so that the resource
// keeps its size and the manifest still parses. Fails the test when the
// program does not carry the element once.
void copyWithoutCodePage(const fs::path &program, const fs::path &copy) {
    std::string bytes = readFile(program);
    const std::size_t at = bytes.find(codePageElement);
    ASSERT_NE(at, std::string::npos) << program;
    ASSERT_EQ(bytes.find(codePageElement, at + 1), std::string::npos) << program;
    const std::string comment = "<!--" + std::string(codePageElement.size() - 7, ' ') + "-->";
    bytes.replace(at, comment.size(), comment);
    std::ofstream(copy, std::ios::binary) << bytes;
    fs::permissions(copy, fs::perms::owner_all, fs::perm_options::add);
}

class WindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        workDir = fs::temp_directory_path() /
                  ("orvanelle-windows-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(workDir);
        fs::create_directories(workDir);
        setenv("WINEPREFIX", winePrefix().c_str(), 1);
    }

    void TearDown() override {
        if (run.pid > 0) waitForExit(run, 0);
        if (!run.outputPath.empty()) fs::remove(run.outputPath);
        stopVirtualScreen(screen);
        fs::remove_all(workDir);
        // The tests hold a lock of CTest's so that none runs beside another.
        waitForWine();
    }

    // The programs and their files as the zip unpacks them, in a folder
    // named as a Windows user's downloads may be: a space, a letter of the
    // ANSI code page outside ASCII (ë) and one outside it too (Ω). With
    // codePage false, the programs' manifests have their UTF-8 code page
    // taken out, as on a Windows older than 10 1903, which ignores it.
    // Returns the folder.
    fs::path unpackedFolder(bool codePage = true) {
        fs::path folder = workDir / "Zoë Ω" / "orvanelle 1.0";
        fs::create_directories(folder);
        for (const char *program : {"orvanelle.exe", "orvanelle-capture.exe"}) {
            if (codePage)
                fs::copy_file(windowsBin / program, folder / program);
            else
                copyWithoutCodePage(windowsBin / program, folder / program);
        }
        fs::copy(fs::path(ORVANELLE_SOURCE_DIR) / "data", folder / "data",
                 fs::copy_options::recursive);
        fs::copy(fs::path(ORVANELLE_SOURCE_DIR) / "music", folder / "music",
                 fs::copy_options::recursive);
        return folder;
    }

    // Starts the server and the demo from folder, in workDir (where no
    // files are, so it finds them beside itself), with SDL's software
    // renderer, and waits for its window; returns it.
    unsigned long startDemo(const fs::path &folder, const std::vector<std::string> &arguments,
                            const std::vector<std::string> &environment = {}) {
        screen = startVirtualScreen(screenWide, screenTall);
        if (screen.pid <= 0) return 0;
        std::vector<std::string> all{(folder / "orvanelle.exe").string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<std::string> variables{"SDL_RENDER_DRIVER=software"};
        variables.insert(variables.end(), environment.begin(), environment.end());
        run = ::startDemo(WINE_RUN, workDir.string(), screen.display, false, all, "/dev/null",
                          variables);
        if (!focusWindowNamed(screen.display, "Orvanelle", windowWait)) return 0;
        return waitForWindow(screen.display, "Orvanelle", windowWait);
    }

    fs::path workDir;
    VirtualScreen screen;
    DemoRun run;
};

// The demo's screen is exactly one frame of the Linux capture: the frame
// loop, the picture's fit and its scaling all as on Linux. The frames after
// the start that the screen could show are searched for the one it shows.
TEST_F(WindowsTest, DemoShowsExactlyAFrameOfTheLinuxCaptureAndEndsOnEscape) {
    const fs::path folder = unpackedFolder();
    constexpr int start = screenFrame;
    constexpr int searched = 600;
    ASSERT_NE(startDemo(folder, {"--frame", std::to_string(start), "--mute"}), 0u)
        << demoOutput(run);
    const Screenshot shot = waitForPicture(screen.display, windowWait);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0) << demoOutput(run);
    ASSERT_EQ(shot.width, screenWide);
    ASSERT_EQ(shot.height, screenTall);
    const fs::path linux = workDir / "linux";
    ASSERT_TRUE(
        linuxCapture(std::to_string(start) + "-" + std::to_string(start + searched - 1), linux));
    const std::vector<std::uint32_t> seen = frameRowsOnScreen(shot);
    int shown = -1;
    for (int n = start; n < start + searched && shown < 0; ++n)
        if (capturedFrame(linux, n) == seen) shown = n;
    EXPECT_GE(shown, start) << "the screen shows none of the Linux frames from " << start;
    // Every block of the screen is one colour: the picture is the frame
    // enlarged, nothing smoothed or shifted.
    for (int y = 0; y < screenTall && shown >= 0; ++y)
        for (int x = 0; x < screenWide; ++x)
            ASSERT_EQ(shot.pixels[std::size_t(y) * screenWide + x],
                      seen[std::size_t(y / blockHeight) * frameWidth + x / blockWidth])
                << "pixel " << x << "," << y;
}

TEST_F(WindowsTest, CloseRequestEndsTheDemoWithZero) {
    const unsigned long window = startDemo(unpackedFolder(), {"--window", "--mute"});
    ASSERT_NE(window, 0u) << demoOutput(run);
    waitForPicture(screen.display, windowWait);
    ASSERT_TRUE(requestClose(screen.display, window));
    EXPECT_EQ(waitForExit(run, exitWait), 0) << demoOutput(run);
}

// Without a display the run ends with 1, with a bad option with 2 before
// anything opens, and --version prints the project's version: the exit
// statuses and the words of a GUI program still reach whoever started it.
TEST_F(WindowsTest, ExitStatusesAndWordsAreLinuxs) {
    const fs::path folder = unpackedFolder();
    const fs::path demo = folder / "orvanelle.exe";
    const WineRun noDisplay = runWine(workDir, demo, {"--mute"}, {"DISPLAY="});
    EXPECT_EQ(noDisplay.status, 1) << noDisplay.err;
    const WineRun bad = runWine(workDir, demo, {"--no-such-option"}, {"DISPLAY="});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.rfind("orvanelle: error: ", 0), 0u) << bad.err;
    EXPECT_NE(bad.err.find("--no-such-option"), std::string::npos) << bad.err;
    const WineRun version = runWine(workDir, demo, {"--version"}, {"DISPLAY="});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "orvanelle " ORVANELLE_VERSION "\n");
}

// The Windows capture tool, run from the unpacked folder with nothing in
// the working folder, writes the very PNG files the Linux one writes: the
// same frames (beam, water, captions, logo, birds) and the same encoding.
TEST_F(WindowsTest, CapturedPngsAreByteForByteLinuxs) {
    const fs::path folder = unpackedFolder();
    const std::string frames = captureFrames;
    const WineRun windows = runWine(workDir, folder / "orvanelle-capture.exe",
                                    {"--frames", frames, "--out", "windows"});
    ASSERT_EQ(windows.status, 0) << windows.err;
    ASSERT_TRUE(linuxCapture(frames, workDir / "linux"));
    const std::vector<fs::path> names = filesIn(workDir / "linux");
    for (const fs::path &name : names) {
        SCOPED_TRACE(name.string());
        const std::string linux = readFile(workDir / "linux" / name);
        ASSERT_FALSE(linux.empty());
        EXPECT_TRUE(readFile(workDir / "windows" / name) == linux);
    }
    EXPECT_GT(names.size(), 1u);
    EXPECT_EQ(filesIn(workDir / "windows"), names);
}

// Without the manifest's UTF-8 code page, as on a Windows older than 10
// 1903, the system's narrow calls would take the ANSI code page, which
// has no Ω: the programs still get every letter of their folder, their
// arguments and their environment through its wide calls. The capture
// tool finds its pictures beside itself and writes into the folder its
// command line names; the demo names an unknown option as it was given
// and writes the renderer's report where the environment says.
TEST_F(WindowsTest, WithoutTheUtf8CodePageEveryLetterStillReachesTheSystem) {
    const fs::path folder = unpackedFolder(false);
    const WineRun capture = runWine(workDir, folder / "orvanelle-capture.exe",
                                    {"--frames", "1600", "--out", "kuvat Ω é"});
    ASSERT_EQ(capture.status, 0) << capture.err;
    ASSERT_TRUE(linuxCapture("1600", workDir / "linux"));
    const std::string png = readFile(workDir / "kuvat Ω é" / framePngName(1600));
    EXPECT_FALSE(png.empty());
    EXPECT_TRUE(png == readFile(workDir / "linux" / framePngName(1600)));

    const WineRun bad = runWine(workDir, folder / "orvanelle.exe", {"--Ωmega-é"}, {"DISPLAY="});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--Ωmega-é"), std::string::npos) << bad.err;

    // A Unix path: the working folder is on Wine's drive Z:, whose root is /.
    const fs::path report = workDir / "raportti Ω" / "renderer.txt";
    fs::create_directories(report.parent_path());
    waitForWine();
    ASSERT_NE(
        startDemo(folder, {"--window", "--mute"}, {"ORVANELLE_REPORT_RENDERER=" + report.string()}),
        0u)
        << demoOutput(run);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0) << demoOutput(run);
    // A text file, written as Windows writes them.
    EXPECT_EQ(readFile(report), "renderer software\r\nwindow 640x480\r\n");
}

// On a console the programs' words show as the letters they are. A console
// shows narrow bytes in a code page of its own (437 under Wine, whatever the
// program's manifest says), where UTF-8's two bytes of Ω would come out as
// two other letters (Î©). Wine gives a program started from a terminal a
// console of its own, the demo (a GUI program, which attaches to it) too:
// script gives them a terminal. Each message names what it was given.
TEST_F(WindowsTest, AConsoleShowsEveryLetterOfAMessage) {
    if (!*SCRIPT_PROGRAM) GTEST_SKIP() << "left out: no script program to give a terminal";
    const fs::path folder = unpackedFolder();
    std::ofstream(workDir / "Ω.txt") << "not a folder";
    struct Case {
        const char *program;
        const char *arguments;
        const char *named;
    };
    const Case cases[] = {
        {"orvanelle-capture.exe", "--frames 0 --out Ω.txt", "Ω.txt"},
        {"orvanelle.exe", "--Ωmega-é", "--Ωmega-é"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        const std::string inner = "cd " + quoted(workDir.string()) + " && " + quoted(WINE_RUN) +
                                  " " + quoted((folder / c.program).string()) + " " + c.arguments;
        const std::string command = "LC_ALL=C.UTF-8 DISPLAY= " + quoted(SCRIPT_PROGRAM) + " -qec " +
                                    quoted(inner) + " /dev/null 2>&1";
        std::string shown;
        int status = -1;
        if (std::FILE *pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                shown.append(buffer, got);
            status = pclose(pipe);
        }
        // Wine's console draws with the terminal's escape sequences, and may
        // move the cursor where a space would be: only the name is looked for.
        shown = std::regex_replace(shown, std::regex("\x1b\\[[?0-9;]*[A-Za-z]|\r"), "");
        // The status, for a run that shows nothing at all (once seen in CI).
        EXPECT_NE(shown.find("error"), std::string::npos) << "status " << status << ": " << shown;
        EXPECT_NE(shown.find(c.named), std::string::npos) << "status " << status << ": " << shown;
    }
}

// The lines of a text: a program's standard output, or the stand-in
// encoder's record (its arguments, then "bytes N").
std::vector<std::string> outputLines(const std::string &out) {
    std::istringstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The video export starts ffmpeg.exe from beside the tool, with the
// arguments Linux's ffmpeg gets (paths with a space and a non-ASCII letter
// among them, each one argument), and feeds it every frame through the
// pipe; a failing encoder's words and status are reported and leave no
// file; a missing one is reported as on Linux.
TEST_F(WindowsTest, VideoGoesToFfmpegExeBesideTheToolThroughAPipe) {
    const fs::path folder = unpackedFolder();
    const fs::path tool = folder / "orvanelle-capture.exe";
    const WineRun missing = runWine(workDir, tool, {"--video", "clip.mp4", "--frames", "0-9"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot run ffmpeg: No such file or directory"), std::string::npos)
        << missing.err;
    EXPECT_FALSE(fs::exists(workDir / "clip.mp4"));

    fs::copy_file(STAND_IN_ENCODER, folder / "ffmpeg.exe");
    const fs::path out = workDir / "out é";
    fs::create_directories(out);
    const WineRun made =
        runWine(workDir, tool, {"--video", "out é/clip.mp4", "--frames", "0-9", "--scale", "1"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(readFile(out / "clip.mp4"), "mp4");
    const std::vector<std::string> lines = outputLines(readFile(folder / "ffmpeg.record"));
    ASSERT_GE(lines.size(), 3u);
    auto after = [&](const std::string &option) {
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == option) return lines[i + 1];
        return std::string();
    };
    EXPECT_EQ(after("-f"), "rawvideo");
    EXPECT_EQ(after("-i"), "pipe:0");
    const std::string size = after("-video_size");
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &width, &height), 2) << size;
    EXPECT_EQ(lines.back(), "bytes " + std::to_string(10ull * width * height * 4));
    // The output's path arrived whole, in UTF-8 again after UTF-16.
    EXPECT_NE(lines[lines.size() - 2].find("out é"), std::string::npos) << lines[lines.size() - 2];

    fs::remove(out / "clip.mp4");
    const WineRun failed =
        runWine(workDir, tool, {"--video", "out é/clip.mp4", "--frames", "0-9", "--scale", "1"},
                {"STAND_IN_FAIL=the stand-in refuses"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("ffmpeg failed (exit status 3)"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("the stand-in refuses"), std::string::npos) << failed.err;
    std::string left;
    for (const fs::directory_entry &entry : fs::directory_iterator(out))
        left += " " + entry.path().filename().string();
    EXPECT_TRUE(left.empty()) << "left behind:" << left;
}

// A registry key and its values as reg export writes them (UTF-16, which
// reg query's output is not: it has the console's code page), in UTF-8;
// empty when there is no such key.
std::string registryKey(const fs::path &workDir, const std::string &key) {
    const fs::path file = workDir / "key.reg";
    fs::remove(file);
    if (runWine(workDir, "reg", {"export", key, file.string(), "/y"}).status != 0) return {};
    const std::string bytes = readFile(file);
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
    return utf8Name(fs::path(text));
}

// path as a .reg file writes it in a value: each backslash doubled.
std::string regValue(const std::string &path) {
    std::string out;
    for (const char c : path)
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

struct InstallCase {
    const char *name;
    bool allUsers;
    const char *mode;   // the installer's option
    const char *folder; // /D='s, or null for the default
};

// Each install, silent: for all users into Program Files, or for the user
// alone into the user's own programs folder (as on Windows, where that
// needs no administrator), or where /D= says, a folder named with a letter
// outside the ANSI code page. The files are there, the
// installed programs' list of the same users names the uninstaller and
// the folder, and the other users' list does not; the Start menu of the
// same users has a folder named Orvanelle with two entries, the demo full
// screen and in a window, each starting in the install's folder. The
// uninstaller, run silently, takes all of that away and leaves no registry
// key behind, empty or not (the installers before these left the vendor's
// key).
TEST_F(WindowsTest, InstallerInstallsForAllUsersOrOneUserAndUninstallsWithoutATrace) {
    const WineRun known = runWine(
        workDir, "cmd",
        {"/c", "echo %ProgramW6432%&echo %ProgramData%&echo %LOCALAPPDATA%&echo %APPDATA%"});
    const std::vector<std::string> folders = outputLines(known.out);
    ASSERT_EQ(folders.size(), 4u) << known.out << known.err;
    const std::string &programFiles = folders[0], &programData = folders[1];
    const std::string &localAppData = folders[2], &appData = folders[3];
    // Where a path of the prefix's drive C: is on Linux.
    const fs::path drive = winePrefix() / "drive_c";
    auto onLinux = [&](std::string path) {
        EXPECT_EQ(path.rfind("C:\\", 0), 0u) << path;
        std::replace(path.begin(), path.end(), '\\', '/');
        return drive / utf8Path(path.substr(3));
    };
    const std::string listing =
        "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanelle";
    // Without a space: Wine quotes an argument that has one, and NSIS takes
    // /D= only unquoted.
    const std::string ownFolder = "C:\\orvanelle-install-test-" + std::to_string(getpid()) + "-Ω";

    const InstallCase cases[] = {
        {"for all users", true, "/AllUsers", nullptr},
        {"for this user alone", false, "/CurrentUser", nullptr},
        {"for this user alone, where /D= says", false, "/CurrentUser", ownFolder.c_str()},
    };
    for (const InstallCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = c.folder     ? std::string(c.folder)
                                   : c.allUsers ? programFiles + "\\Orvanelle"
                                                : localAppData + "\\Programs\\Orvanelle";
        const std::string menu = (c.allUsers ? programData : appData) +
                                 "\\Microsoft\\Windows\\Start Menu\\Programs\\Orvanelle";
        const std::string root = c.allUsers ? "HKLM" : "HKCU";
        const std::string otherRoot = c.allUsers ? "HKCU" : "HKLM";
        // What a run cut short may have left.
        fs::remove_all(onLinux(folder));
        fs::remove_all(onLinux(menu));
        for (const std::string &anyRoot : {root, otherRoot})
            runWine(workDir, "reg", {"delete", anyRoot + listing, "/f"});
        std::vector<std::string> options{"/S", c.mode};
        if (c.folder) options.push_back(std::string("/D=") + c.folder);
        const WineRun install = runWine(workDir, WINDOWS_SETUP, options);
        ASSERT_EQ(install.status, 0) << install.err;

        for (const char *file :
             {"orvanelle.exe", "orvanelle-capture.exe", "data/gfx.dat", "music/music.xm",
              "README.txt", "LICENSE.txt", "licences/SDL2.txt", "licences/libopenmpt.txt",
              "licences/libpng.txt", "licences/zlib.txt", "licences/gcc-runtime.txt",
              "licences/mingw-w64.txt", "Uninstall.exe"})
            EXPECT_TRUE(fs::is_regular_file(onLinux(folder) / file)) << file;
        const std::string listed = registryKey(workDir, root + listing);
        EXPECT_NE(listed.find("\"InstallLocation\"=\"" + regValue(folder) + "\""),
                  std::string::npos)
            << listed;
        EXPECT_NE(listed.find("\"UninstallString\"=\"\\\"" + regValue(folder) +
                              "\\\\Uninstall.exe\\\"\""),
                  std::string::npos)
            << listed;
        EXPECT_EQ(registryKey(workDir, otherRoot + listing), "")
            << "listed for the other users too";

        std::vector<std::string> entries;
        std::error_code noMenu;
        for (const fs::directory_entry &entry : fs::directory_iterator(onLinux(menu), noMenu))
            entries.push_back(utf8Name(entry.path().filename()));
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries,
                  (std::vector<std::string>{"Orvanelle (in a window).lnk", "Orvanelle.lnk"}));
        for (const auto &[entry, arguments] :
             {std::pair<std::string, std::string>{"Orvanelle.lnk", ""},
              {"Orvanelle (in a window).lnk", "--window"}}) {
            SCOPED_TRACE(entry);
            const WineRun shortcut =
                runWine(workDir, SHORTCUT_READER, {(onLinux(menu) / entry).string()});
            EXPECT_EQ(shortcut.status, 0) << shortcut.err;
            EXPECT_EQ(outputLines(shortcut.out),
                      (std::vector<std::string>{folder + "\\orvanelle.exe", arguments, folder}));
        }

        // The uninstaller copies itself away and runs from there: wait for it.
        const WineRun uninstall = runWine(workDir, onLinux(folder) / "Uninstall.exe", {"/S"});
        EXPECT_EQ(uninstall.status, 0) << uninstall.err;
        for (int i = 0; i < 300 && fs::exists(onLinux(folder)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(fs::exists(onLinux(folder))) << "the install's folder is left";
        EXPECT_FALSE(fs::exists(onLinux(menu))) << "the Start menu's folder is left";
        EXPECT_NE(runWine(workDir, "reg", {"query", root + listing}).status, 0) << "still listed";
        for (const std::string &anyRoot : {root, otherRoot})
            EXPECT_NE(
                runWine(workDir, "reg", {"query", anyRoot + "\\Software\\The Orvanelle authors"})
                    .status,
                0)
                << "a key left in " << anyRoot;
        fs::remove_all(onLinux(folder));
    }
}

} // namespace
