// SPDX-License-Identifier: MIT
// presenter.cpp - choosing how frames are shown, and pacing them; see
// presenter.h.
#include "platform/sdl/presenter.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstring>

#include "platform/sdl/clock.h"
#include "platform/sdl/gpu_probe.h"
#include "platform/sdl/renderer_path.h"
#include "platform/sdl/surface_path.h"
#include "present/frame_show.h"
#include "present/pacer.h"
#include "present/path_judge.h"

namespace {

// What Mesa's software rasterisers call themselves in GL_RENDERER.
constexpr const char *softwareRasterisers[] = {"llvmpipe", "softpipe", "Software Rasterizer"};
constexpr const char *surfaceName = "surface";
constexpr PacerClock systemClock{monotonicNow, sleepUntilMonotonic};

enum class Presenter { surface, renderer };

constexpr ShowPath surfaceShow{drawOnSurface, showSurface, nullptr};
constexpr ShowPath rendererShow{drawWithRenderer, presentRenderer, setFlipsWait};

Presenter presenter = Presenter::renderer;
int frameWidth = 0;
int frameHeight = 0;
Pacer pacer;
PathJudge judge;
bool judged = false;      // the path's frames are judged: a renderer of our choice
bool surfaceOnly = false; // a renderer gave way: the surface for the rest of the run
bool gaveWay = false;     // ... just now, not yet asked about

// True when the renderer draws through OpenGL on one of Mesa's software
// rasterisers, i.e. there is no GPU behind it after all.
bool drawsOnSoftwareGl(SDL_Renderer *renderer) {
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
bool useSurface(SDL_Window *window) {
    judged = false;
    presenter = Presenter::surface;
    if (openSurfacePath(window, frameWidth, frameHeight)) {
        // Copies to the server never wait for the display: the clock paces.
        judgeAfresh(pacer, false);
        return true;
    }
    presenter = Presenter::renderer;
    return false;
}

} // namespace

// Without a GPU the frame is scaled here into the window's surface, which
// SDL only copies to the server (on X11 a shared-memory image): one pass
// over the picture, no OpenGL library or its threads loaded. Rasterising
// the two scaling steps in OpenGL on Mesa's software rasteriser costs
// several cores; even SDL's own software renderer spends more on its
// generic scalers than the copy it hands over. A renderer is asked for page
// flipping whatever the display's refresh rate: the pacer judges the flips
// as they come. A renderer of our choice whose frames fall steadily behind
// gives way to the surface for the rest of the run (path_judge.h); one the
// user named is kept whatever it costs.
bool choosePresenter(SDL_Window *window) {
    restartJudge(judge);
    const char *named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool userChose = named && *named;
    // A renderer taken because the window has no surface of the buffer's
    // layout has nothing to give way to.
    bool noSurface = false;
    if (!userChose && (surfaceOnly || !gpuPresent())) {
        if (useSurface(window)) return true;
        noSurface = true;
    }
    Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, accelerated);
    if (renderer && !userChose && drawsOnSoftwareGl(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (useSurface(window)) return true;
        noSurface = true;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        // A desktop that cannot show a software surface keeps OpenGL.
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, accelerated);
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return false;
    SDL_RendererInfo info{};
    judgeAfresh(pacer, SDL_GetRendererInfo(renderer, &info) == 0 &&
                           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
    judged = !userChose && !noSurface;
    return openRendererPath(renderer, frameWidth, frameHeight);
}

void setFrameSize(int width, int height) {
    frameWidth = width;
    frameHeight = height;
}

void closePresenter() {
    closeRendererPath();
    closeSurfacePath();
    presenter = Presenter::renderer;
}

bool fitToOutput() {
    return presenter == Presenter::surface ? fitToSurface() : fitToRenderer();
}

void outputExposed() {
    surfaceExposed();
}

void rejudgeFlips() {
    judgeAfresh(pacer, setFlipsWait(true));
    restartJudge(judge);
}

bool showFrame(const std::uint32_t *buffer) {
    const bool onSurface = presenter == Presenter::surface;
    const ShownFrame shown = showPaced(onSurface ? surfaceShow : rendererShow, pacer,
                                       judged ? &judge : nullptr, systemClock, buffer);
    if (shown.givesWay) {
        judged = false;
        surfaceOnly = true;
        gaveWay = true;
    }
    return shown.drawn;
}

bool presenterGaveWay() {
    const bool just = gaveWay;
    gaveWay = false;
    return just;
}

const JudgedSpan &presenterShortfall() {
    return judge.judged;
}

bool redrawFrame(const std::uint32_t *buffer) {
    if (presenter == Presenter::surface) {
        const bool drawn = drawOnSurface(buffer);
        showSurface();
        return drawn;
    }
    const bool drawn = drawWithRenderer(buffer);
    presentRenderer();
    return drawn;
}

void restartGrid() {
    judgeAfresh(pacer, pacer.vsync);
    startGrid(pacer, monotonicNow());
    restartJudge(judge);
}

void waitUnseen() {
    waitInactive(pacer, systemClock);
    restartJudge(judge);
}

const char *presenterName() {
    if (presenter == Presenter::surface) return surfaceName;
    return rendererName();
}

const char *presenterMethod() {
    if (presenter == Presenter::surface) return "scaled in one pass into the window's surface";
    return rendererSharpStep() ? "whole-factor step then smoothed" : "one nearest-neighbour step";
}

bool presenterVsync() {
    return pacer.vsync;
}

const PictureFit &presenterFit() {
    return presenter == Presenter::surface ? surfaceFit() : rendererFit();
}
