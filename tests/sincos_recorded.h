// Recorded special-case calls of the test kernels in tests/sincos_recorded.cpp.
#pragma once

#include <stdint.h>

namespace nepa::rec {

struct Call {
    uint64_t x, slot;  // the lane's argument bits and the result slot's bits on entry
};
extern Call calls[64];
extern int ncalls;

} // namespace nepa::rec

// The recorded kernels (the library's convention; tests call them through
// the harness with the signature of the export of the same name).
#define NEPA_REC_KERNELS(X)                                                                       \
    X(sinf1, sin, float, full, 1) X(sinf3, sin, float, full, 3) X(sinf4, sin, float, full, 4)        \
    X(cosf8, cos, float, full, 8) X(sinf16_native, sin, float, native, 16)                          \
    X(cosf4_native, cos, float, native, 4) X(sin16, sin, double, full, 16)                          \
    X(cos16, cos, double, full, 16) X(sin4, sin, double, full, 4) X(sin8_native, sin, double, native, 8) \
    X(cos1_native, cos, double, native, 1)
