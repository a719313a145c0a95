// Tables of known values, run through every width of a combination.
#pragma once

#include <string>
#include <vector>

#include "tests/support/inputs.h"
#include "tests/support/support.h"

namespace nepa::test {

// One known value: the argument bits and the bits of the (first) result.
struct Case {
    Args x;
    Bits want;
};

// Runs the table through all six widths of (stem, element type, class): at
// every width each case goes into every lane that the vector owns (lanes 0-2
// at width 3) in turn, next to the other cases, and every lane is compared
// bit for bit; every call is also checked against the calling convention.
// With every_lane false, long generated tables are packed densely instead
// (each case in one lane per width).  Returns the MXCSR status flags that the
// calls left, ORed.
uint32_t run_table(const std::string& stem, Elem e, const std::vector<Case>& cases, const abi::CallOptions& o = {},
                   Cls cls = Cls::full, bool every_lane = true);

// The four rounding modes as the caller's MXCSR (exceptions masked, flags clear).
enum Mode { nearest = 0, down = 1, up = 2, toward_zero = 3 };
inline uint32_t mxcsr_of(Mode m) { return 0x1f80u | uint32_t(m) << 13; }
inline const char* mode_name(Mode m) {
    static const char* const n[] = {"to nearest", "down", "up", "toward zero"};
    return n[m];
}
constexpr uint32_t kInvalid = 0x01, kInexact = 0x20;

// Element bits of a value of the element type.
inline Bits fbits(Elem e, double v) {
    return e == Elem::f32 ? Bits(__builtin_bit_cast(uint32_t, float(v))) : __builtin_bit_cast(uint64_t, v);
}

} // namespace nepa::test
