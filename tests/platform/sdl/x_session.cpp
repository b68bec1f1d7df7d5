// SPDX-License-Identifier: MIT
// x_session.cpp - Xvfb, child processes, xdotool and Xlib.
#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "emulator.h"
#include "temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs argv with DISPLAY set, output to /dev/null; returns its exit status or -1.
int runTool(const std::string &display, std::vector<const char *> argv) {
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int sink = open("/dev/null", O_WRONLY);
        dup2(sink, STDOUT_FILENO);
        dup2(sink, STDERR_FILENO);
        setenv("DISPLAY", display.c_str(), 1);
        execvp(argv[0], const_cast<char *const *>(argv.data()));
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether window's WM_NAME is title, in Latin-1 or UTF-8 alike: SDL's
// message box writes its title as UTF-8, which XFetchName passes over.
bool namedAs(Display *x, Window window, const char *title) {
    XTextProperty name{};
    if (!XGetWMName(x, window, &name) || !name.value) return false;
    const bool same = name.format == 8 && name.nitems == std::strlen(title) &&
                      std::memcmp(name.value, title, name.nitems) == 0;
    XFree(name.value);
    return same;
}

// Returns the viewable top-level window named title, or 0.
Window findWindow(Display *x, const char *title) {
    Window root = DefaultRootWindow(x);
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (namedAs(x, children[i], title) && XGetWindowAttributes(x, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

} // namespace

VirtualScreen startVirtualScreen(int width, int height) {
    VirtualScreen screen;
    int ready[2];
    if (pipe(ready) != 0) return screen;
    std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(ready[1]);
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        int sink = open("/dev/null", O_WRONLY);
        dup2(sink, STDOUT_FILENO);
        dup2(sink, STDERR_FILENO);
        execl(XVFB_PROGRAM, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(),
              "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        return screen;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c;
    while (poll(&wait, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return screen;
    }
    screen.pid = pid;
    screen.display = ":" + number;
    return screen;
}

void stopVirtualScreen(VirtualScreen &screen) {
    if (screen.pid <= 0) return;
    kill(screen.pid, SIGTERM);
    waitpid(screen.pid, nullptr, 0);
    screen.pid = -1;
}

DemoRun startDemo(const std::string &program, const std::string &workDir,
                  const std::string &display, bool diskAudio,
                  const std::vector<std::string> &arguments, const std::string &diskAudioFile,
                  const std::vector<std::string> &environment) {
    DemoRun run;
    char path[] = "/tmp/orvanelle-demo-output-XXXXXX";
    int output = mkstemp(path);
    if (output < 0) return run;
    run.outputPath = path;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        // Only a sanitizer build reads this; system libraries' own leaks are
        // not the demo's.
        setenv("LSAN_OPTIONS", "print_suppressions=0:suppressions=" ORVANELLE_LSAN_SUPPRESSIONS, 1);
        if (diskAudio) {
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", diskAudioFile.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        for (const std::string &entry : environment) {
            const std::size_t equals = entry.find('=');
            if (equals == std::string::npos) _exit(126);
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        const std::vector<std::string> start = programArgv(program);
        std::vector<const char *> argv;
        argv.reserve(start.size() + arguments.size() + 1);
        for (const std::string &word : start)
            argv.push_back(word.c_str());
        for (const std::string &argument : arguments)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        execv(argv[0], const_cast<char *const *>(argv.data()));
        _exit(127);
    }
    close(output);
    run.pid = pid;
    return run;
}

int waitForExit(DemoRun &run, double seconds) {
    if (run.pid <= 0) return -1;
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(run.pid, &status, WNOHANG);
        if (done == run.pid) break;
        if (Clock::now() > deadline) {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, nullptr, 0);
            run.pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string demoOutput(const DemoRun &run) {
    return readFile(run.outputPath);
}

unsigned long waitForWindow(const std::string &display, const char *title, double seconds) {
    passXErrors();
    Display *x = XOpenDisplay(display.c_str());
    if (!x) return 0;
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    Window found = 0;
    // Keys go where the focus is: a window that does not have it yet would
    // never hear them.
    auto focused = [&](Window window) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x, &focus, &revert);
        return window != 0 && focus == window;
    };
    while (!focused(found = findWindow(x, title)) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!focused(found)) found = 0;
    XCloseDisplay(x);
    return found;
}

unsigned long waitForShownWindow(const std::string &display, const char *title, double seconds) {
    passXErrors();
    Display *x = XOpenDisplay(display.c_str());
    if (!x) return 0;
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    Window found = 0;
    while ((found = findWindow(x, title)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XCloseDisplay(x);
    return found;
}

// waitid leaves the child to be reaped by waitForExit.
bool stillRunning(const DemoRun &run) {
    if (run.pid <= 0) return false;
    siginfo_t info{};
    return waitid(P_PID, id_t(run.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

WindowBox windowBox(const std::string &display, unsigned long window) {
    WindowBox box;
    passXErrors();
    Display *x = XOpenDisplay(display.c_str());
    if (!x) return box;
    XWindowAttributes attributes{};
    Window child = 0;
    if (XGetWindowAttributes(x, window, &attributes) &&
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &box.x, &box.y, &child)) {
        box.width = attributes.width;
        box.height = attributes.height;
    }
    XCloseDisplay(x);
    return box;
}

bool resizeWindow(const std::string &display, unsigned long window, int width, int height) {
    Display *x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XResizeWindow(x, window, unsigned(width), unsigned(height));
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

bool dropFocus(const std::string &display) {
    Display *x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XSetInputFocus(x, None, RevertToNone, CurrentTime);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

bool coverScreen(const std::string &display, int x, int y, int width, int height, double seconds) {
    Display *server = XOpenDisplay(display.c_str());
    if (!server) return false;
    // Override-redirect: no window manager would place it or hand it focus.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0xFF00FFu;
    Window cover = XCreateWindow(server, DefaultRootWindow(server), x, y, unsigned(width),
                                 unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(server, cover);
    XSync(server, False);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    XDestroyWindow(server, cover);
    XSync(server, False);
    XCloseDisplay(server);
    return cover != 0;
}

bool pressKey(const std::string &display, const char *key) {
    return runTool(display, {XDOTOOL_PROGRAM, "key", key}) == 0;
}

bool requestClose(const std::string &display, unsigned long window) {
    passXErrors();
    Display *x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
    XSync(x, False);
    XCloseDisplay(x);
    return sent;
}

Screenshot takeScreenshot(const std::string &display) {
    return grabScreen(display, 0, -1);
}

Screenshot waitForPicture(const std::string &display, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        Screenshot shot = takeScreenshot(display);
        bool lit = std::any_of(shot.pixels.begin(), shot.pixels.end(),
                               [](std::uint32_t p) { return p != 0; });
        if (lit || std::chrono::steady_clock::now() >= end) return shot;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
