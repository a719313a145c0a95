#include "tests/support/bounds.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "convert/fp_to_32.h"
#include "convert/fp_to_64.h"
#include "pow/cbrt_core.h"
#include "pow/pow_f64_core.h"
#include "pow/pow_native_core.h"
#include "sincos/sincos_f32.h"
#include "sincos/sincos_f64.h"
#include "sincospair/sincospair_f32.h"
#include "sincospair/sincospair_f64.h"
#include "tanpi/tan_paths.h"
#include "tanpi/tanpi_paths.h"
#include "tests/support/support.h"
#include "tools/accuracy/edges.h"
#include "tools/accuracy/registry.h"

namespace nepa::test {

namespace {

constexpr int kUlps = 4;  // neighbours on either side of each point

// --- where a test changes its verdict ---------------------------------------------

// A bit pattern of the tested quantity at which the test's verdict changes
// (within a pattern or two: the table gives the constant as the family's row
// has it, whatever the predicate), and the test's step: 1, or 2^32 where an
// f64 test reads the high word alone (a bound one step off then moves the
// edge by 2^32 patterns, and patterns inside that band are taken too).
// Wide: an f64 pattern; else an f32 pattern, or an integer.
struct Point {
    uint64_t at = 0, step = 0;  // step 0: no point
    bool wide = false;
};
struct Points {
    Point p[2];
};

constexpr uint32_t lowbit(uint32_t m) { return m & (~m + 1); }

// A value compared with (either predicate).
constexpr Points value(float v) { return {{{bits_of(v), 1, false}}}; }
constexpr Points value(double v) { return {{{bits_of(v), 1, true}}}; }
constexpr Points values(float a, float b) { return {{{bits_of(a), 1, false}, {bits_of(b), 1, false}}}; }
constexpr Points values(double a, double b) { return {{{bits_of(a), 1, true}, {bits_of(b), 1, true}}}; }
// A 32-bit pattern compared with: an f32 pattern or an i32 operand.
constexpr Points word(uint32_t w) { return {{{w, 1, false}}}; }
constexpr Points words(uint32_t a, uint32_t b) { return {{{a, 1, false}, {b, 1, false}}}; }
// The high word of an f64 compared with.
constexpr Point hi_point(uint32_t w) { return {uint64_t(w) << 32, uint64_t(1) << 32, true}; }
constexpr Points hi(uint32_t w) { return {{hi_point(w)}}; }
constexpr Points his(uint32_t a, uint32_t b) { return {{hi_point(a), hi_point(b)}}; }
// int32(w - off) > bound, or >= (signed, wrapping): the edges off + bound
// (+ 1) and off + 2^31, where the difference wraps.
constexpr Points window(uint32_t off, uint32_t bound) { return words(off + bound + 1, off + 0x80000000u); }
constexpr Points hi_window(uint32_t off, uint32_t bound) { return his(off + bound + 1, off + 0x80000000u); }
// bound > int32(w + add): the edges bound - add and 2^31 - add.
constexpr Points below_sum(uint32_t add, uint32_t bound) { return words(bound - add, 0x80000000u - add); }
constexpr Points hi_below_sum(uint32_t add, uint32_t bound) { return his(bound - add, 0x80000000u - add); }
// (w & mask) > bound: the first pattern above, stepping by the mask's lowest bit.
constexpr Points masked(uint32_t mask, uint32_t bound) {
    return {{{(bound | (~mask & 0x7fffffffu)) + 1, lowbit(mask), false}}};
}
constexpr Points hi_masked(uint32_t mask, uint32_t bound) {
    return {{{uint64_t((bound | (~mask & 0x7fffffffu)) + 1) << 32, uint64_t(lowbit(mask)) << 32, true}}};
}
// An exponent field tested for zero or all ones (the smallest normal and the
// infinity); hi_field on the high word.
constexpr Points field(uint32_t mask) { return words(lowbit(mask), mask); }
constexpr Points hi_field(uint32_t mask) {
    return {{{uint64_t(lowbit(mask)) << 32, 1, true}, {uint64_t(mask) << 32, 1, true}}};
}

// A row's leading pattern.
constexpr uint32_t w32(const Row& r) { return r.w[0]; }
constexpr float f32of(const Row& r) { return f32(r.w[0]); }
constexpr double f64of(const Row& r) { return f64(uint64_t(r.w[1]) << 32 | r.w[0]); }

// --- the table -----------------------------------------------------------------------

constexpr unsigned F = 1u << int(Cls::full), N = 1u << int(Cls::native), H = 1u << int(Cls::half),
                   RM = 1u << int(Cls::rm), ALL = F | N | H | RM, REDUCED = N | H | RM;
constexpr Elem F32 = Elem::f32, F64 = Elem::f64;

// How the points become arguments.
enum class Shape {
    plain,        // the tested argument itself, the others moderate
    sum_squares,  // hypot: the points are x^2 + y^2; x = y, and y small beside x
    product,      // fma f64: the points are a * b; a = b
    fma_sum,      // fma f32: the points are a * b + c in f64; (s, 1, 0) and (1, s, 0)
    exp_diff,     // fmod, remainder, remquo: x's exponent `n` above y's (n - 1, n, n + 1)
    ldexp_field,  // x's exponent field plus n at 0 and at `n` (the all-ones field)
    y_log,        // pow, powr: the points are y log x, x a power of two
    n_log,        // pown: n log x, small n
    log_over_n,   // rootn: (log x) / n, small n
};

struct Bound {
    const char* stems;  // space separated; * matches any run of characters, ? one
    Elem elem;          // the element type of the export's name
    unsigned cls;
    int arg;            // the argument tested (-1: each floating-point one)
    Points at;
    Shape shape = Shape::plain;
    int n = 0;          // exp_diff, ldexp_field
    bool ln = false;    // y_log, n_log, log_over_n: natural logarithm (else base 2)
};

namespace fam = nepa::fam;
namespace pc = nepa::powroot_common;
namespace cvt = nepa::cvt;

// The bounds of every family with a lane mask (and the saturation bounds of
// the conversions, which settle every lane themselves), by folder: written
// as the family's row has it, or read from the family's header where that
// exposes its block.
const std::vector<Bound>& table() {
    static const std::vector<Bound> t = {
        // basic/minmax.cpp: an infinity or a NaN in either argument.
        {"fmax fmin maxmag minmag fdim", F32, ALL, -1, value(__builtin_inff())},
        {"fmax fmin maxmag minmag fdim", F64, ALL, -1, value(__builtin_inf())},

        // basic/divsqrt.cpp
        {"div", F32, REDUCED, 1, window(0x00800000u, 0x7dffffffu)},  // div_f32_block: (y - low) & mag > bound
        {"div", F64, ALL, 1, hi_field(0x7ff00000u)},                  // div_f64_block: y & ~sign_frac == 0
        {"inv", F32, REDUCED, 0, window(0x00800000u, 0x7dffe800u)},  // inv_f32_block
        {"inv", F64, F, 0, hi_field(0x7ff00000u)},                    // inv_f64_full_block: sign_frac
        // inv_f64_native_block: (h + rebase) << 1 > bound, rebase 0x3ff00000,
        // bound 0x7f7fffff: exponent fields 0 and from 2045 (2^1022).
        {"inv", F64, N, 0, his(0x00100000u, 0x7fd00000u)},
        {"sqrt", F32, H, 0, window(0x80800000u, 0xfeffffffu)},       // sqrt_f32_half_block
        {"rsqrt", F32, ALL, 0, window(0x80800000u, 0xfeffffffu)},    // rsqrt_f32_full_block, rsqrt_f32_native_block
        {"rsqrt", F64, F, 0, hi_window(0x83500000u, 0xfc7fffffu)},   // rsqrt_f64_full_block
        {"rsqrt", F64, N, 0, hi_window(0x80300000u, 0xff9fffffu)},   // rsqrt_f64_native_block
        {"hypot", F32, F, -1, words(0x60a00000u, 0x1e300000u), Shape::sum_squares},  // hypot_f32_full_block: hi, lo
        {"hypot", F64, ALL, -1, his(0x44100000u, 0x3bc00000u), Shape::sum_squares},   // hypot_f64_block: hi, lo

        // basic/remainder.cpp: the exponent difference and y's window.
        {"fmod remainder remquo", F32, F, -1, {}, Shape::exp_diff, 11},
        {"fmod remainder remquo", F64, F, -1, {}, Shape::exp_diff, 25},
        {"fmod", F32, F, 1, window(0x8c000000u, 0xf28fffffu)},
        {"remainder remquo", F32, F, 1, window(0x8c000000u, 0xed7fffffu)},
        {"fmod", F64, F, 1, hi_window(0x83300000u, 0xfcbfffffu)},
        {"remainder remquo", F64, F, 1, hi_window(0x83300000u, 0xfb1fffffu)},

        // basic/expfrac.cpp
        {"frexp ilogb logb modf fract", F32, F, 0, field(0x7f800000u)},
        {"frexp ilogb logb modf fract", F64, F, 0, hi_field(0x7ff00000u)},
        {"ldexp", F32, F, 0, field(0x7f800000u)},
        {"ldexp", F64, F, 0, hi_field(0x7ff00000u)},
        {"ldexp", F32, F, -1, {}, Shape::ldexp_field, 255},  // ldexp_block: emax
        {"ldexp", F64, F, -1, {}, Shape::ldexp_field, 2047},
        {"ldexp", F32, F, 1, words(65536u, 0xffff0000u)},     // ldexp_block: nmax, nmin
        {"ldexp", F64, F, 1, words(65536u, 0xffff0000u)},
        {"nextafter", F32, F, -1, field(0x7f800000u)},
        {"nextafter", F64, F, -1, hi_field(0x7ff00000u)},

        // basic/fma.cpp
        {"fma", F32, ALL, -1, hi_window(0xb8200000u, 0x8fbfffffu), Shape::fma_sum},  // fma_f32_block: range_base, range_above
        {"fma", F64, F, 0, value(0x1p300)},          // fma_f64_block: factor_max
        {"fma", F64, F, 1, value(0x1p300)},
        {"fma", F64, F, 2, values(0x1p-1022, __builtin_inf())},  // normal_min, inf
        {"fma", F64, F, -1, value(0x1p-669), Shape::product},     // product_min

        // explog/explog_f32.cpp: every class of a function has the same values.
        {"exp", F32, ALL, 0, value(0x1.5d589ep+6f)},                    // expf_*_block: bound
        {"exp", F32, ALL, 0, values(0x1.62e42ep+6f, -0x1.9fe368p+6f)},  // over, under (settled)
        {"exp2", F32, ALL, 0, value(126.0f)},
        {"exp10", F32, ALL, 0, value(0x1.2f703p+5f)},
        {"expm1", F32, ALL, 0, value(0x1.5a92d6p+6f)},
        {"log", F32, ALL, 0, below_sum(0x00800000u, 0x01000000u)},  // logf_*_block: addend, bound
        {"log2 log10", F32, ALL, 0, values(0x1p-126f, 0x1.fffffep+127f)},  // min_normal, max_finite
        {"log1p", F32, F, 0, values(-0x1.fffffep-1f, 0x1p+118f)},  // log1pf_full_block: lower, upper
        // log1pf_native_block: bound > pattern(1 + x) + addend, addend
        // 0x01000000, bound 0x01800000: 1 + x outside [2^-126, 2^127).
        {"log1p", F32, N, 0, values(-1.0f, 0x1p+127f)},

        // explog/explog_f64.cpp
        {"exp", F64, ALL, 0, hi(0x4086232au)},  // exp_*_block: bound
        {"exp", F64, ALL, 0, values(0x1.62e42fefa39efp+9, -0x1.74910d52d3051p+9)},  // ovf, unf (settled)
        {"exp2", F64, ALL, 0, hi(0x408fefffu)},
        {"exp10", F64, ALL, 0, hi(0x40733a70u)},
        {"expm1", F64, ALL, 0, value(0x1.61da04cbafe43p+9)},
        {"log log2 log10", F64, ALL, 0, values(0x1p-1022, 0x1.fffffffffffffp+1023)},  // dmin, dmax
        {"log1p", F64, ALL, 0, values(-0x1.fffffffffffffp-1, 0x1.ffffffffffp+1012)},  // lo, hi

        // sincos/: |x| beyond the fast path's bound (the large path settles
        // the lanes), for the f64 cosine |pi/2 - |x||.
        {"sin", F32, F, 0, value(f32of(fam::sincos_f32::sin_full.bound))},
        {"sin", F32, N, 0, value(f32of(fam::sincos_f32::sin_native.bound))},
        {"sin", F32, H, 0, value(f32of(fam::sincos_f32::sin_half.bound))},
        {"sin", F32, RM, 0, value(f32of(fam::sincos_f32::sin_rm.bound))},
        {"cos", F32, F, 0, value(f32of(fam::sincos_f32::cos_full.bound))},
        {"cos", F32, N, 0, value(f32of(fam::sincos_f32::cos_native.bound))},
        {"cos", F32, H, 0, value(f32of(fam::sincos_f32::cos_half.bound))},
        {"cos", F32, RM, 0, value(f32of(fam::sincos_f32::cos_rm.bound))},
        {"sin", F64, F, 0, value(f64of(fam::sincos_f64::sin_full.bound))},
        {"sin", F64, N, 0, value(f64of(fam::sincos_f64::sin_native.bound))},
        {"cos", F64, F, 0, value(f64of(fam::sincos_f64::cos_full.bound) + f64of(fam::sincos_f64::cos_full.pio2))},
        {"cos", F64, N, 0, value(f64of(fam::sincos_f64::cos_native.bound) + f64of(fam::sincos_f64::cos_native.pio2))},

        // sincospair/
        {"sincos", F32, F, 0, value(f32of(fam::sincospair_f32::sincos_full.bound))},
        {"sincos", F32, N, 0, value(f32of(fam::sincospair_f32::sincos_native.bound))},
        {"sincos", F32, RM, 0, value(f32of(fam::sincospair_f32::sincos_rm.bound))},
        {"sincosreg", F32, F, 0, value(f32of(fam::sincospair_f32::sincosreg_full.bound))},
        {"sincosreg", F32, N, 0, value(f32of(fam::sincospair_f32::sincosreg_native.bound))},
        {"sincos", F64, F, 0, value(f64of(fam::sincospair_f64::sincos_full.bound))},
        {"sincos", F64, N, 0, value(f64of(fam::sincospair_f64::sincos_native.bound))},
        {"sincosreg", F64, F, 0, value(f64of(fam::sincospair_f64::sincosreg_full.bound))},
        {"sincosreg", F64, N, 0, value(f64of(fam::sincospair_f64::sincosreg_native.bound))},

        // tanpi/
        {"tan", F32, F, 0, value(f32of(fam::tan_paths::blk<float, Cls::full>.bound))},
        {"tan", F32, N, 0, value(f32of(fam::tan_paths::blk<float, Cls::native>.bound))},
        {"tan", F32, H, 0, value(f32of(fam::tan_paths::blk<float, Cls::half>.bound))},
        {"tan", F32, RM, 0, value(f32of(fam::tan_paths::blk<float, Cls::rm>.bound))},
        {"tan", F64, F, 0, value(f64of(fam::tan_paths::blk<double, Cls::full>.bound))},
        {"tan", F64, N, 0, value(f64of(fam::tan_paths::blk<double, Cls::native>.bound))},
        {"tanpi", F32, F, 0, field(w32(fam::tanpi_paths::blk<float, Cls::full>.expmask))},
        {"tanpi", F32, N, 0, field(w32(fam::tanpi_paths::blk<float, Cls::native>.expmask))},
        {"tanpi", F64, F, 0, hi_field(fam::tanpi_paths::blk<double, Cls::full>.expmask.w[1])},
        {"tanpi", F64, N, 0, hi_field(fam::tanpi_paths::blk<double, Cls::native>.expmask.w[1])},
        {"sinpi cospi", F32, ALL, 0, values(0x1p+22f, 0x1p+31f)},  // sinpi_f32.cpp block: bound, two31 (settled)

        // pow/: the cube roots' windows, read from the core's blocks.
        {"cbrt rcbrt", F32, ALL, 0, window(w32(pc::cbrt32_block<true>{}.sub), w32(pc::cbrt32_block<true>{}.bound))},
        {"cbrt rcbrt", F64, ALL, 0, hi_window(w32(pc::cbrt64_block<true, 8>{}.sub), w32(pc::cbrt64_block<true, 8>{}.bound))},
        // The f64 full-precision core: x positive normal, |y| from the high
        // word 0x7f800000, z = y log2 |x| by the function's zbound
        // (pow/pow_f64.cpp).
        {"pow powr pown rootn", F64, F, 0, hi_below_sum(w32(pc::pow64_block{}.xadd), w32(pc::pow64_block{}.xbound))},
        {"pow powr", F64, F, 1, hi(w32(pc::pow64_block{}.ybound))},
        {"pow powr", F64, F, -1, hi(0x408f3fffu), Shape::y_log},
        {"pown", F64, F, -1, hi(0x408eefffu), Shape::n_log},
        {"rootn", F64, F, -1, hi(0x408fefffu), Shape::log_over_n},
        // The f64 native core: t = y ln x.
        {"pow powr pown rootn", F64, N, 0, hi_below_sum(w32(pc::native64_block{}.xadd), w32(pc::native64_block{}.xbound))},
        {"pow powr", F64, N, 1, hi(w32(pc::native64_block{}.ybound))},
        {"pow powr", F64, N, -1, hi(w32(pc::native64_block{}.tbound)), Shape::y_log, 0, true},
        {"pown", F64, N, -1, hi(w32(pc::native64_block{}.tbound)), Shape::n_log, 0, true},
        {"rootn", F64, N, -1, hi(w32(pc::native64_block{}.tbound)), Shape::log_over_n, 0, true},
        // f32: x's window (xsub, xbound: every f32 power), |y| against the
        // infinity, and t = y ln x by each block's tbound: pow_f32.cpp (t in
        // f64, its high word), pow_f32_native.cpp, pow_f32_df.cpp.
        {"pow powr pown rootn", F32, ALL, 0, window(0x80800000u, 0xfeffffffu)},
        {"pow powr", F32, ALL, 1, value(__builtin_inff())},
        {"pow", F32, F, -1, hi(0x4059fe36u), Shape::y_log, 0, true},
        {"pow powr", F32, REDUCED, -1, value(0x1.5d34p+6f), Shape::y_log, 0, true},
        {"pown", F32, N, -1, value(0x1.5d34p+6f), Shape::n_log, 0, true},
        {"rootn", F32, N, -1, value(0x1.5d34p+6f), Shape::log_over_n, 0, true},
        {"powr", F32, F, -1, value(0x1.033ep+6f), Shape::y_log, 0, true},
        {"pown", F32, F, -1, value(0x1.5d34p+6f), Shape::n_log, 0, true},
        {"rootn", F32, F, -1, value(0x1.5d34p+6f), Shape::log_over_n, 0, true},

        // convert/: the rounded value against the saturation bounds, the
        // unsigned top band and the 64-bit paths, read from the headers'
        // blocks (the same in every rounding mode).
        {"cvtfptoi32rt?sat", F32, F, 0, value(f32of(cvt::i32sat_consts<float, 0>.bound))},
        {"cvtfptoi32rt?sat", F64, F, 0, hi(w32(cvt::i32sat_consts<double, 0>.bound))},
        {"cvtfptou32rt?sat cvtfptou32rt?nosat", F32, F, 0, values(f32of(cvt::u32nosat_consts<float, 0>.band), 0x1p+32f)},
        {"cvtfptou32rt?sat cvtfptou32rt?nosat", F64, F, 0, values(f64of(cvt::u32nosat_consts<double, 0>.band), 0x1p+32)},
        {"cvtfptou32rt?sat", F32, F, 0, value(f32of(cvt::u32sat_consts<float, 0>.sat))},
        {"cvtfptou32rt?sat", F64, F, 0, hi(w32(cvt::u32sat_consts<double, 0>.sat))},
        {"cvtfptoi64rt?sat cvtfptoi64rt?nosat", F32, F, 0,
         values(f32of(cvt::f32to64_consts<true, 0, true>.small), f32of(cvt::f32to64_consts<true, 0, true>.range))},
        {"cvtfptou64rt?sat cvtfptou64rt?nosat", F32, F, 0,
         values(f32of(cvt::f32to64_consts<false, 0, true>.small), f32of(cvt::f32to64_consts<false, 0, true>.range))},
        {"cvtfptoi64rt?sat cvtfptoi64rt?nosat", F64, F, 0,
         his(w32(cvt::f64toi64_consts<0, true>.small_hi), w32(cvt::f64toi64_consts<0, true>.range_hi))},
        {"cvtfptoi64rt?sat cvtfptoi64rt?nosat", F64, F, 0,
         values(f64of(cvt::f64toi64_consts<0, true>.small), f64of(cvt::f64toi64_consts<0, true>.range))},
        {"cvtfptou64rt?sat cvtfptou64rt?nosat", F64, F, 0,
         his(w32(cvt::f64tou64_consts<0, true>.small_hi), w32(cvt::f64tou64_consts<0, true>.range_hi))},
        {"cvtfptou64rt?sat cvtfptou64rt?nosat", F64, F, 0,
         values(f64of(cvt::f64tou64_consts<0, true>.small), f64of(cvt::f64tou64_consts<0, true>.range))},

        // invtrig/
        {"asin acos", F32, ALL, 0, value(1.0f)},  // asinf_*_block, acosf_*_block: bound (+-1)
        {"asin acos", F64, ALL, 0, value(1.0)},
        {"atan", F32, N, 0, value(__builtin_inff())},  // atanf_native_block: inf
        {"atan", F64, N, 0, value(__builtin_inf())},
        {"atanpi atan2 atan2pi", F32, ALL, -1, window(0x81000000u, 0xfc000000u)},  // *_block: off, bound
        {"atanpi atan2 atan2pi", F64, ALL, -1, hi_window(0x80300000u, 0xfdd00000u)},
        {"asinpi acospi", F32, ALL, 0, value(1.0f)},  // one, m1
        {"asinpi acospi", F64, ALL, 0, value(1.0)},
        {"asinpi", F64, ALL, 0, value(0x1.921fb54442d18p-969)},  // kAsinpiTiny

        // hyperbolic/
        {"sinh cosh", F32, ALL, 0, value(0x1.5d589cp+6f)},  // sinhcosh_f32.cpp block: bound
        {"sinh cosh", F64, ALL, 0, hi(0x40861d99u)},         // sinh_block, cosh_block: bound
        {"tanh", F32, ALL, 0, masked(0x7ff80000u, 0x7f000000u)},  // idx, bound
        {"tanh", F64, ALL, 0, hi_masked(0x7ffe0000u, 0x7fe00000u)},
        {"asinh", F32, ALL, 0, value(0x1.fffffep+127f)},     // maxf
        {"asinh", F64, ALL, 0, value(0x1.fffffffffffffp+1023)},
        {"acosh", F32, ALL, 0, values(1.0f, 0x1.fffffep+127f)},  // one, maxf
        {"acosh", F64, ALL, 0, values(1.0, 0x1.fffffffffffffp+1023)},
        {"atanh", F32, ALL, 0, value(1.0f)},
        {"atanh", F64, ALL, 0, value(1.0)},

        // special/erf_f32.cpp, erf_f64.cpp: erfc from the bound up.
        {"erfc", F32, ALL, 0, value(0x1.41bbf6p+3f)},
        {"erfc", F64, ALL, 0, value(0x1.b39dc41e48bfdp+4)},
    };
    return t;
}

// --- matching ------------------------------------------------------------------------

bool glob(const char* p, const char* s) {
    if (!*p) return !*s;
    if (*p == '*') return glob(p + 1, s) || (*s && glob(p, s + 1));
    return *s && (*p == '?' || *p == *s) && glob(p + 1, s + 1);
}
// The stem patterns of b (its space-separated list), in order.
std::vector<std::string> patterns(const Bound& b) {
    const std::string all = b.stems;
    std::vector<std::string> out;
    for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find(' ', at), all.size());
        out.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}
bool names(const Bound& b, const std::string& stem) {
    for (const std::string& pat : patterns(b))
        if (glob(pat.c_str(), stem.c_str())) return true;
    return false;
}
bool applies(const Bound& b, const abi::Export& x) {
    return b.elem == x.elem && (b.cls & 1u << int(x.cls)) && names(b, x.stem);
}

// --- arguments -------------------------------------------------------------------------

bool is_float(Elem e) { return e == Elem::f32 || e == Elem::f64; }
Bits sign_of(Elem e) { return e == Elem::f32 ? Bits(0x80000000u) : Bits(0x8000000000000000ull); }
Bits mask_of(Elem e) { return size_of(e) == 4 ? Bits(0xffffffffu) : ~Bits(0); }

double as_double(Elem e, Bits b) { return e == Elem::f32 ? double(f32(uint32_t(b))) : f64(b); }
// A double as an element of e (rounded once); false where that is not finite.
bool of_double(Elem e, double v, Bits& b) {
    if (e == Elem::f32) {
        const float f = float(v);
        b = bits_of(f);
        return __builtin_isfinite(f);
    }
    b = bits_of(v);
    return __builtin_isfinite(v);
}

// c and its neighbours, kUlps on either side, with both signs for floating
// point (wrapping at the ends of the patterns).
void around(Elem e, Bits c, std::vector<Bits>& out) {
    for (int k = -kUlps; k < kUlps; ++k) {
        const Bits b = (c + Bits(int64_t(k))) & mask_of(e);
        out.push_back(b);
        if (is_float(e)) out.push_back(b ^ sign_of(e));
    }
}

// The centres of a point: the point, and for a high-word test the middle
// and the far end of the step on either side.
std::vector<Bits> centres(const Point& p) {
    if (p.step <= 1) return {p.at};
    std::vector<Bits> c;
    for (int j = -2; j <= 2; ++j) c.push_back(p.at + Bits(int64_t(j)) * (p.step / 2));
    return c;
}
double point_value(const Point& p, Bits c) { return as_double(p.wide ? Elem::f64 : Elem::f32, c); }

// An argument beside the tested one: a moderate floating-point value (2^-8
// to 2^8, either sign) or a small integer.
Bits partner(Elem e, Rng& r) {
    if (is_float(e)) {
        const bool f32 = e == Elem::f32;
        const int mant = f32 ? 23 : 52;
        const uint64_t ex = uint64_t((f32 ? 127 : 1023) - 8 + int(r.below(17)));
        return (r.below(2) ? sign_of(e) : 0) | ex << mant | (r.next() >> (64 - mant));
    }
    return Bits(int64_t(r.below(21)) - 5) & mask_of(e);
}

// An argument of the tested one's magnitude or up to 2^30 below it (either
// sign): where both arguments are large or small together (atan2 near its
// window's ends).
Bits beside(Elem e, Bits v, Rng& r) {
    const int mant = e == Elem::f32 ? 23 : 52, top = e == Elem::f32 ? 255 : 2047;
    const int E = int((v & ~sign_of(e)) >> mant);
    if (E == 0 || E == top) return partner(e, r);
    const Bits ex = Bits(std::max(1, E - int(r.below(31))));
    return (r.below(2) ? sign_of(e) : 0) | ex << mant | (r.next() >> (64 - mant));
}

// e^a in double arithmetic alone (every platform the same bits): a = k ln 2
// + r, |r| <= ln 2 / 2, and the series of e^r to r^24 (a few ulps; the
// arguments are sampled around it).
double exp_plain(double a) {
    const double k = __builtin_rint(a * 1.4426950408889634);
    const double r = (a - k * 0x1.62e42feep-1) - k * 0x1.a39ef35793c76p-33;
    double s = 1;
    for (int i = 24; i >= 1; --i) s = 1 + s * r / i;
    return __builtin_ldexp(s, int(k));
}

struct Maker {
    const abi::Export& x;
    Rng r;
    std::vector<Args> out;

    int nin() const { return x.sig.nin; }
    Elem in(int i) const { return x.sig.in[i]; }

    // v in argument i, the others moderate (two tuples) or, where of v's
    // type, beside v (four).
    void with_partners(int i, Bits v) {
        for (int rep = 0; rep < (nin() > 1 ? 6 : 1); ++rep) {
            Args a(static_cast<size_t>(nin()));
            for (int j = 0; j < nin(); ++j)
                a[size_t(j)] = j == i ? v : rep >= 2 && in(j) == in(i) ? beside(in(j), v, r) : partner(in(j), r);
            out.push_back(std::move(a));
        }
    }
    void tuple(std::initializer_list<Bits> v) { out.emplace_back(v); }
    // Each value around the double v in argument i (nothing where v is not
    // a finite element), the others given.
    template <class F> void around_value(int i, double v, F make) {
        Bits c;
        if (!of_double(in(i), v, c)) return;
        std::vector<Bits> vs;
        around(in(i), c, vs);
        for (Bits b : vs) make(b);
    }

    void plain(const Bound& b, int i) {
        for (const Point& p : b.at.p) {
            if (!p.step) continue;
            std::vector<Bits> vs;
            for (Bits c : centres(p)) around(in(i), c, vs);
            for (Bits v : vs) with_partners(i, v);
        }
    }

    void shaped(const Bound& b) {
        const Elem e = in(0);
        const double ln2 = 0.6931471805599453;
        switch (b.shape) {
        case Shape::exp_diff: {
            // x at y's binade times 2^(n - 1), 2^n and 2^(n + 1).
            const int mant = e == Elem::f32 ? 23 : 52;
            const Bits expo = e == Elem::f32 ? Bits(0x7f800000u) : Bits(0x7ff0000000000000ull);
            for (double y : {1.0, 1.75, 0x1.8p-60, 0x1.4p+40}) {
                Bits yb;
                of_double(e, y, yb);
                for (int j = b.n; j <= b.n + 2; ++j) {
                    std::vector<Bits> vs;
                    around(e, (yb & expo) + (Bits(j) << mant), vs);
                    for (Bits v : vs) tuple({v, yb}), tuple({v, yb ^ sign_of(e)});
                }
            }
            return;
        }
        case Shape::ldexp_field: {
            // The new field at 0 and at the all-ones field.
            const int shift = e == Elem::f32 ? 23 : 52;
            for (double v : {1.5, 0x1.8p-100, 0x1.4p+100}) {
                Bits xb;
                of_double(e, v, xb);
                const int E = int((xb & ~sign_of(e)) >> shift);
                for (int target : {0, b.n})
                    for (int k = -kUlps; k < kUlps; ++k) {
                        const Bits n = Bits(uint32_t(target - E + k));
                        tuple({xb, n}), tuple({xb ^ sign_of(e), n});
                    }
            }
            return;
        }
        default: break;
        }
        for (const Point& p : b.at.p) {
            if (!p.step) continue;
            for (Bits c : centres(p)) {
                const double t = point_value(p, c);
                if (!(t > 0) || !__builtin_isfinite(t)) continue;
                switch (b.shape) {
                case Shape::sum_squares: {
                    Bits x0;
                    if (!of_double(e, sqrt(t / 2), x0)) break;
                    around_value(0, sqrt(t / 2), [&](Bits v) { tuple({v, x0}), tuple({v, v}); });
                    around_value(0, sqrt(t), [&](Bits v) {
                        Bits small;
                        of_double(e, as_double(e, v) * 0x1p-30, small);
                        tuple({v, small});
                    });
                    break;
                }
                case Shape::product: {
                    Bits a0;
                    if (!of_double(e, sqrt(t), a0)) break;
                    around_value(0, sqrt(t), [&](Bits v) { with_partners_third(v, a0); });
                    break;
                }
                case Shape::fma_sum: {
                    Bits one, zero = 0;
                    of_double(e, 1.0, one);
                    around_value(0, t, [&](Bits v) { tuple({v, one, zero}), tuple({one, v, zero}); });
                    break;
                }
                case Shape::y_log:
                    // x = 2^k: log x exact (k, or k ln 2).
                    for (int k : {1, -1, 4, -8}) {
                        Bits xb;
                        of_double(in(0), __builtin_ldexp(1.0, k), xb);
                        around_value(1, t / (k * (b.ln ? ln2 : 1.0)), [&](Bits v) { tuple({xb, v}); });
                    }
                    break;
                case Shape::n_log:
                case Shape::log_over_n:
                    for (int n : {1, 2, 3, 7, -1, -2, -3}) {
                        const double lx = b.shape == Shape::n_log ? t / n : t * n;
                        const double xv = exp_plain(b.ln ? lx : lx * ln2);
                        if (!(xv > 0x1p-1020) || !__builtin_isfinite(xv)) continue;
                        around_value(0, xv, [&](Bits v) { tuple({v, Bits(uint32_t(n))}); });
                    }
                    break;
                default: break;
                }
            }
        }
    }
    // fma: a and b at a0 and around it, c moderate.
    void with_partners_third(Bits a, Bits a0) {
        for (int rep = 0; rep < 2; ++rep) tuple({a, a0, partner(in(2), r)});
    }

    void bound(const Bound& b) {
        if (b.shape != Shape::plain) return shaped(b);
        for (int i = 0; i < nin(); ++i)
            if (i == b.arg || (b.arg < 0 && is_float(in(i)))) plain(b, i);
    }

    // The registry's hard points of the stem, in each floating-point argument.
    void hard_points(const std::vector<double>& edges) {
        for (int i = 0; i < nin(); ++i) {
            if (!is_float(in(i))) continue;
            for (double v : edges) around_value(i, v, [&](Bits b) { with_partners(i, b); });
        }
    }
};

using namespace nepa::acc::edges;

const std::map<std::string, std::vector<double>>& registry_edges() {
#define NEPA_EDGES(stem, reference, full32, full64, native32, native64, half, edges, bench, pad, sleef, libm) {#stem, edges},
    static const std::map<std::string, std::vector<double>> m = {NEPA_REGISTRY(NEPA_EDGES)};
#undef NEPA_EDGES
    return m;
}

} // namespace

std::vector<Args> bound_cases(const abi::Export& x, uint64_t seed) {
    Maker m{x, Rng(seed), {}};
    for (const Bound& b : table())
        if (applies(b, x)) m.bound(b);
    const auto it = registry_edges().find(x.stem);
    if (it != registry_edges().end()) m.hard_points(it->second);
    // Each tuple once, in the order made.
    std::vector<Args> out;
    std::set<Args> seen;
    for (Args& a : m.out)
        if (seen.insert(a).second) out.push_back(std::move(a));
    return out;
}

int unmatched_bounds(const std::vector<abi::Export>& xs) {
    int bad = 0;
    for (const Bound& b : table()) {
        for (const std::string& pat : patterns(b)) {
            bool found = false;
            for (const auto& x : xs) {
                if (x.elem != b.elem || !(b.cls & 1u << int(x.cls)) || !glob(pat.c_str(), x.stem.c_str())) continue;
                found = true;
                // A plain point is a pattern of its argument's width.
                for (int i = 0; i < x.sig.nin; ++i)
                    if (b.shape == Shape::plain && (i == b.arg || (b.arg < 0 && is_float(x.sig.in[i]))))
                        for (const Point& p : b.at.p)
                            if (p.step && p.wide != (size_of(x.sig.in[i]) == 8)) found = false;
                break;
            }
            if (!found) {
                fprintf(stderr, "bound table: \"%s\" (%s) names no export of that element type and class, or its point "
                                "is not of its argument's width\n", pat.c_str(), b.elem == Elem::f32 ? "f32" : "f64");
                ++bad;
            }
        }
    }
    return bad;
}

} // namespace nepa::test
