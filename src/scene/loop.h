// loop.h - one pass of the frame loop, shared by the demo and every tool.
//
// The demo's start-up, after the sound calls, is loadAssets(), opening the
// display, setupBirds(); then for ever: runPass(state); show(pixel). Tools
// that need no display make the same calls without it, so a captured frame
// is exactly the frame the demo shows.
#pragma once

#include "scene/scene.h"

// Draws every layer of the frame for this state, in the order that decides
// what shows: sky, beam, birds, water (which mirrors those three), captions
// 0-3, logo, captions 4-6.
void drawFrame(const SceneState &state);

// drawFrame, then advanceScene. `pixel` then holds the frame drawn with the
// state's old frame number, ready to be shown.
void runPass(SceneState &state);
