// SPDX-License-Identifier: MIT
// The capture tool's video export as a user runs it, checked with Debian's
// ffprobe and ffmpeg: what streams the file holds, how long they are, that
// a frame of it is the frame the demo shows and that its sound starts with
// the song; and that every failure leaves no file behind.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "capture_run.h"
#include "core/frame.h"
#include "emulator.h"
#include "picture_size.h"
#include "sanitizers.h"
#include "scene_fixture.h"
#include "song_track.h"
#include "temp_dir.h"
#include "test_module.h"
#include "track_file.h"

namespace {
namespace fs = std::filesystem;

using Fields = std::map<std::string, std::string>;

// ffprobe's key=value fields of one stream ("v:0", "a:0") of file.
Fields probe(const fs::path &file, const char *stream) {
    const fs::path out = file.parent_path() / ".probe";
    runCommand(std::string("'" FFPROBE_PROGRAM "' -v error -select_streams ") + stream +
               " -show_entries stream=codec_type,codec_name,width,height,pix_fmt,r_frame_rate,"
               "nb_frames,duration,sample_rate,channels -of default=noprint_wrappers=1 '" +
               file.string() + "' >'" + out.string() + "'");
    Fields fields;
    std::istringstream lines(readFile(out));
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    fs::remove(out);
    return fields;
}

// Frame `index` of the video, decoded to 8-bit RGB.
std::string decodedFrame(const fs::path &file, int index) {
    const fs::path out = file.parent_path() / ".frame.rgb";
    runCommand("'" FFMPEG_PROGRAM "' -v error -nostdin -i '" + file.string() +
               "' -vf 'select=eq(n\\," + std::to_string(index) +
               ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -y '" + out.string() + "'");
    std::string bytes = readFile(out);
    fs::remove(out);
    return bytes;
}

// The video's sound, decoded to 32-bit float stereo at 44,100 Hz.
std::vector<float> decodedSound(const fs::path &file) {
    const fs::path out = file.parent_path() / ".sound.raw";
    runCommand("'" FFMPEG_PROGRAM "' -v error -nostdin -i '" + file.string() +
               "' -f f32le -ac 2 -ar " + std::to_string(mixRate) + " -y '" + out.string() + "'");
    std::vector<float> floats = readFloats(out);
    fs::remove(out);
    return floats;
}

// How far a decoded scaled frame is from the frame's words: the mean
// absolute channel difference, sampling each frame pixel at the centre of
// its block.
double meanError(const std::string &rgb, int scale, const std::vector<std::uint32_t> &words) {
    const int width = videoWidth(scale);
    std::vector<int> firstLine(screenHeight, -1), lines(screenHeight, 0);
    for (int y = 0; y < videoHeight(scale); ++y) {
        const int row = sourceRow(y, scale);
        if (firstLine[row] < 0) firstLine[row] = y;
        ++lines[row];
    }
    double sum = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const std::size_t at =
                (std::size_t(firstLine[y] + lines[y] / 2) * width + x * scale + scale / 2) * 3;
            const std::uint32_t w = words[y * screenWidth + x];
            sum += std::abs(int(std::uint8_t(rgb[at])) - redOf(w)) +
                   std::abs(int(std::uint8_t(rgb[at + 1])) - greenOf(w)) +
                   std::abs(int(std::uint8_t(rgb[at + 2])) - blueOf(w));
        }
    return sum / (3.0 * screenPixels);
}

// A stand-in for ffmpeg: a shell script with this body.
void writeScript(const fs::path &path, const std::string &body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

// True while pid names a process that has not ended (a zombie has).
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Whether the whole video decodes without a word from ffmpeg.
bool decodesCleanly(const fs::path &file) {
    const fs::path said = file.parent_path().parent_path() / ".decoded";
    const int status = runCommand("'" FFMPEG_PROGRAM "' -v error -nostdin -i '" + file.string() +
                                  "' -f null - 2>'" + said.string() + "'");
    const bool clean = status == 0 && readFile(said).empty();
    fs::remove(said);
    return clean;
}

struct VideoCli : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        writeFixtureAssets(dir.path);
        writeBytes(dir.path / "music/music.xm", makeTestModule());
        fs::create_directory(dir.path / "out");
    }
};

TEST_F(VideoCli, HoldsH264AndAacOfTheRangesLength) {
    const ToolRun run = capture(dir.path, "--video out/clip.mp4 --frames 0-59 --scale 1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "quiet when standard error is not a terminal";
    EXPECT_EQ(filesIn(dir.path / "out"), std::vector<fs::path>{"clip.mp4"});

    Fields video = probe(dir.path / "out/clip.mp4", "v:0");
    EXPECT_EQ(video["codec_type"], "video");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["pix_fmt"], "yuv420p");
    EXPECT_EQ(video["width"], "320");
    EXPECT_EQ(video["height"], "240");
    EXPECT_EQ(video["r_frame_rate"], "60/1");
    EXPECT_EQ(video["nb_frames"], "60");
    EXPECT_NEAR(std::stod(video["duration"]), 1.0, 1e-6);

    Fields audio = probe(dir.path / "out/clip.mp4", "a:0");
    EXPECT_EQ(audio["codec_type"], "audio");
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["sample_rate"], std::to_string(mixRate));
    EXPECT_EQ(audio["channels"], "2");
    // AAC works in blocks of 1,024 samples; the file trims them to the track.
    EXPECT_NEAR(std::stod(audio["duration"]), 1.0, 1024.0 / mixRate);
}

TEST_F(VideoCli, ShowsProgressOnATerminal) {
    if (!*SCRIPT_PROGRAM) GTEST_SKIP() << "left out: no script program to give a terminal";
    // script(1) gives the tool a terminal and copies what it shows to a file;
    // it reads its own input from /dev/null, as a test may have none.
    const fs::path shown = dir.path / "shown.txt";
    const int status =
        runCommand("cd '" + dir.path.string() + "' && '" SCRIPT_PROGRAM "' -qec \"" +
                   programWords(CAPTURE_BINARY) +
                   " --video out/clip.mp4 --frames 0-29 --scale 1\" /dev/null </dev/null >'" +
                   shown.string() + "' 2>&1");
    ASSERT_EQ(status, 0) << readFile(shown);
    const std::string text = readFile(shown);
    EXPECT_NE(text.find("frame 30/30"), std::string::npos) << text;
    EXPECT_NE(text.find(" fps "), std::string::npos) << text;
    EXPECT_NE(text.find("0:00 left"), std::string::npos) << text;
    // The steps before the frames took well under a second: they say nothing.
    EXPECT_EQ(text.find("sound of frame"), std::string::npos) << text;
    EXPECT_EQ(text.find("pass "), std::string::npos) << text;
}

TEST_F(VideoCli, SoundIsTheSongFromItsFirstSample) {
    ASSERT_EQ(capture(dir.path, "--video out/clip.mp4 --frames 0-59 --scale 1").status, 0);
    const auto sound = decodedSound(dir.path / "out/clip.mp4");
    std::string error;
    ASSERT_TRUE(writeTrackFile(dir.path / "music/music.xm", 0, 60, dir.path / "track.raw", &error))
        << error;
    const std::vector<float> track = readFloats(dir.path / "track.raw");
    ASSERT_GE(sound.size(), track.size() - 2 * 1024);

    // The song's note starts at its first sample: a delay (the encoder's
    // priming left in, say) would show as a silent start and a low match.
    auto match = [&](std::size_t lag) {
        double both = 0, a = 0, b = 0;
        for (std::size_t i = 0; i + lag < track.size() && i < sound.size(); ++i) {
            both += double(sound[i]) * track[i + lag];
            a += double(sound[i]) * sound[i];
            b += double(track[i + lag]) * track[i + lag];
        }
        return both / std::sqrt(a * b);
    };
    EXPECT_GT(match(0), 0.95);
    // Lags in floats, two to a sample: one frame late, or the priming left in.
    EXPECT_LT(match(samplesPerFrame * outputChannels), 0.9) << "cannot tell a frame's lag";
    EXPECT_LT(match(1024 * outputChannels), 0.9) << "cannot tell the encoder's priming";
    float start = 0;
    for (std::size_t i = 0; i < 2 * 64; ++i)
        start = std::max(start, std::abs(sound[i]));
    EXPECT_GT(start, 0.01f);
}

TEST_F(VideoCli, AFrameOfTheVideoIsThatFramesCapture) {
    ASSERT_EQ(capture(dir.path, "--video out/clip.mp4 --frames 1590-1612 --scale 2").status, 0);
    ASSERT_EQ(capture(dir.path, "--frames 1590,1600 --out png").status, 0);
    int w = 0, h = 0;
    const auto frame1600 = readPngWords(dir.path / "png/frame-01600.png", &w, &h);
    const auto frame1590 = readPngWords(dir.path / "png/frame-01590.png", &w, &h);
    ASSERT_EQ(frame1600.size(), std::size_t(screenPixels));
    const std::string rgb = decodedFrame(dir.path / "out/clip.mp4", 10);
    ASSERT_EQ(rgb.size(), std::size_t(640) * 480 * 3);
    const double same = meanError(rgb, 2, frame1600);
    EXPECT_LT(same, 3.0) << "frame 1600 differs by more than the codec's loss";
    // Ten frames off, the water has moved and the caption slid: the match
    // above is of the right frame, not of any frame of the scene.
    EXPECT_GT(meanError(rgb, 2, frame1590), 2 * same);
}

// At a size that is no whole scale the video shows what the demo's display
// shows at that size: the decoded frame matches the frame fitted by the
// same scaler, within the codec's loss.
TEST_F(VideoCli, ASizeShowsTheFrameAsTheDisplayFitsIt) {
    ASSERT_EQ(capture(dir.path, "--video out/clip.mp4 --frames 1590-1600 --size 1440x1080").status,
              0);
    ASSERT_EQ(capture(dir.path, "--frames 1590,1600 --out png").status, 0);
    Fields video = probe(dir.path / "out/clip.mp4", "v:0");
    EXPECT_EQ(video["width"], "1440");
    EXPECT_EQ(video["height"], "1080");
    int w = 0, h = 0;
    const auto fitted = [&](const char *png) {
        const auto words = readPngWords(dir.path / "png" / png, &w, &h);
        std::vector<std::uint32_t> out(std::size_t(1440) * 1080);
        prepareFit({1440, 1080});
        fitFrame(words.data(), out.data());
        return out;
    };
    const std::string rgb = decodedFrame(dir.path / "out/clip.mp4", 10);
    ASSERT_EQ(rgb.size(), std::size_t(1440) * 1080 * 3);
    const auto difference = [&](const std::vector<std::uint32_t> &words) {
        double sum = 0;
        for (std::size_t i = 0; i < words.size(); ++i)
            sum += std::abs(int(std::uint8_t(rgb[3 * i])) - redOf(words[i])) +
                   std::abs(int(std::uint8_t(rgb[3 * i + 1])) - greenOf(words[i])) +
                   std::abs(int(std::uint8_t(rgb[3 * i + 2])) - blueOf(words[i]));
        return sum / (3.0 * words.size());
    };
    const double same = difference(fitted("frame-01600.png"));
    EXPECT_LT(same, 3.0) << "frame 1600 differs by more than the codec's loss";
    EXPECT_GT(difference(fitted("frame-01590.png")), 2 * same);
}

// The file depends only on the frames and the song: two exports are the
// same bytes (no time stamps, no version strings, a fixed encoder split).
TEST_F(VideoCli, TheSameFramesGiveTheSameBytes) {
    ASSERT_EQ(capture(dir.path, "--video out/one.mp4 --frames 1590-1619 --size 640x480").status, 0);
    ASSERT_EQ(capture(dir.path, "--video out/two.mp4 --frames 1590-1619 --size 640x480").status, 0);
    const std::string one = readFile(dir.path / "out/one.mp4");
    EXPECT_GT(one.size(), 1000u);
    EXPECT_TRUE(one == readFile(dir.path / "out/two.mp4")) << "two exports differ";
}

// Two exports to one name at once, over a good video: both succeed, and the
// name holds one whole video, of one of them.
TEST_F(VideoCli, TwoExportsToOneNameBothFinishAndOneWholeVideoStays) {
    ASSERT_EQ(capture(dir.path, "--video out/clip.mp4 --frames 0-9 --scale 1").status, 0);
    const std::string tool = programWords(CAPTURE_BINARY) + " --video out/clip.mp4 ";
    ASSERT_EQ(runCommand("cd '" + dir.path.string() + "' || exit 1; (" + tool +
                         "--frames 0-119 --scale 2 2>a.err; echo $? >a.status) & (" + tool +
                         "--frames 0-89 --scale 1 2>b.err; echo $? >b.status) & wait"),
              0);
    EXPECT_EQ(readFile(dir.path / "a.status"), "0\n") << readFile(dir.path / "a.err");
    EXPECT_EQ(readFile(dir.path / "b.status"), "0\n") << readFile(dir.path / "b.err");
    EXPECT_EQ(filesIn(dir.path / "out"), std::vector<fs::path>{"clip.mp4"});
    Fields video = probe(dir.path / "out/clip.mp4", "v:0");
    const bool first = video["width"] == "640" && video["nb_frames"] == "120";
    const bool second = video["width"] == "320" && video["nb_frames"] == "90";
    EXPECT_TRUE(first || second) << video["width"] << " wide, " << video["nb_frames"] << " frames";
    EXPECT_TRUE(decodesCleanly(dir.path / "out/clip.mp4"));
}

// Stopped mid-export by SIGINT, SIGTERM or SIGHUP, or killed outright: the
// export ends by that signal, ffmpeg is gone, and the output's folder holds
// the old video, byte for byte, and nothing else.
TEST_F(VideoCli, AnExportStoppedOrKilledLeavesTheOldVideoAndNothingElse) {
    ASSERT_EQ(capture(dir.path, "--video out/clip.mp4 --frames 0-9 --scale 1").status, 0);
    const std::string old = readFile(dir.path / "out/clip.mp4");
    // The real ffmpeg, under a name that says when it has started.
    writeScript(dir.path / "watched-ffmpeg",
                "echo $$ >ffmpeg.pid\n: >started\nexec '" FFMPEG_PROGRAM "' \"$@\"\n");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(dir.path / "started");
        const StoppedRun run = captureStopped(
            dir.path, "--video out/clip.mp4 --frames 0-5400 --scale 2 --ffmpeg ./watched-ffmpeg",
            "started", signal);
        EXPECT_EQ(run.signal, signal) << "exit status " << run.status << ": " << run.err;
        const pid_t ffmpeg = std::stoi(readFile(dir.path / "ffmpeg.pid"));
        // Killed outright, the tool cannot wait for it: the system kills it
        // as its parent goes.
        for (int waited = 0; running(ffmpeg) && waited < 100; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(running(ffmpeg)) << "ffmpeg runs on";
        EXPECT_EQ(filesIn(dir.path / "out"), std::vector<fs::path>{"clip.mp4"});
        EXPECT_TRUE(readFile(dir.path / "out/clip.mp4") == old) << "the old video changed";
    }
}

// Names up to the system's 255 bytes work: no temporary name is longer.
TEST_F(VideoCli, ANameOfTheSystemsLongestWorks) {
    const std::string name = std::string(251, 'v') + ".mp4";
    const ToolRun run = capture(dir.path, "--video out/" + name + " --frames 0-9 --scale 1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(filesIn(dir.path / "out"), std::vector<fs::path>{name});
    EXPECT_EQ(probe(dir.path / "out" / name, "v:0")["nb_frames"], "10");
}

// A full disk, before the sound track is written and after (ffmpeg's file
// does not fit): the export fails saying so, in ffmpeg's own words when it
// was ffmpeg that met it, and the old video stays byte for byte.
TEST_F(VideoCli, AFullDiskKeepsTheOldVideoAndSaysWhy) {
    ASSERT_EQ(capture(dir.path, "--video out/clip.mp4 --frames 0-9 --scale 1").status, 0);
    const fs::path seed = dir.path / "seed";
    fs::create_directories(seed / "out");
    for (const char *part : {"data", "music"})
        fs::copy(dir.path / part, seed / part, fs::copy_options::recursive);
    fs::copy_file(dir.path / "out/clip.mp4", seed / "out/clip.mp4");
    // What the export below writes, on a disk with room: the track, and a
    // video of which half is left room for.
    constexpr std::size_t trackBytes = 30 * samplesPerFrame * outputChannels * sizeof(float);
    ASSERT_EQ(capture(dir.path, "--video out/full.mp4 --frames 0-29 --scale 2").status, 0);
    const std::size_t videoBytes = fs::file_size(dir.path / "out/full.mp4");
    ASSERT_GT(videoBytes, 3 * 4096u);
    const struct {
        const char *name;
        std::size_t freeBytes;
        const char *says;
    } cases[] = {
        {"no room for the sound track", 0, "cannot write out/clip.mp4: No space left on device"},
        {"room for the sound track and half the video", trackBytes + videoBytes / 2,
         "ffmpeg failed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path kept = dir.path / "kept";
        const SmallDiskCapture run = captureOnSmallDisk(
            seed, c.freeBytes, kept, "--video out/clip.mp4 --frames 0-29 --scale 2");
        if (!run.skipped.empty()) GTEST_SKIP() << "no small disk here: " << run.skipped;
        const std::string &err = run.err;
        EXPECT_EQ(run.status, 1) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
        EXPECT_EQ(filesIn(kept / "out"), std::vector<fs::path>{"clip.mp4"});
        EXPECT_TRUE(readFile(kept / "out/clip.mp4") == readFile(seed / "out/clip.mp4"));
    }
}

TEST_F(VideoCli, WithoutTheSongTheTrackIsSilent) {
    fs::remove(dir.path / "music/music.xm");
    ASSERT_EQ(capture(dir.path, "--video out/clip.mp4 --frames 0-29 --scale 1").status, 0);
    EXPECT_EQ(probe(dir.path / "out/clip.mp4", "a:0")["codec_type"], "audio");
    const auto sound = decodedSound(dir.path / "out/clip.mp4");
    ASSERT_FALSE(sound.empty());
    EXPECT_TRUE(std::all_of(sound.begin(), sound.end(), [](float s) { return s == 0; }));
}

// Its lines name the files as it was handed them (a /proc path or a
// hidden name): shown, they name them as the user knows them.
TEST_F(VideoCli, FailingFfmpegIsShownAndLeavesNoFile) {
    writeScript(dir.path / "fake-ffmpeg",
                "cat >/dev/null\necho 'first complaint' >&2\n"
                "inputs=0; before=\n"
                "for word; do\n"
                "  if [ \"$before\" = -i ]; then inputs=$((inputs + 1)); fi\n"
                "  if [ \"$before\" = -i ] && [ $inputs = 2 ]; then sound=$word; fi\n"
                "  before=$word; last=$word\n"
                "done\n"
                "echo \"$sound: Invalid data\" >&2\n"
                "echo \"Error writing trailer of $last\" >&2\n"
                "echo 'Conversion failed!' >&2\n"
                "exit 1\n");
    const ToolRun run =
        capture(dir.path, "--video out/clip.mp4 --frames 0-9 --scale 1 --ffmpeg ./fake-ffmpeg");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("ffmpeg failed (exit status 1)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Conversion failed!"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("  the song track: Invalid data\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("  Error writing trailer of out/clip.mp4\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("/proc/"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('~'), std::string::npos) << run.err;
    EXPECT_TRUE(filesIn(dir.path / "out").empty());
}

TEST_F(VideoCli, FfmpegThatStopsReadingLeavesNoFile) {
    // Exits without reading: the tool's writes to the pipe then fail.
    writeScript(dir.path / "quitter", "echo 'gave up' >&2\nexit 3\n");
    const ToolRun run =
        capture(dir.path, "--video out/clip.mp4 --frames 0-199 --scale 8 --ffmpeg ./quitter");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("exit status 3"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("gave up"), std::string::npos) << run.err;
    EXPECT_TRUE(filesIn(dir.path / "out").empty());
}

// The song's place taken by what must not be read whole, or waited on: the
// export fails at once with one line and leaves nothing, hidden files
// included.
TEST_F(VideoCli, SongThatIsNoSongFailsAndLeavesNoFile) {
    const fs::path song = dir.path / "music/music.xm";
    const struct {
        const char *name;
        std::function<void()> make;
        const char *says;
    } cases[] = {
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", song); },
         "it is a device, not a regular file"},
        {"a 64 GB sparse file",
         [&] {
             writeBytes(song, makeTestModule());
             fs::resize_file(song, std::uintmax_t(64) << 30);
         },
         "it is 64 GB, over the 32 MB a song may have"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(song.c_str(), 0600), 0); },
         "it is a FIFO, not a regular file"},
        {"a folder", [&] { fs::create_directory(song); }, "it is a folder, not a regular file"},
        {"bytes that are no module", [&] { writeBytes(song, std::vector<std::uint8_t>(99, 7)); },
         "it is not a whole XM module"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(song);
        c.make();
        const ToolRun run = capture(dir.path, "--video out/clip.mp4 --frames 0-9 --scale 1");
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(isOneErrorLine(run.err)) << run.err;
        EXPECT_NE(run.err.find(std::string("music/music.xm is not a playable song: ") + c.says),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(filesIn(dir.path / "out").empty());
    }
}

// Memory that runs out is an exception, not an error code: it too fails the
// export with one line and no file. Without a song, the first allocation
// that the 20 MB limit refuses is the scaled frame's (2560x1920 words).
TEST_F(VideoCli, MemoryRunningOutFailsAndLeavesNoFile) {
    if (addressSanitized)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
    if (emulated)
        GTEST_SKIP() << "under the limit, qemu-user has no room to start the tool's threads";
    fs::remove(dir.path / "music/music.xm");
    const ToolRun run =
        capture(dir.path, "--video out/clip.mp4 --frames 0-9 --scale 8", "ulimit -v 20000;");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(isOneErrorLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("the export stopped: std::bad_alloc"), std::string::npos) << run.err;
    EXPECT_TRUE(filesIn(dir.path / "out").empty());
}

struct BadVideo {
    const char *name;
    const char *args;
    const char *reason; // words the one error line must hold
    const char *prefix = "";
    // Why the case cannot be met when the tool runs under qemu-user, if so.
    const char *notEmulated = nullptr;
};

class VideoCliRejects : public VideoCli, public ::testing::WithParamInterface<BadVideo> {};

TEST_P(VideoCliRejects, WithOneErrorLineAndNoFile) {
    if (emulated && GetParam().notEmulated) GTEST_SKIP() << GetParam().notEmulated;
    const ToolRun run = capture(dir.path, GetParam().args, GetParam().prefix);
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(isOneErrorLine(run.err)) << run.err;
    EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
    EXPECT_TRUE(filesIn(dir.path / "out").empty());
    EXPECT_FALSE(fs::exists(dir.path / "nowhere"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoCliRejects,
    ::testing::Values(
        // qemu-user makes posix_spawn's shared child a copy, which cannot
        // hand the failed exec's error back: the spawn succeeds and the
        // child ends with status 127.
        BadVideo{"NoFfmpeg", "--video out/c.mp4 --frames 0-9 --ffmpeg /nonexistent/ffmpeg",
                 "cannot run /nonexistent/ffmpeg", "",
                 "under qemu-user a failed spawn shows as a child's status 127"},
        BadVideo{"MissingFolder", "--video nowhere/c.mp4 --frames 0-9", "does not exist"},
        BadVideo{"FolderAsFile", "--video out --frames 0-9", "is a folder"},
        BadVideo{"AList", "--video out/c.mp4 --frames 0-9,20", "one range"},
        BadVideo{"BadRange", "--video out/c.mp4 --frames 9-3", "reversed"},
        BadVideo{"ScaleZero", "--video out/c.mp4 --scale 0", "scale"},
        BadVideo{"ScaleTooLarge", "--video out/c.mp4 --scale 9", "scale"},
        BadVideo{"ScaleWithoutVideo", "--frames 0 --out out --scale 2", "scale"},
        BadVideo{"SizeAndScale", "--video out/c.mp4 --size 1440x1080 --scale 2", "excludes"},
        BadVideo{"OddSize", "--video out/c.mp4 --size 1441x1080", "odd"},
        BadVideo{"SizeTooSmall", "--video out/c.mp4 --size 160x120", "out of bounds"},
        BadVideo{"SizeNotWxH", "--video out/c.mp4 --size 1440", "WIDTHxHEIGHT"},
        BadVideo{"VideoAndOut", "--video out/c.mp4 --out out", "out"},
        // A 100 KB file size limit, as a full disk: the second of sound does
        // not fit. The signal is ignored so that the write fails with EFBIG.
        BadVideo{"FullDisk", "--video out/c.mp4 --frames 0-59 --scale 1", "File too large",
                 "ulimit -f 100; trap '' XFSZ;"}),
    [](const auto &info) { return info.param.name; });
} // namespace
