// The table of lane-mask bounds (tests/support/bound_rows.h), part by part:
// each part, compiled on its own with NEPA_BOUND_PART set
// (tests/support/bound_rows.cmake), includes one library source with its
// kernels left out, or the headers that hold a family's blocks, and reads
// every bound from the block that the family's flags() or settle() compare
// with, through the family's own accessor where it has one.  The entries of
// one stem keep their order: an export's inputs are made entry by entry.
#include "frame/frame.h"
#include "module/kernels.h"
#undef NEPA_DEFINE_KERNELS
#define NEPA_DEFINE_KERNELS(...)

#include "tests/support/bound_rows.h"

namespace nepa::test::bound_rows {
namespace {
// The window of patterns from `low`: (w - low) & mag > bound, or int32(w -
// low) > bound (a block's rows low and bound, or off and bound).
template <class B> constexpr Points from_low(const B& c) { return window(w32(c.low), w32(c.bound)); }
template <class B> constexpr Points hi_from_low(const B& c) { return hi_window(w32(c.low), w32(c.bound)); }
template <class B> constexpr Points from_off(const B& c) { return window(w32(c.off), w32(c.bound)); }
template <class B> constexpr Points hi_from_off(const B& c) { return hi_window(w32(c.off), w32(c.bound)); }
constexpr float magnitude(float v) { return __builtin_fabsf(v); }
constexpr double magnitude(double v) { return __builtin_fabs(v); }
} // namespace
} // namespace nepa::test::bound_rows

#if NEPA_BOUND_PART == 1
// basic/minmax.cpp: an infinity or a NaN in either argument (the frame's
// inf_or_nan: the format's exponent field, no block).
NEPA_BOUND_ROWS("basic/minmax.cpp",
    {"fmax fmin maxmag minmag fdim", F32, ALL, -1, value(__builtin_inff())},
    {"fmax fmin maxmag minmag fdim", F64, ALL, -1, value(__builtin_inf())})

#elif NEPA_BOUND_PART == 2
#include "basic/divsqrt.cpp"
namespace nepa::test::bound_rows {
namespace {
// y & ~sign_frac == 0: the exponent field of the high word, at zero and at all ones.
constexpr Points hi_field_of(const Row& sign_frac) { return hi_field(~hi32(sign_frac)); }
// inv f64 native: int32((h + rebase) << 1) > bound puts E + rebase's field
// (mod 2048) in the top 11 bits, the sign shifted out: the fields whose sum
// lies from (bound + 1) >> 21 to 1023 are flagged, those from 1024 up (a
// negative word) are not.  The edges: the first field flagged, and the
// first not flagged after the wrap.
template <class B> constexpr Points inv_native_edges(const B& c) {
    const uint32_t base = w32(c.rebase) >> 20;
    return his(((1024u - base) & 0x7ffu) << 20, ((((w32(c.bound) + 1) >> 21) - base) & 0x7ffu) << 20);
}
} // namespace
} // namespace nepa::test::bound_rows
NEPA_BOUND_ROWS("basic/divsqrt.cpp",
    {"div", F32, N, 1, from_low(fam::div_f32_consts<Cls::native>)},
    {"div", F32, H, 1, from_low(fam::div_f32_consts<Cls::half>)},
    {"div", F32, RM, 1, from_low(fam::div_f32_consts<Cls::rm>)},
    {"div", F64, F, 1, hi_field_of(fam::div_f64_consts<Cls::full>.sign_frac)},
    {"div", F64, N, 1, hi_field_of(fam::div_f64_consts<Cls::native>.sign_frac)},
    {"inv", F32, N, 0, from_low(fam::inv_f32_consts<Cls::native>)},
    {"inv", F32, H, 0, from_low(fam::inv_f32_consts<Cls::half>)},
    {"inv", F32, RM, 0, from_low(fam::inv_f32_consts<Cls::rm>)},
    {"inv", F64, F, 0, hi_field_of(fam::inv_f64_full_consts<Cls::full>.sign_frac)},
    {"inv", F64, N, 0, inv_native_edges(fam::inv_f64_native_consts<Cls::native>)},
    {"sqrt", F32, H, 0, from_low(fam::sqrt_f32_half_consts<Cls::half>)},
    {"rsqrt", F32, F, 0, from_low(fam::rsqrt<float, Cls::full>::c)},
    {"rsqrt", F32, N, 0, from_low(fam::rsqrt<float, Cls::native>::c)},
    {"rsqrt", F32, H, 0, from_low(fam::rsqrt<float, Cls::half>::c)},
    {"rsqrt", F64, F, 0, hi_from_low(fam::rsqrt<double, Cls::full>::c)},
    {"rsqrt", F64, N, 0, hi_from_low(fam::rsqrt<double, Cls::native>::c)},
    // The sum of squares outside [lo, hi].
    {"hypot", F32, F, -1, words(w32(fam::hypot<float, Cls::full>::c.hi), w32(fam::hypot<float, Cls::full>::c.lo)),
     Shape::sum_squares},
    {"hypot", F64, F, -1, his(w32(fam::hypot<double, Cls::full>::c.hi), w32(fam::hypot<double, Cls::full>::c.lo)),
     Shape::sum_squares},
    {"hypot", F64, N, -1, his(w32(fam::hypot<double, Cls::native>::c.hi), w32(fam::hypot<double, Cls::native>::c.lo)),
     Shape::sum_squares})

#elif NEPA_BOUND_PART == 3
#include "basic/remainder.cpp"
// The exponent difference (bound), then y's window (off, win).
NEPA_BOUND_ROWS("basic/remainder.cpp",
    {"fmod", F32, F, -1, {}, Shape::exp_diff, int(w32(fam::fmod_consts<float>.bound))},
    {"remainder", F32, F, -1, {}, Shape::exp_diff, int(w32(fam::remainder_consts<float>.bound))},
    {"remquo", F32, F, -1, {}, Shape::exp_diff, int(w32(fam::remquo_consts<float>.bound))},
    {"fmod", F64, F, -1, {}, Shape::exp_diff, int(w32(fam::fmod_consts<double>.bound))},
    {"remainder", F64, F, -1, {}, Shape::exp_diff, int(w32(fam::remainder_consts<double>.bound))},
    {"remquo", F64, F, -1, {}, Shape::exp_diff, int(w32(fam::remquo_consts<double>.bound))},
    {"fmod", F32, F, 1, window(w32(fam::fmod_consts<float>.off), w32(fam::fmod_consts<float>.win))},
    {"remainder", F32, F, 1, window(w32(fam::remainder_consts<float>.off), w32(fam::remainder_consts<float>.win))},
    {"remquo", F32, F, 1, window(w32(fam::remquo_consts<float>.off), w32(fam::remquo_consts<float>.win))},
    {"fmod", F64, F, 1, hi_window(w32(fam::fmod_consts<double>.off), w32(fam::fmod_consts<double>.win))},
    {"remainder", F64, F, 1, hi_window(w32(fam::remainder_consts<double>.off), w32(fam::remainder_consts<double>.win))},
    {"remquo", F64, F, 1, hi_window(w32(fam::remquo_consts<double>.off), w32(fam::remquo_consts<double>.win))})

#elif NEPA_BOUND_PART == 4
#include "basic/expfrac.cpp"
// The exponent field (expo) at zero and at all ones; modf's is an immediate
// of its kernel, the format's field.  ldexp: the new field against 0 and
// emax, n clamped to [nmin, nmax].
NEPA_BOUND_ROWS("basic/expfrac.cpp",
    {"frexp", F32, F, 0, field(w32(fam::frexp_consts<float>.expo))},
    {"ilogb", F32, F, 0, field(w32(fam::ilogb_consts<float>.expo))},
    {"logb", F32, F, 0, field(w32(fam::logb_consts<float>.expo))},
    {"modf", F32, F, 0, field(0x7f800000u)},
    {"fract", F32, F, 0, field(w32(fam::fract_consts<float>.expo))},
    {"frexp", F64, F, 0, hi_field(w32(fam::frexp_consts<double>.expo))},
    {"ilogb", F64, F, 0, hi_field(w32(fam::ilogb_consts<double>.expo))},
    {"logb", F64, F, 0, hi_field(w32(fam::logb_consts<double>.expo))},
    {"modf", F64, F, 0, hi_field(0x7ff00000u)},
    {"fract", F64, F, 0, hi_field(w32(fam::fract_consts<double>.expo))},
    {"ldexp", F32, F, 0, field(w32(fam::ldexp_consts<float>.expo))},
    {"ldexp", F64, F, 0, hi_field(w32(fam::ldexp_consts<double>.expo))},
    {"ldexp", F32, F, -1, {}, Shape::ldexp_field, int(w32(fam::ldexp_consts<float>.emax))},
    {"ldexp", F64, F, -1, {}, Shape::ldexp_field, int(w32(fam::ldexp_consts<double>.emax))},
    {"ldexp", F32, F, 1, words(w32(fam::ldexp_consts<float>.nmax), w32(fam::ldexp_consts<float>.nmin))},
    {"ldexp", F64, F, 1, words(w32(fam::ldexp_consts<double>.nmax), w32(fam::ldexp_consts<double>.nmin))},
    {"nextafter", F32, F, -1, field(w32(fam::nextafter_f32_consts.expo))},
    {"nextafter", F64, F, -1, hi_field(w32(fam::nextafter_f64_consts.expo))})

#elif NEPA_BOUND_PART == 5
#include "basic/fma.cpp"
// f32: a * b + c in f64, its high word in the window from range_base; f64:
// the factors against factor_max, c against normal_min and the infinity, the
// product against product_min.
NEPA_BOUND_ROWS("basic/fma.cpp",
    {"fma", F32, F, -1, hi_window(w32(fam::fma<float, Cls::full>::k.range_base), w32(fam::fma<float, Cls::full>::k.range_above)),
     Shape::fma_sum},
    {"fma", F32, RM, -1, hi_window(w32(fam::fma<float, Cls::rm>::k.range_base), w32(fam::fma<float, Cls::rm>::k.range_above)),
     Shape::fma_sum},
    {"fma", F64, F, 0, value(f64of(fam::fma<double, Cls::full>::k.factor_max))},
    {"fma", F64, F, 1, value(f64of(fam::fma<double, Cls::full>::k.factor_max))},
    {"fma", F64, F, 2, values(f64of(fam::fma<double, Cls::full>::k.normal_min), f64of(fam::fma<double, Cls::full>::k.inf))},
    {"fma", F64, F, -1, value(f64of(fam::fma<double, Cls::full>::k.product_min)), Shape::product})

#elif NEPA_BOUND_PART == 6
#include "explog/explog_f32.cpp"
namespace nepa::test::bound_rows {
namespace {
// log1p native: bound > pattern(s) + addend, s = 1 + x, flags s outside
// [pattern bound - addend, pattern 2^31 - addend): x = s - 1 at both ends.
template <class B> constexpr Points one_plus_outside(const B& c) {
    return values(f32(w32(c.bound) - w32(c.addend)) - f32of(c.one), f32(0x80000000u - w32(c.addend)) - f32of(c.one));
}
} // namespace
} // namespace nepa::test::bound_rows
// Every class with its block: |x| against bound, then the settled lanes
// beyond over and under (exp).
NEPA_BOUND_ROWS("explog/explog_f32.cpp",
    {"exp", F32, F, 0, value(f32of(fam::exp<float, Cls::full>::blk().bound))},
    {"exp", F32, N, 0, value(f32of(fam::exp<float, Cls::native>::blk().bound))},
    {"exp", F32, H, 0, value(f32of(fam::exp<float, Cls::half>::blk().bound))},
    {"exp", F32, RM, 0, value(f32of(fam::exp<float, Cls::rm>::blk().bound))},
    {"exp", F32, F, 0, values(f32of(fam::exp<float, Cls::full>::blk().over), f32of(fam::exp<float, Cls::full>::blk().under))},
    {"exp", F32, N, 0, values(f32of(fam::exp<float, Cls::native>::blk().over), f32of(fam::exp<float, Cls::native>::blk().under))},
    {"exp", F32, H, 0, values(f32of(fam::exp<float, Cls::half>::blk().over), f32of(fam::exp<float, Cls::half>::blk().under))},
    {"exp", F32, RM, 0, values(f32of(fam::exp<float, Cls::rm>::blk().over), f32of(fam::exp<float, Cls::rm>::blk().under))},
    {"exp2", F32, F, 0, value(f32of(fam::explog_f32::exp2f_full.bound))},
    {"exp2", F32, N, 0, value(f32of(fam::explog_f32::exp2f_native<Cls::native>.bound))},
    {"exp2", F32, H, 0, value(f32of(fam::explog_f32::exp2f_native<Cls::half>.bound))},
    {"exp2", F32, RM, 0, value(f32of(fam::explog_f32::exp2f_rm.bound))},
    {"exp10", F32, F, 0, value(f32of(fam::explog_f32::exp10f_full.bound))},
    {"exp10", F32, N, 0, value(f32of(fam::explog_f32::exp10f_short<Cls::native>.bound))},
    {"exp10", F32, H, 0, value(f32of(fam::explog_f32::exp10f_short<Cls::half>.bound))},
    {"exp10", F32, RM, 0, value(f32of(fam::explog_f32::exp10f_short<Cls::rm>.bound))},
    {"expm1", F32, F, 0, value(f32of(fam::explog_f32::expm1f_full.bound))},
    {"expm1", F32, N, 0, value(f32of(fam::explog_f32::expm1f_native.bound))},
    // log: bound > pattern + addend; log2, log10: min_normal and max_finite.
    {"log", F32, F, 0, below_sum(w32(fam::explog_f32::logf_full<Cls::full>.addend), w32(fam::explog_f32::logf_full<Cls::full>.bound))},
    {"log", F32, N, 0, below_sum(w32(fam::explog_f32::logf_native.addend), w32(fam::explog_f32::logf_native.bound))},
    {"log", F32, H, 0, below_sum(w32(fam::explog_f32::logf_half.addend), w32(fam::explog_f32::logf_half.bound))},
    {"log", F32, RM, 0, below_sum(w32(fam::explog_f32::logf_full<Cls::rm>.addend), w32(fam::explog_f32::logf_full<Cls::rm>.bound))},
    {"log2", F32, F, 0, values(f32of(fam::explog_f32::log2f_full<Cls::full>.min_normal), f32of(fam::explog_f32::log2f_full<Cls::full>.max_finite))},
    {"log2", F32, N, 0, values(f32of(fam::explog_f32::log2f_short<Cls::native>.min_normal), f32of(fam::explog_f32::log2f_short<Cls::native>.max_finite))},
    {"log2", F32, H, 0, values(f32of(fam::explog_f32::log2f_short<Cls::half>.min_normal), f32of(fam::explog_f32::log2f_short<Cls::half>.max_finite))},
    {"log2", F32, RM, 0, values(f32of(fam::explog_f32::log2f_full<Cls::rm>.min_normal), f32of(fam::explog_f32::log2f_full<Cls::rm>.max_finite))},
    {"log10", F32, F, 0, values(f32of(fam::explog_f32::log10f_full.min_normal), f32of(fam::explog_f32::log10f_full.max_finite))},
    {"log10", F32, N, 0, values(f32of(fam::explog_f32::log10f_short<Cls::native>.min_normal), f32of(fam::explog_f32::log10f_short<Cls::native>.max_finite))},
    {"log10", F32, H, 0, values(f32of(fam::explog_f32::log10f_short<Cls::half>.min_normal), f32of(fam::explog_f32::log10f_short<Cls::half>.max_finite))},
    {"log1p", F32, F, 0, values(f32of(fam::explog_f32::log1pf_full.lower), f32of(fam::explog_f32::log1pf_full.upper))},
    {"log1p", F32, N, 0, one_plus_outside(fam::explog_f32::log1pf_native)})

#elif NEPA_BOUND_PART == 7
#include "explog/explog_f64.cpp"
// exp, exp2, exp10: the high word of |x| against bound, then the settled
// lanes beyond ovf and unf (exp); expm1: |x| against bound; the logarithms:
// x against the smallest normal and the largest finite value, or log1p's lo
// and hi.
NEPA_BOUND_ROWS("explog/explog_f64.cpp",
    {"exp", F64, F, 0, hi(w32(fam::exp<double, Cls::full>::blk().bound))},
    {"exp", F64, N, 0, hi(w32(fam::exp<double, Cls::native>::blk().bound))},
    {"exp", F64, F, 0, values(f64of(fam::exp<double, Cls::full>::blk().ovf), f64of(fam::exp<double, Cls::full>::blk().unf))},
    {"exp", F64, N, 0, values(f64of(fam::exp<double, Cls::native>::blk().ovf), f64of(fam::exp<double, Cls::native>::blk().unf))},
    {"exp2", F64, F, 0, hi(w32(fam::ef64::exp2_full.bound))},
    {"exp2", F64, N, 0, hi(w32(fam::ef64::exp2_native.bound))},
    {"exp10", F64, F, 0, hi(w32(fam::ef64::exp10_full.bound))},
    {"exp10", F64, N, 0, hi(w32(fam::ef64::exp10_native.bound))},
    {"expm1", F64, F, 0, value(f64of(fam::expm1<double, Cls::full>::blk().bound))},
    {"expm1", F64, N, 0, value(f64of(fam::expm1<double, Cls::native>::blk().bound))},
    {"log", F64, F, 0, values(f64of(fam::ef64::log_full.dmin), f64of(fam::ef64::log_full.dmax))},
    {"log", F64, N, 0, values(f64of(fam::ef64::log_native.dmin), f64of(fam::ef64::log_native.dmax))},
    {"log2", F64, F, 0, values(f64of(fam::ef64::log2_full.dmin), f64of(fam::ef64::log2_full.dmax))},
    {"log2", F64, N, 0, values(f64of(fam::ef64::log2_native.dmin), f64of(fam::ef64::log2_native.dmax))},
    {"log10", F64, F, 0, values(f64of(fam::ef64::log10_full.dmin), f64of(fam::ef64::log10_full.dmax))},
    {"log10", F64, N, 0, values(f64of(fam::ef64::log10_native.dmin), f64of(fam::ef64::log10_native.dmax))},
    {"log1p", F64, F, 0, values(f64of(fam::log1p<double, Cls::full>::blk().lo), f64of(fam::log1p<double, Cls::full>::blk().hi))},
    {"log1p", F64, N, 0, values(f64of(fam::log1p<double, Cls::native>::blk().lo), f64of(fam::log1p<double, Cls::native>::blk().hi))})

#elif NEPA_BOUND_PART == 8
// The families whose headers hold their blocks.
#include "sincos/sincos_f32.h"
#include "sincos/sincos_f64.h"
#include "sincospair/sincospair_f32.h"
#include "sincospair/sincospair_f64.h"
#include "tanpi/tan_paths.h"
#include "tanpi/tanpi_paths.h"
NEPA_BOUND_ROWS("sincos/, sincospair/, tanpi/ headers",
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
    {"tanpi", F64, N, 0, hi_field(fam::tanpi_paths::blk<double, Cls::native>.expmask.w[1])})

#elif NEPA_BOUND_PART == 9
#include "tanpi/sinpi_f32.cpp"
// |x| against bound; the settled lanes from two31 up.
NEPA_BOUND_ROWS("tanpi/sinpi_f32.cpp",
    {"sinpi", F32, F, 0, values(f32of(fam::sinpi<float, Cls::full>::c.bound), f32of(fam::sinpi<float, Cls::full>::c.two31))},
    {"sinpi", F32, N, 0, values(f32of(fam::sinpi<float, Cls::native>::c.bound), f32of(fam::sinpi<float, Cls::native>::c.two31))},
    {"cospi", F32, F, 0, values(f32of(fam::cospi<float, Cls::full>::c.bound), f32of(fam::cospi<float, Cls::full>::c.two31))},
    {"cospi", F32, N, 0, values(f32of(fam::cospi<float, Cls::native>::c.bound), f32of(fam::cospi<float, Cls::native>::c.two31))})

#elif NEPA_BOUND_PART == 10
#include "pow/cbrt_f32.cpp"
// The window of |x| from sub.
NEPA_BOUND_ROWS("pow/cbrt_f32.cpp",
    {"cbrt", F32, F, 0, window(w32(fam::cbrt<float, Cls::full>::blk().sub), w32(fam::cbrt<float, Cls::full>::blk().bound))},
    {"cbrt", F32, N, 0, window(w32(fam::cbrt<float, Cls::native>::blk().sub), w32(fam::cbrt<float, Cls::native>::blk().bound))},
    {"rcbrt", F32, F, 0, window(w32(fam::rcbrt<float, Cls::full>::blk().sub), w32(fam::rcbrt<float, Cls::full>::blk().bound))},
    {"rcbrt", F32, N, 0, window(w32(fam::rcbrt<float, Cls::native>::blk().sub), w32(fam::rcbrt<float, Cls::native>::blk().bound))})

#elif NEPA_BOUND_PART == 11
#include "pow/cbrt_f64.cpp"
NEPA_BOUND_ROWS("pow/cbrt_f64.cpp",
    {"cbrt", F64, F, 0, hi_window(w32(fam::cbrt<double, Cls::full>::blk().sub), w32(fam::cbrt<double, Cls::full>::blk().bound))},
    {"cbrt", F64, N, 0, hi_window(w32(fam::cbrt<double, Cls::native>::blk().sub), w32(fam::cbrt<double, Cls::native>::blk().bound))},
    {"rcbrt", F64, F, 0, hi_window(w32(fam::rcbrt<double, Cls::full>::blk().sub), w32(fam::rcbrt<double, Cls::full>::blk().bound))},
    {"rcbrt", F64, N, 0, hi_window(w32(fam::rcbrt<double, Cls::native>::blk().sub), w32(fam::rcbrt<double, Cls::native>::blk().bound))})

#elif NEPA_BOUND_PART == 12
#include "pow/pow_f64.cpp"
namespace nepa::test::bound_rows {
namespace {
// x positive normal: xbound > high word + xadd.
template <class B> constexpr Points x_normal(const B& c) { return hi_below_sum(w32(c.xadd), w32(c.xbound)); }
} // namespace
} // namespace nepa::test::bound_rows
// x positive normal, |y| from the high word ybound, z = y log2 |x| by the
// function's zbound.
NEPA_BOUND_ROWS("pow/pow_f64.cpp",
    {"pow", F64, F, 0, x_normal(fam::pow_f64::pow_full)},
    {"powr", F64, F, 0, x_normal(fam::pow_f64::powr_full)},
    {"pown", F64, F, 0, x_normal(fam::pow_f64::pown_full)},
    {"rootn", F64, F, 0, x_normal(fam::pow_f64::rootn_full)},
    {"pow", F64, F, 1, hi(w32(fam::pow_f64::pow_full.ybound))},
    {"powr", F64, F, 1, hi(w32(fam::pow_f64::powr_full.ybound))},
    {"pow", F64, F, -1, hi(w32(fam::pow_f64::pow_full.zbound)), Shape::y_log},
    {"powr", F64, F, -1, hi(w32(fam::pow_f64::powr_full.zbound)), Shape::y_log},
    {"pown", F64, F, -1, hi(w32(fam::pow_f64::pown_full.zbound)), Shape::n_log},
    {"rootn", F64, F, -1, hi(w32(fam::pow_f64::rootn_full.zbound)), Shape::log_over_n})

#elif NEPA_BOUND_PART == 13
#include "pow/pow_f64_native.cpp"
namespace nepa::test::bound_rows {
namespace {
template <class B> constexpr Points x_normal(const B& c) { return hi_below_sum(w32(c.xadd), w32(c.xbound)); }
} // namespace
} // namespace nepa::test::bound_rows
// The same tests, t = y ln x by tbound.
NEPA_BOUND_ROWS("pow/pow_f64_native.cpp",
    {"pow", F64, N, 0, x_normal(fam::pow_f64_native::pow_native)},
    {"powr", F64, N, 0, x_normal(fam::pow_f64_native::powr_native)},
    {"pown", F64, N, 0, x_normal(fam::pow_f64_native::pown_native)},
    {"rootn", F64, N, 0, x_normal(fam::pow_f64_native::rootn_native)},
    {"pow", F64, N, 1, hi(w32(fam::pow_f64_native::pow_native.ybound))},
    {"powr", F64, N, 1, hi(w32(fam::pow_f64_native::powr_native.ybound))},
    {"pow", F64, N, -1, hi(w32(fam::pow_f64_native::pow_native.tbound)), Shape::y_log, 0, true},
    {"powr", F64, N, -1, hi(w32(fam::pow_f64_native::powr_native.tbound)), Shape::y_log, 0, true},
    {"pown", F64, N, -1, hi(w32(fam::pow_f64_native::pown_native.tbound)), Shape::n_log, 0, true},
    {"rootn", F64, N, -1, hi(w32(fam::pow_f64_native::rootn_native.tbound)), Shape::log_over_n, 0, true})

#elif NEPA_BOUND_PART == 14
#include "pow/pow_f32.cpp"
// x's window from sub, |y| against the infinity, t = y ln x in f64 by the
// high word tbound.
NEPA_BOUND_ROWS("pow/pow_f32.cpp",
    {"pow", F32, F, 0, window(w32(fam::pow_f32::pow_full.sub), w32(fam::pow_f32::pow_full.bound))},
    {"pow", F32, F, 1, value(f32of(fam::pow_f32::pow_full.inf))},
    {"pow", F32, F, -1, hi(w32(fam::pow_f32::pow_full.tbound)), Shape::y_log, 0, true})

#elif NEPA_BOUND_PART == 15
#include "pow/pow_f32_native.cpp"
// x's window from xsub, |y| against inf (pow and powr), t = y ln x by tbound.
NEPA_BOUND_ROWS("pow/pow_f32_native.cpp",
    {"pow", F32, N, 0, window(w32(fam::pow_f32_native::pow_native.xsub), w32(fam::pow_f32_native::pow_native.xbound))},
    {"pow", F32, RM, 0, window(w32(fam::pow_f32_native::pow_rm.xsub), w32(fam::pow_f32_native::pow_rm.xbound))},
    {"powr", F32, N, 0, window(w32(fam::pow_f32_native::powr_native.xsub), w32(fam::pow_f32_native::powr_native.xbound))},
    {"powr", F32, H, 0, window(w32(fam::pow_f32_native::powr_half.xsub), w32(fam::pow_f32_native::powr_half.xbound))},
    {"pown", F32, N, 0, window(w32(fam::pow_f32_native::pown_native.xsub), w32(fam::pow_f32_native::pown_native.xbound))},
    {"rootn", F32, N, 0, window(w32(fam::pow_f32_native::rootn_native.xsub), w32(fam::pow_f32_native::rootn_native.xbound))},
    {"pow", F32, N, 1, value(f32of(fam::pow_f32_native::pow_native.inf))},
    {"pow", F32, RM, 1, value(f32of(fam::pow_f32_native::pow_rm.inf))},
    {"powr", F32, N, 1, value(f32of(fam::pow_f32_native::powr_native.inf))},
    {"powr", F32, H, 1, value(f32of(fam::pow_f32_native::powr_half.inf))},
    {"pow", F32, N, -1, value(f32of(fam::pow_f32_native::pow_native.tbound)), Shape::y_log, 0, true},
    {"pow", F32, RM, -1, value(f32of(fam::pow_f32_native::pow_rm.tbound)), Shape::y_log, 0, true},
    {"powr", F32, N, -1, value(f32of(fam::pow_f32_native::powr_native.tbound)), Shape::y_log, 0, true},
    {"powr", F32, H, -1, value(f32of(fam::pow_f32_native::powr_half.tbound)), Shape::y_log, 0, true},
    {"pown", F32, N, -1, value(f32of(fam::pow_f32_native::pown_native.tbound)), Shape::n_log, 0, true},
    {"rootn", F32, N, -1, value(f32of(fam::pow_f32_native::rootn_native.tbound)), Shape::log_over_n, 0, true})

#elif NEPA_BOUND_PART == 16
#include "pow/pow_f32_df.cpp"
NEPA_BOUND_ROWS("pow/pow_f32_df.cpp",
    {"powr", F32, F, 0, window(w32(fam::pow_f32_dfloat::powr_full.xsub), w32(fam::pow_f32_dfloat::powr_full.xbound))},
    {"pown", F32, F, 0, window(w32(fam::pow_f32_dfloat::pown_full.xsub), w32(fam::pow_f32_dfloat::pown_full.xbound))},
    {"rootn", F32, F, 0, window(w32(fam::pow_f32_dfloat::rootn_full.xsub), w32(fam::pow_f32_dfloat::rootn_full.xbound))},
    {"powr", F32, F, 1, value(f32of(fam::pow_f32_dfloat::powr_full.inf))},
    {"powr", F32, F, -1, value(f32of(fam::pow_f32_dfloat::powr_full.tbound)), Shape::y_log, 0, true},
    {"pown", F32, F, -1, value(f32of(fam::pow_f32_dfloat::pown_full.tbound)), Shape::n_log, 0, true},
    {"rootn", F32, F, -1, value(f32of(fam::pow_f32_dfloat::rootn_full.tbound)), Shape::log_over_n, 0, true})

#elif NEPA_BOUND_PART == 17
#include "convert/fp_to_32.h"
#include "convert/fp_to_64.h"
namespace nepa::test::bound_rows {
namespace cvt = nepa::cvt;
} // namespace nepa::test::bound_rows
NEPA_BOUND_ROWS("convert/fp_to_32.h, fp_to_64.h",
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
     values(f64of(cvt::f64tou64_consts<0, true>.small), f64of(cvt::f64tou64_consts<0, true>.range))})

#elif NEPA_BOUND_PART == 18
#include "invtrig/asin.cpp"
// |x| against bound (+1 for asin, -1 for acos: |x| against 1).
NEPA_BOUND_ROWS("invtrig/asin.cpp",
    {"asin", F32, F, 0, value(f32of(fam::asin_blk<float, Cls::full>().bound))},
    {"asin", F32, N, 0, value(f32of(fam::asin_blk<float, Cls::native>().bound))},
    {"acos", F32, F, 0, value(magnitude(f32of(fam::acos_blk<float, Cls::full>().bound)))},
    {"acos", F32, N, 0, value(magnitude(f32of(fam::acos_blk<float, Cls::native>().bound)))},
    {"asin", F64, F, 0, value(f64of(fam::asin_blk<double, Cls::full>().bound))},
    {"asin", F64, N, 0, value(f64of(fam::asin_blk<double, Cls::native>().bound))},
    {"acos", F64, F, 0, value(magnitude(f64of(fam::acos_blk<double, Cls::full>().bound)))},
    {"acos", F64, N, 0, value(magnitude(f64of(fam::acos_blk<double, Cls::native>().bound)))})

#elif NEPA_BOUND_PART == 19
#include "invtrig/atan.cpp"
// _native: |x| equal to the infinity.
NEPA_BOUND_ROWS("invtrig/atan.cpp",
    {"atan", F32, N, 0, value(f32of(fam::atanf_native.inf))},
    {"atan", F64, N, 0, value(f64of(fam::atan_native.inf))})

#elif NEPA_BOUND_PART == 20
#include "invtrig/atanpi.cpp"
// Every argument's magnitude in the window from off.
NEPA_BOUND_ROWS("invtrig/atanpi.cpp",
    {"atanpi", F32, F, -1, from_off(fam::atanpi_blk<float, Cls::full>())},
    {"atanpi", F32, N, -1, from_off(fam::atanpi_blk<float, Cls::native>())},
    {"atanpi", F64, F, -1, hi_from_off(fam::atanpi_blk<double, Cls::full>())},
    {"atanpi", F64, N, -1, hi_from_off(fam::atanpi_blk<double, Cls::native>())})

#elif NEPA_BOUND_PART == 21
#include "invtrig/atan2.cpp"
NEPA_BOUND_ROWS("invtrig/atan2.cpp",
    {"atan2", F32, F, -1, from_off(fam::atan2_blk<float, Cls::full>())},
    {"atan2", F32, N, -1, from_off(fam::atan2_blk<float, Cls::native>())},
    {"atan2", F64, F, -1, hi_from_off(fam::atan2_blk<double, Cls::full>())},
    {"atan2", F64, N, -1, hi_from_off(fam::atan2_blk<double, Cls::native>())})

#elif NEPA_BOUND_PART == 22
#include "invtrig/atan2pi.cpp"
NEPA_BOUND_ROWS("invtrig/atan2pi.cpp",
    {"atan2pi", F32, F, -1, from_off(fam::atan2pi_blk<float, Cls::full>())},
    {"atan2pi", F32, N, -1, from_off(fam::atan2pi_blk<float, Cls::native>())},
    {"atan2pi", F64, F, -1, hi_from_off(fam::atan2pi_blk<double, Cls::full>())},
    {"atan2pi", F64, N, -1, hi_from_off(fam::atan2pi_blk<double, Cls::native>())})

#elif NEPA_BOUND_PART == 23
#include "invtrig/asinpi.cpp"
// |x| against one (asinpi) and x against m1 (acospi: |x| against 1), then
// f64 asinpi's tiny band.
NEPA_BOUND_ROWS("invtrig/asinpi.cpp",
    {"asinpi", F32, F, 0, value(f32of(fam::asinpi_blk<float, Cls::full>().one))},
    {"asinpi", F32, N, 0, value(f32of(fam::asinpi_blk<float, Cls::native>().one))},
    {"acospi", F32, F, 0, value(magnitude(f32of(fam::acospi_blk<float, Cls::full>().m1)))},
    {"acospi", F32, N, 0, value(magnitude(f32of(fam::acospi_blk<float, Cls::native>().m1)))},
    {"asinpi", F64, F, 0, value(f64of(fam::asinpi_blk<double, Cls::full>().one))},
    {"asinpi", F64, N, 0, value(f64of(fam::asinpi_blk<double, Cls::native>().one))},
    {"acospi", F64, F, 0, value(magnitude(f64of(fam::acospi_blk<double, Cls::full>().m1)))},
    {"acospi", F64, N, 0, value(magnitude(f64of(fam::acospi_blk<double, Cls::native>().m1)))},
    {"asinpi", F64, F, 0, value(fam::kAsinpiTiny[0])},
    {"asinpi", F64, N, 0, value(fam::kAsinpiTiny[0])})

#elif NEPA_BOUND_PART == 24
#include "hyperbolic/sinhcosh_f32.cpp"
// |x| against bound.
NEPA_BOUND_ROWS("hyperbolic/sinhcosh_f32.cpp",
    {"sinh", F32, F, 0, value(f32of(fam::sinh<float, Cls::full>::c.bound))},
    {"sinh", F32, N, 0, value(f32of(fam::sinh<float, Cls::native>::c.bound))},
    {"cosh", F32, F, 0, value(f32of(fam::cosh<float, Cls::full>::c.bound))},
    {"cosh", F32, N, 0, value(f32of(fam::cosh<float, Cls::native>::c.bound))})

#elif NEPA_BOUND_PART == 25
#include "hyperbolic/sinhcosh_f64.cpp"
// The high word of |x| against bound.
NEPA_BOUND_ROWS("hyperbolic/sinhcosh_f64.cpp",
    {"sinh", F64, F, 0, hi(w32(fam::sinh<double, Cls::full>::c.bound))},
    {"sinh", F64, N, 0, hi(w32(fam::sinh<double, Cls::native>::c.bound))},
    {"cosh", F64, F, 0, hi(w32(fam::cosh<double, Cls::full>::c.bound))},
    {"cosh", F64, N, 0, hi(w32(fam::cosh<double, Cls::native>::c.bound))})

#elif NEPA_BOUND_PART == 26
#include "hyperbolic/tanh_f32.cpp"
// The pattern under idx against bound.
NEPA_BOUND_ROWS("hyperbolic/tanh_f32.cpp",
    {"tanh", F32, F, 0, masked(w32(fam::tanh_f32::blk<Cls::full>.idx), w32(fam::tanh_f32::blk<Cls::full>.bound))},
    {"tanh", F32, N, 0, masked(w32(fam::tanh_f32::blk<Cls::native>.idx), w32(fam::tanh_f32::blk<Cls::native>.bound))})

#elif NEPA_BOUND_PART == 27
#include "hyperbolic/tanh_f64.cpp"
// The high word under idx against bound.
NEPA_BOUND_ROWS("hyperbolic/tanh_f64.cpp",
    {"tanh", F64, F, 0, hi_masked(w32(fam::tanh<double, Cls::full>::c.idx), w32(fam::tanh<double, Cls::full>::c.bound))},
    {"tanh", F64, N, 0, hi_masked(w32(fam::tanh<double, Cls::native>::c.idx), w32(fam::tanh<double, Cls::native>::c.bound))})

#elif NEPA_BOUND_PART == 28
#include "hyperbolic/invhyp_f32.cpp"
// asinh: |x| against maxf; acosh: x against one and maxf; atanh: |x| against one.
NEPA_BOUND_ROWS("hyperbolic/invhyp_f32.cpp",
    {"asinh", F32, F, 0, value(f32of(fam::asinh<float, Cls::full>::c.maxf))},
    {"asinh", F32, N, 0, value(f32of(fam::asinh<float, Cls::native>::c.maxf))},
    {"acosh", F32, F, 0, values(f32of(fam::acosh<float, Cls::full>::c.one), f32of(fam::acosh<float, Cls::full>::c.maxf))},
    {"acosh", F32, N, 0, values(f32of(fam::acosh<float, Cls::native>::c.one), f32of(fam::acosh<float, Cls::native>::c.maxf))},
    {"atanh", F32, F, 0, value(f32of(fam::atanh<float, Cls::full>::c.one))},
    {"atanh", F32, N, 0, value(f32of(fam::atanh<float, Cls::native>::c.one))})

#elif NEPA_BOUND_PART == 29
#include "hyperbolic/invhyp_f64.cpp"
NEPA_BOUND_ROWS("hyperbolic/invhyp_f64.cpp",
    {"asinh", F64, F, 0, value(f64of(fam::asinh<double, Cls::full>::c.maxd))},
    {"asinh", F64, N, 0, value(f64of(fam::asinh<double, Cls::native>::c.maxd))},
    {"acosh", F64, F, 0, values(f64of(fam::acosh<double, Cls::full>::c.one), f64of(fam::acosh<double, Cls::full>::c.maxd))},
    {"acosh", F64, N, 0, values(f64of(fam::acosh<double, Cls::native>::c.one), f64of(fam::acosh<double, Cls::native>::c.maxd))},
    {"atanh", F64, F, 0, value(f64of(fam::atanh<double, Cls::full>::c.one))},
    {"atanh", F64, N, 0, value(f64of(fam::atanh<double, Cls::native>::c.one))})

#elif NEPA_BOUND_PART == 30
#include "special/erf_f32.cpp"
// erfc: x from bound up.
NEPA_BOUND_ROWS("special/erf_f32.cpp",
    {"erfc", F32, F, 0, value(f32of(fam::erfc<float, Cls::full>::blk().bound))},
    {"erfc", F32, N, 0, value(f32of(fam::erfc<float, Cls::native>::blk().bound))})

#elif NEPA_BOUND_PART == 31
#include "special/erf_f64.cpp"
NEPA_BOUND_ROWS("special/erf_f64.cpp",
    {"erfc", F64, F, 0, value(f64of(fam::erfc<double, Cls::full>::blk().bound))},
    {"erfc", F64, N, 0, value(f64of(fam::erfc<double, Cls::native>::blk().bound))})
#endif
