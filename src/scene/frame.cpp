// frame.cpp - the frame buffer's storage; its writer is inline in frame.h.
#include "scene/frame.h"

std::uint32_t pixel[screenPixels];
