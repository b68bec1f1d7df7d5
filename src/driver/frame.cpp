#include "driver/frame.h"

std::uint32_t pixel[screenPixels];
