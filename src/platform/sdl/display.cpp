// display.cpp - SDL window, renderer and frame pacing; see display.h.
#include "platform/display.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/frame_scaler.h"
#include "platform/gpu_probe.h"
#include "platform/pacer.h"
#include "platform/picture_fit.h"
#include "platform/sdl/quiet.h"

namespace {

// Desktops only: SDL's off-screen and dummy drivers would "open" without a
// screen, and the console driver would take over a text terminal.
constexpr const char *desktopDrivers = "x11,wayland";
constexpr int displayIndex = 0;
constexpr int pageFlipRate = 60;
constexpr Uint32 unseenFlags = SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN;
constexpr const char *reportVariable = "ORVANELLE_REPORT_RENDERER";
// What Mesa's software rasterisers call themselves in GL_RENDERER.
constexpr const char *softwareRasterisers[] = {"llvmpipe", "softpipe", "Software Rasterizer"};
constexpr const char *surfaceName = "surface";

// How frames reach the screen: scaled here into the window's own surface,
// which SDL only copies to the server, or drawn by an SDL renderer.
enum class Presenter { surface, renderer };

SDL_Window *window = nullptr;
Presenter presenter = Presenter::renderer;
SDL_Surface *surface = nullptr; // the window's, on the surface path
SDL_Renderer *renderer = nullptr;
SDL_Texture *frameTexture = nullptr; // the buffer as it is, 1:1
SDL_Texture *sharpTexture = nullptr; // whole-factor enlargement; null if not needed or unsupported
int frameWidth = 0;
int frameHeight = 0;
PictureFit fit{};
bool letterboxed = false; // bars around the picture, to be cleared each frame
bool pageFlipping = false;
bool flipsJudged = false; // the probe has found the flips steady
Pacer pacer;
VsyncProbe probe;

// Returns the monotonic clock in nanoseconds.
std::int64_t monotonicNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * nanosPerSecond + t.tv_nsec;
}

// Sleeps until the monotonic clock reads when (ns). Absolute sleeps do not
// add up rounding or wake-up lag from frame to frame.
void sleepUntilMonotonic(std::int64_t when) {
    timespec t{};
    t.tv_sec = when / nanosPerSecond;
    t.tv_nsec = when % nanosPerSecond;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

constexpr PacerClock systemClock{monotonicNow, sleepUntilMonotonic};

// Destroys whatever of the display exists; safe to call more than once.
// The window's surface goes with the window.
void closeDisplay() {
    if (sharpTexture) SDL_DestroyTexture(sharpTexture);
    if (frameTexture) SDL_DestroyTexture(frameTexture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    sharpTexture = frameTexture = nullptr;
    renderer = nullptr;
    surface = nullptr;
    window = nullptr;
}

[[noreturn]] void closeAndExit() {
    closeDisplay();
    // The sound device's thread must be gone before exit runs the static
    // destructors. The rest of SDL is left to the process's end: shutting
    // video down unloads the GL driver, whose allocations would then look
    // like leaks of ours to a leak checker.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::exit(0);
}

// Takes the window's surface at its current size, fits the picture to it,
// builds the scaler's tables and blackens the whole surface, bars included:
// from then on only the picture is written. Returns false when there is no
// surface of 0x00RRGGBB words, the scaler's and the buffer's layout.
bool fitToSurface() {
    surface = SDL_GetWindowSurface(window);
    if (!surface || surface->format->format != SDL_PIXELFORMAT_RGB888 || surface->w <= 0 ||
        surface->h <= 0) {
        surface = nullptr;
        return false;
    }
    fit = fitPicture(surface->w, surface->h, frameWidth, frameHeight);
    prepareScaling(fit, frameWidth, frameHeight);
    SDL_FillRect(surface, nullptr, 0);
    return true;
}

// Fits the picture to the renderer's output and remakes the sharp texture
// at the new whole-factor size. Returns false when the output is unusable.
bool fitToRenderer() {
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0 || outputWidth <= 0 ||
        outputHeight <= 0)
        return false;
    fit = fitPicture(outputWidth, outputHeight, frameWidth, frameHeight);
    letterboxed = fit.width != outputWidth || fit.height != outputHeight;
    if (sharpTexture) SDL_DestroyTexture(sharpTexture);
    sharpTexture = nullptr;
    // When the whole-factor size is the picture (1600x1200 is 5x6), the
    // smooth step would copy it 1:1: the frame goes to the screen in one
    // nearest-neighbour step instead, sparing a full-screen pass.
    bool wholeFactorOnly = fit.sharpWidth == fit.width && fit.sharpHeight == fit.height;
    if (!wholeFactorOnly && SDL_RenderTargetSupported(renderer)) {
        sharpTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                         fit.sharpWidth, fit.sharpHeight);
        if (sharpTexture) SDL_SetTextureScaleMode(sharpTexture, SDL_ScaleModeLinear);
    }
    return true;
}

bool fitToOutput() {
    return presenter == Presenter::surface ? fitToSurface() : fitToRenderer();
}

// True when the renderer draws through OpenGL on one of Mesa's software
// rasterisers, i.e. there is no GPU behind it after all.
bool drawsOnSoftwareGl() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer has just made its context current.
    using GetString = const GLubyte *(APIENTRY *)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte *name = getString ? getString(GL_RENDERER) : nullptr;
    if (!name) return false;
    for (const char *rasteriser : softwareRasterisers)
        if (std::strstr(reinterpret_cast<const char *>(name), rasteriser)) return true;
    return false;
}

// Takes the surface path when the window has a surface of the buffer's
// layout. Returns false, with nothing of it left, when it has not.
bool useSurface() {
    presenter = Presenter::surface;
    if (fitToSurface()) return true;
    presenter = Presenter::renderer;
    return false;
}

// Chooses how frames are shown; page flipping only if asked for and only
// by a renderer. Without a GPU the frame is scaled here into the window's
// surface, which SDL only copies to the server (on X11 a shared-memory
// image): one pass over the picture, no OpenGL library or its threads
// loaded. Rasterising the two scaling steps in OpenGL on Mesa's software
// rasteriser costs several cores; even SDL's own software renderer spends
// more on its generic scalers than the copy it hands over. With a GPU,
// OpenGL, unless it turns out to be such a rasteriser after all; when the
// user chose a renderer, that one, whatever it is. Neither the surface nor
// the software renderer flips in step with the display, so the clock paces
// both. Returns false when frames cannot be shown at all.
bool choosePresenter(bool wantPageFlipping) {
    const char *chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool userChose = chosen && *chosen;
    pageFlipping = false;
    if (!userChose && !gpuPresent() && useSurface()) return true;
    Uint32 accelerated =
        SDL_RENDERER_ACCELERATED | (wantPageFlipping ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer = SDL_CreateRenderer(window, -1, accelerated);
    if (renderer && !userChose && drawsOnSoftwareGl()) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (useSurface()) return true;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        // A desktop that cannot show a software surface keeps OpenGL.
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, accelerated);
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return false;
    SDL_RendererInfo info{};
    pageFlipping =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    frameTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     frameWidth, frameHeight);
    if (!frameTexture) return false;
    SDL_SetTextureScaleMode(frameTexture, SDL_ScaleModeNearest);
    return fitToRenderer();
}

bool openWindow(const char *title) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, desktopDrivers);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // The window's surface, written here or by the software renderer. Left
    // to itself, SDL would show it on X11 through yet another OpenGL
    // texture, which loads OpenGL and without a GPU costs more than all the
    // drawing; a shared-memory image goes straight to the server. Wayland
    // has only the texture way.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(displayIndex, &desktop) != 0) return false;
    // Made at the desktop's size: without a window manager a full-screen
    // desktop window keeps the size it was created with. Made hidden, since
    // the renderer may replace the window with one of another visual, and
    // only the window that stays should ever appear.
    window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED_DISPLAY(displayIndex),
                              SDL_WINDOWPOS_UNDEFINED_DISPLAY(displayIndex), desktop.w, desktop.h,
                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN);
    if (!window || !choosePresenter(desktop.refresh_rate == pageFlipRate)) return false;
    SDL_ShowWindow(window);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_DisableScreenSaver();
    return true;
}

// Handles every waiting event; ends the process on Escape or a close request.
void handleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            closeAndExit();
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) closeAndExit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeAndExit();
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitToOutput();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            fitToOutput();
            break;
        default:
            break;
        }
    }
}

// True while the window is minimised, hidden or without the input focus.
bool windowUnseen() {
    Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & unseenFlags) != 0 || (flags & SDL_WINDOW_INPUT_FOCUS) == 0;
}

// Scales the buffer into the picture's place on the window's surface; the
// bars stay black from fitToSurface. Returns false when there is no usable
// surface, which is asked for again each frame.
bool drawOnSurface(const std::uint32_t *buffer) {
    if (!surface && !fitToSurface()) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const int pitch = surface->pitch / int(sizeof *buffer);
    auto *pixels = static_cast<std::uint32_t *>(surface->pixels);
    scaleFrame(buffer, pixels + std::ptrdiff_t(fit.y) * pitch + fit.x, pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

// Hands the whole surface, bars included, to the server: a virtual X
// server copies a whole shared image for less than the picture's
// rectangle alone. A surface gone stale (the window's size changed before
// its event came) is taken afresh for the next frame.
void showSurface() {
    if (surface && SDL_UpdateWindowSurface(window) != 0) fitToSurface();
}

// Draws the buffer into the back buffer: sharp step, then the smooth step
// into the letterboxed picture. Returns false when a step failed.
// A picture that fills the output is drawn without clearing it first.
bool drawWithRenderer(const std::uint32_t *buffer) {
    // One copy either way: locking hands out the software renderer's own
    // pixels, but for OpenGL a staging buffer that unlocking copies again.
    if (SDL_UpdateTexture(frameTexture, nullptr, buffer, frameWidth * int(sizeof *buffer)) != 0)
        return false;
    SDL_Rect picture{fit.x, fit.y, fit.width, fit.height};
    SDL_Texture *source = frameTexture;
    if (sharpTexture && SDL_SetRenderTarget(renderer, sharpTexture) == 0) {
        if (SDL_RenderCopy(renderer, frameTexture, nullptr, nullptr) == 0) source = sharpTexture;
        SDL_SetRenderTarget(renderer, nullptr);
    }
    if (letterboxed) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(renderer);
    }
    return SDL_RenderCopy(renderer, source, nullptr, &picture) == 0;
}

bool drawPicture(const std::uint32_t *buffer) {
    return presenter == Presenter::surface ? drawOnSurface(buffer) : drawWithRenderer(buffer);
}

void presentPicture() {
    if (presenter == Presenter::surface)
        showSurface();
    else
        SDL_RenderPresent(renderer);
}

// Writes the way frames are shown and the window's size into the file
// named by the report variable, for measuring scripts; without it, does
// nothing.
void reportRenderer() {
    const char *path = std::getenv(reportVariable);
    if (!path || !*path) return;
    const char *name = ptc_presenter();
    if (!*name) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (std::FILE *file = std::fopen(path, "w")) {
        std::fprintf(file, "renderer %s\nwindow %dx%d\n", name, width, height);
        std::fclose(file);
    }
}

} // namespace

int ptc_open(const char *title, int width, int height) {
    if (window || width <= 0 || height <= 0) return 0;
    frameWidth = width;
    frameHeight = height;
    silenceSdlLog();
    int saved = muteStderr();
    bool opened = openWindow(title);
    restoreStderr(saved);
    if (!opened) {
        closeDisplay();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 0;
    }
    reportRenderer();
    return 1;
}

int ptc_update(const std::uint32_t *buffer) {
    if (!window || !buffer) return 0;
    handleEvents();
    if (windowUnseen()) {
        waitInactive(pacer, systemClock);
        // The probe needs an unbroken chain of flips.
        probe = VsyncProbe{};
        return 1;
    }
    bool drawn = drawPicture(buffer);
    if (!pageFlipping) waitForFrame(pacer, systemClock);
    presentPicture();
    if (pageFlipping && !flipsJudged) {
        VsyncVerdict verdict = watchVsync(probe, monotonicNow());
        flipsJudged = verdict == VsyncVerdict::steady;
        if (verdict == VsyncVerdict::offPace) {
            // The flips do not come at 60 Hz after all: pace by the clock.
            SDL_RenderSetVSync(renderer, 0);
            pageFlipping = false;
        }
    }
    return drawn ? 1 : 0;
}

const char *ptc_presenter() {
    if (!window) return "";
    if (presenter == Presenter::surface) return surfaceName;
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "";
}
