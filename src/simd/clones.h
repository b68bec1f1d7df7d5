// clones.h - how the frame's hot row loops are built.
//
// On x86-64 a function marked ORVANELLE_AVX2_CLONES is built twice, for
// AVX2 and for the baseline, and the loader picks one by the processor, so
// one binary runs on any x86-64 and takes the wide shuffles and 16-bit
// multiplies where they exist. Elsewhere the mark is empty and the function
// is built once for the target. Defining ORVANELLE_NO_CLONES builds only
// the baseline, so that its results can be checked on a machine with AVX2.
#pragma once

#if defined(__x86_64__) && !defined(ORVANELLE_NO_CLONES)
#define ORVANELLE_AVX2_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define ORVANELLE_AVX2_CLONES
#endif
