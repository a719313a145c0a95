// f64 exponentials and logarithms: exp, exp2, exp10, expm1, log, log2, log10
// and log1p, full precision and native, every width.
//
// Each class of each function has one constant block (rows and tables) and
// one fast path, written for f64x2 (widths 1, 2) and f64x4 (widths 3 to 16).
// Every operation is one rounded f64 operation in the order written; the
// order fixes the result bits.  Lanes the fast path cannot settle are flagged;
// exp settles its overflowing and underflowing lanes in the kernel, every
// other flagged lane goes to the function's special-case routine.
//
// Classes, their bounds and the largest errors measured against MPFR, in ulps:
//
//   function   full: bound  max     _native: no bound
//   exp        3            0.525   2.92e7
//   exp2       3            0.756   1.53e7
//   exp10      3            0.524   1.53e7
//   expm1      3            0.608   4.86e6
//   log        3            0.738   1.15e6
//   log2       3            0.502   1.66e6
//   log10      3            0.509   2.00e6
//   log1p      2            0.739   2.04e6
//
// Full precision: 10 million random arguments per function plus special
// values (NEPA_LONG=1 tests/test_explog_f64_accuracy.cpp, recorded in
// docs/sweeps/explog.md).  _native: the accuracy tool's special, hard and
// random arguments per binade at every width (docs/report.md).
#include "explog/explog_f64.h"
#include "explog/expm1_sum.h"

#include "frame/frame.h"
#include "frame/simd.h"
#include "module/kernels.h"
#include "explog_f64_tables.h"   // generators/explog_f64_tables.cpp
#include "rrlog_10_f64_log10.h"  // generators/rrlog_table.cpp, base 10
#include "rrlog_2_f64_log2.h"    // generators/rrlog_table.cpp, base 2
#include "rrlog_e_f64_log.h"     // generators/rrlog_table.cpp, base e
#include "rrlog_e_f64_log1p.h"   // generators/rrlog_table.cpp, base e

namespace nepa::fam {

namespace ef64 {


// Table reads, one lane at a time: gather_f64 (8-byte entries) and
// gather_f64_pairs (16-byte entries), frame/simd.h.

template <class R> NEPA_INLINE R tl_combine(R p, const Pair<R, R>& tl) { return tl.a + (p * tl.a + tl.b); }

// High-word test: lanes whose high 32 bits, sign cleared, exceed `bound`.
template <class R> NEPA_INLINE v::i128 hi_above(R x, const Row& mag, const Row& bound) {
    // The compare is a signed 32-bit one on words whose sign bit is already cleared, so both signs
    // of x share one bound. Infinities and NaN have high words from 0x7ff00000 up and are flagged
    // without a test of their own. A lane whose high word equals the bound passes, whatever its
    // low 32 bits hold.
    return v::gt32(v::iand(v::hiwords(x), ld<v::i128>(mag)), ld<v::i128>(bound));
}
// Lanes that are not positive normal finite numbers.
template <class R> NEPA_INLINE R not_pos_normal(R x, const Row& dmin, const Row& dmax) {
    // The ordered less-than catches zeros, subnormals, negative values and -infinity but is false
    // for NaN. The unordered not-less-or-equal is true for +infinity and for NaN. Both predicates
    // are needed to cover the special values.
    return v::bor(v::cmp_rel<_CMP_LT_OQ>(x, ld<R>(dmin)), v::cmp_rel<_CMP_NLE_UQ>(x, ld<R>(dmax)));
}
// R = the nearest integer to the reciprocal approximation of m (rounded to
// f32), times c when given.
template <class R> NEPA_INLINE R recip_index(R m) {
    // Rounding to an integer leaves R with few significant bits, which is what makes later
    // products with a split m exact. For m in [2^-10, 2^-9), R runs from 512 to 1024; rounding
    // moves it by at most 0.5/512 = 0.00098 relative, and the 1.5 * 2^-12 error of RCPPS adds
    // 0.00037. The sum, 0.00134, fits the 0.00135 range of the ln(1 + r) polynomials.
    return v::round<_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC>(v::widen(v::rcp(v::narrow(m)), R{}));
}
// Here R approximates c/m, so the reduced argument is m R - c instead of m R - 1. The scale c is
// applied in f64 before the rounding; applied afterwards it would leave R without an integral
// value.
template <class R> NEPA_INLINE R recip_index(R m, R c) {
    return v::round<_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC>(v::widen(v::rcp(v::narrow(m)), R{}) * c);
}
// The sign-and-exponent field of each lane (bits 52 to 63) as an f64.
template <class R> NEPA_INLINE R exp_field(R x) { return v::i32_to_fp(v::shr32<20>(v::hiwords(x)), R{}); }
// Byte offset of an integral R's table entry: the high word of R shifted
// right by `sh`, less the offset of the first entry.
template <int Sh, class R> NEPA_INLINE v::i128 entry_off(R r, uint32_t first) {
    // Between two powers of two the high word of an integral R grows by a constant step, so a
    // shift alone turns it into a byte offset. With Sh = 8 and first = 0x408000, R = 724 has high
    // word 0x4086a000, giving 0x4086a0 - 0x408000 = 0x6a0 = 1696, entry 212 of 8 bytes, and 212 =
    // 724 - 512.
    return v::sub32(v::shr32<Sh>(v::hiwords(r)), _mm_set1_epi32(int(first)));
}
// The exponent subtrahend: 1023.0 where R > 724, else 1022.0.
template <class R> NEPA_INLINE R bias_of(R r, const Row& sw, const Row& b1023, const Row& b1022) {
    // The OR works because the bit pattern of 1023.0 contains every set bit of 1022.0, so no blend
    // is needed. R > 724 means a significand below about sqrt(2). For x = 0.999 the biased
    // exponent is 1022 and R is near 512, so the subtrahend 1022 gives k = 0 and no multiple of
    // the logarithm of 2 has to cancel close to 1.
    return v::bor(v::band(v::cmp_rel<_CMP_GT_OQ>(r, ld<R>(sw)), ld<R>(b1023)), ld<R>(b1022));
}

// ---------------------------------------------------------------------------
// exp
struct exp_full_block {
    // C is 64/ln 2, and S = 1.5 * 2^52 has a spacing of 1, so adding it rounds to an integer left
    // in the low bits. L1 + L2 is ln 2/64. L1 has 36 significant bits and |n| stays below 2^16 on
    // unflagged lanes, so n L1 is exact; a longer L1 would put its rounding error into r.
    Row C = rowd(0x1.71547652b82fep+6), S = rowd(0x1.8p+52), L1 = rowd(0x1.62e42fefap-7), L2 = rowd(0x1.cf79abc9e3b3ap-46);
    // e^r ~ 1 + r + r^2 (c2 + c3 r + c4 r^2 + c5 r^3) on |r| <= ln 2/128
    Row c2 = rowd(0x1.fffffffffdb3bp-2), c3 = rowd(0x1.555555555653ep-3), c4 = rowd(0x1.555573f218b93p-5), c5 = rowd(0x1.111112d9f549bp-7);
    // The bound lets |x| through to just under 708.3960, which is below 1022 ln 2 = 708.3964.
    // Results therefore stay normal, and adding the power of two to the exponent field cannot run
    // out of range.
    Row idx = row64(0x3f), mag = row32(0x7fffffff), bound = row32(0x4086232a);
    // These two thresholds, about 709.78 and -745.13, lie outside the flag bound. Arguments
    // between the bound and a threshold stay flagged, because their results are finite but may be
    // subnormal or close to overflow.
    Row ovf = rowd(0x1.62e42fefa39efp+9), unf = rowd(-0x1.74910d52d3051p+9);
    // Entry j is a high and a low part next to each other, 16 bytes, so the byte offset is j << 4.
    // The low part is added as it stands, not multiplied by the high part.
    alignas(64) uint64_t T[128] = {NEPA_POW2_PAIRS_64};
};
struct exp_native_block {
    // e^r ~ 1 + r (1 + d2 r) on |r| <= ln 2/256
    Row C = rowd(0x1.71547652b82fep+7), S = rowd(0x1.8p+52), one = rowd(1.0), d2 = rowd(0x1.ffffc2808f7e8p-2);
    // One constant replaces the L1, L2 pair, so the rounding error of n L enters r directly. The
    // index mask has seven bits, and the exponent shift in fast is 45 instead of 46 to match; the
    // two must change together.
    Row L = rowd(0x1.62e42fefa39efp-8), idx = row64(0x7f), mag = row32(0x7fffffff), bound = row32(0x4086232a);
    Row ovf = rowd(0x1.62e42fefa39efp+9), unf = rowd(-0x1.74910d52d3051p+9);
    alignas(64) uint64_t T[128] = {NEPA_POW2_128};
};
inline constexpr exp_full_block exp_full{};
inline constexpr exp_native_block exp_native{};
// The polynomials' records (frame/poly.h).
inline constexpr auto exp_full_poly = approx::f64("exp f64 full", approx::Fn::exp, approx::ln2 / 128)
    .relative("1.3884122244801e-18")
    .x(0).x(1).cs(2, 1, exp_full.c2, exp_full.c3, exp_full.c4, exp_full.c5);
inline constexpr auto exp_native_poly = approx::f64("exp f64 native", approx::Fn::exp, approx::ln2 / 256)
    .relative("3.3082917664539e-09")
    .x(0).x(1).c(exp_native.d2, 2);

// ---------------------------------------------------------------------------
// exp2
struct exp2_full_block {
    alignas(64) uint64_t T[128] = {NEPA_POW2_PAIRS_64};
    // At 1.5 * 2^46 the spacing of f64 values is 1/64, so x + S rounds x to a multiple of 1/64
    // without a multiplication. The low six bits of the sum are then j and the bits above them the
    // integer part. A different table size needs a different power here.
    Row S = rowd(0x1.8p+46);
    // 2^r ~ 1 + r (c1 + c2 r + ... + c5 r^4) on |r| <= 1/128
    Row c1 = rowd(0x1.62e42fefa39efp-1), c2 = rowd(0x1.ebfbdff82a23ap-3), c3 = rowd(0x1.c6b08d7076268p-5);
    Row c4 = rowd(0x1.3b2ad33f8b48bp-7), c5 = rowd(0x1.5d870c4d8440ap-10);
    // emask keeps only the exponent increment once the sum's bits are shifted up, since j lands
    // just below it, in the fraction field. The bound 0x408fefff passes |x| < 1022, which keeps
    // the results normal.
    Row emask = row64(0xfff0000000000000), idx = row32(0x3f), mag = row32(0x7fffffff), bound = row32(0x408fefff);
};
struct exp2_native_block {
    // With a spacing of 1 this shifter rounds x to a whole integer, not to a table step. There is
    // no table, and the polynomial covers the full range |f| <= 1/2.
    Row S = rowd(0x1.8p+52);
    // 2^f ~ a0 + a1 f + ... + a6 f^6 on |f| <= 1/2
    Row a0 = rowd(0x1.00000002615p+0), a1 = rowd(0x1.62e430c7e923cp-1), a2 = rowd(0x1.ebfbdadcb0ba8p-3);
    Row a3 = rowd(0x1.c6aed4b950ae1p-5), a4 = rowd(0x1.3b2dbbc0fe08ep-7), a5 = rowd(0x1.5f456a8adf058p-10), a6 = rowd(0x1.41d3336b2ae61p-13);
    Row mag = row32(0x7fffffff), bound = row32(0x408fefff);
};
inline constexpr exp2_full_block exp2_full{};
inline constexpr exp2_native_block exp2_native{};
inline constexpr auto exp2_full_poly = approx::f64("exp2 f64 full", approx::Fn::exp2, 0x1p-7)
    .relative("1.4152657534665e-18").absolute("1.4186676063985e-18")
    .x(0).cs(1, 1, exp2_full.c1, exp2_full.c2, exp2_full.c3, exp2_full.c4, exp2_full.c5);
inline constexpr auto exp2_native_poly = approx::f64("exp2 f64 native", approx::Fn::exp2, 0.5)
    .relative("1.85580e-09").absolute("2.6244977643475e-09")
    .cs(0, 1, exp2_native.a0, exp2_native.a1, exp2_native.a2, exp2_native.a3, exp2_native.a4, exp2_native.a5,
        exp2_native.a6);

// ---------------------------------------------------------------------------
// exp10
struct exp10_full_block {
    alignas(64) uint64_t T[256] = {NEPA_POW2_PAIRS_128};
    // C is 128 log2(10), and Lhi + Llo is log10(2)/128. Lhi has 32 significant bits and |k| stays
    // below 2^17, so k Lhi is exact. Llo is negative because Lhi is rounded up.
    Row C = rowd(0x1.a934f0979a371p+8), S = rowd(0x1.88p+52), Lhi = rowd(0x1.3441350ap-9), Llo = rowd(-0x1.0c0219dc1da99p-46);
    // 10^r ~ 1 + r (c1 + c2 r + ... + c5 r^4) on |r| <= log10(2)/256
    Row c1 = rowd(0x1.26bb1bbb55516p+1), c2 = rowd(0x1.53524c73ce8e3p+1), c3 = rowd(0x1.0470591ccea8bp+1), c4 = rowd(0x1.2bd767584db59p+0);
    Row c5 = rowd(0x1.144c03efafb54p-1);
    // The bound passes |x| to just under 307.65259, short of 1022 log10(2) = 307.65266, so the
    // results are normal. The index mask has seven bits for the 128 table pairs.
    Row emask = row64(0xfff0000000000000), idx = row32(0x7f), mag = row32(0x7fffffff), bound = row32(0x40733a70);
};
struct exp10_native_block {
    // l2t is log2(10). The additional fraction bit in S, compared with 0x1.8p+52, lies well above
    // the bits that hold n and is lost when the sum is shifted into the exponent field.
    Row l2t = rowd(0x1.a934f0979a371p+1), S = rowd(0x1.88p+52);
    // 2^f ~ a0 + a1 f + ... + a6 f^6 on |f| <= 1/2
    Row a0 = rowd(0x1.0000000261501p+0), a1 = rowd(0x1.62e430c7e9264p-1);
    Row a2 = rowd(0x1.ebfbdadcb0a4dp-3), a3 = rowd(0x1.c6aed4b94d44ap-5), a4 = rowd(0x1.3b2dbbc1073afp-7), a5 = rowd(0x1.5f456a8c99bd5p-10);
    Row a6 = rowd(0x1.41d33368291c7p-13);
    Row mag = row32(0x7fffffff), bound = row32(0x40733a70);
};
inline constexpr exp10_full_block exp10_full{};
inline constexpr exp10_native_block exp10_native{};
inline constexpr auto exp10_full_poly = approx::f64("exp10 f64 full", approx::Fn::exp10, approx::log10_2 / 256)
    .relative("7.7106369591071e-20")
    .x(0).cs(1, 1, exp10_full.c1, exp10_full.c2, exp10_full.c3, exp10_full.c4, exp10_full.c5);
inline constexpr auto exp10_native_poly = approx::f64("exp10 f64 native", approx::Fn::exp2, 0.5)
    .relative("1.85580e-09").absolute("2.6244948148610e-09")
    .cs(0, 1, exp10_native.a0, exp10_native.a1, exp10_native.a2, exp10_native.a3, exp10_native.a4, exp10_native.a5,
        exp10_native.a6);

// ---------------------------------------------------------------------------
// expm1
struct expm1_full_block {
    // Sb is 1.5 * 2^48 + 1023 * 128. Its spacing of 1/16 places k four bits up, and the addend
    // biases the exponent in the same addition. L1 has 34 significant bits and |k| stays below
    // 2^17, so k L1 is exact.
    Row C = rowd(0x1.71547652b82fep+7), L1 = rowd(0x1.62e42fef8p-8), L2 = rowd(0x1.1cf79abc9e3b4p-43), Sb = rowd(0x1.80000001ff8p+48);
    // idx selects bits 4 to 10 of the shifted sum, which already form a byte offset to a 16-byte
    // entry. emask selects the 11 bits above them, the biased exponent. Both masks depend on the
    // spacing of Sb.
    Row idx = row64(0x7f0), emask = row64(0x3ff800), split = row64(0xfffffffff8000000), m1 = rowd(-1.0);
    // At |x| <= 707.7033 the rounded k is at most 1021 * 128 in size. The biased exponents built
    // from it then run from 2 to 2044, so none becomes the zero field or the infinity field.
    Row mag = row64(0x7fffffffffffffff), bound = rowd(0x1.61da04cbafe43p+9), one = rowd(1.0);
    // e^r - 1 ~ r + r^2 (c2 + c3 r + c4 r^2 + c5 r^3) on |r| <= ln 2/256
    Row c5 = rowd(0x1.1111168877f38p-7), c4 = rowd(0x1.55555c2a9c0f3p-5), c3 = rowd(0x1.555555555541dp-3), c2 = rowd(0x1.ffffffffffe5cp-2);
    // The high parts are ORed with an exponent field in fast, so they have to be bare fraction
    // bits with the exponent field clear. The low parts are ordinary doubles, for exponent zero,
    // and get scaled by a multiplication.
    alignas(64) uint64_t T[256] = {NEPA_EXPM1_PAIRS_128};
};
struct expm1_native_block {
    // Sb is again a shifter plus 1023 * 128, but at 2^49, where the spacing is 1/8. The index then
    // sits in bits 3 to 9 as an offset to 8-byte entries, and the exponent starts at bit 10.
    Row C = rowd(0x1.71547652b82fep+7), L = rowd(0x1.62e42fefa39efp-8), Sb = rowd(0x1.80000000ffcp+49), idx = row64(0x3f8);
    Row emask = row64(0x1ffc00), m1 = rowd(-1.0), mag = row64(0x7fffffffffffffff), bound = rowd(0x1.61da04cbafe43p+9);
    // e^r - 1 ~ r + r^2 (c2 + c3 r) on |r| <= ln 2/256
    Row c3 = rowd(0x1.555555555541dp-3), c2 = rowd(0x1.ffffffffffe5cp-2);
    alignas(64) uint64_t T[128] = {NEPA_POW2_FRAC_128};
};
inline constexpr expm1_full_block expm1_full{};
inline constexpr expm1_native_block expm1_native{};
inline constexpr auto expm1_full_poly = approx::f64("expm1 f64 full", approx::Fn::expm1, approx::ln2 / 256)
    .relative("1.267793277213e-17")
    .x(1).cs(2, 1, expm1_full.c2, expm1_full.c3, expm1_full.c4, expm1_full.c5);
inline constexpr auto expm1_native_poly = approx::f64("expm1 f64 native", approx::Fn::expm1, approx::ln2 / 256)
    .relative("8.277476528199e-10")
    .x(1).cs(2, 1, expm1_native.c2, expm1_native.c3);

// ---------------------------------------------------------------------------
// log
struct log_full_block {
    // ln(1 + r) ~ r + r^2 (c2 + c3 r + c4 r^2 + c5 r^3) on |r| <= 0.00135
    Row c5 = rowd(0x1.9999cacdb4d0ap-3), c4 = rowd(-0x1.0000148058ee1p-2), c3 = rowd(0x1.55555555543c5p-2), c2 = rowd(-0x1.ffffffffff81fp-2);
    // sig and e10 replace the exponent of x so that m is its significand times 2^-10, in [2^-10,
    // 2^-9). That puts the rounded reciprocal in 512 to 1024 and gives the 513 table entries.
    Row sig = row64(0x000fffffffffffff), e10 = rowd(0x1p-10), dmin = rowd(0x1p-1022), dmax = rowd(0x1.fffffffffffffp+1023);
    // split clears the low 26 bits, leaving 27 significant bits in the high part of m. l2hi and
    // l2lo are short as well, so their products with the exponent, an integer of at most 11 bits,
    // are exact.
    Row split = row64(0xfffffffffc000000), one = rowd(1.0), l2hi = rowd(0x1.62e42fefap-1), l2lo = rowd(0x1.cf79abc9ep-40);
    alignas(64) uint64_t T[1026] = {NEPA_LOG_PAIRS_513};
};
struct log_native_block {
    // ln(1 + r) ~ r + r^2 (c2 + c3 r) on |r| <= 0.00135
    Row c3 = rowd(0x1.55555555543c5p-2), c2 = rowd(-0x1.ffffffffff81fp-2);
    Row sig = row64(0x000fffffffffffff), e10 = rowd(0x1p-10);
    Row dmin = rowd(0x1p-1022), dmax = rowd(0x1.fffffffffffffp+1023), one = rowd(1.0), sw = rowd(724.0);
    // These subtrahends remove the exponent bias at run time, and the table has to use the same
    // split at R = 724. The full block has no such rows: its table entries carry the bias.
    Row b1023 = rowd(1023.0), b1022 = rowd(1022.0), ln2 = rowd(0x1.62e42fefa39efp-1);
    alignas(64) uint64_t T[513] = {NEPA_RRLOG_E_LOG};
};
inline constexpr log_full_block log_full{};
inline constexpr log_native_block log_native{};
// The records of ln(1 + r) ~ r + r^2 (c2 + c3 r ...), one per block: log1p's
// blocks hold their own copies of these rows.
template <class B> constexpr approx::Poly ln1p_full_record(const char* what, const B& b) {
    return approx::f64(what, approx::Fn::ln1p, 0.00135).relative("1.468669528311e-16").x(1).cs(2, 1, b.c2, b.c3, b.c4, b.c5);
}
template <class B> constexpr approx::Poly ln1p_native_record(const char* what, const B& b) {
    return approx::f64(what, approx::Fn::ln1p, 0.00135).relative("6.153432201901e-10").x(1).cs(2, 1, b.c2, b.c3);
}
inline constexpr auto log_full_poly = ln1p_full_record("log f64 full", log_full);
inline constexpr auto log_native_poly = ln1p_native_record("log f64 native", log_native);

// ---------------------------------------------------------------------------
// log2
struct log2_full_block {
    alignas(64) uint64_t T[1026] = {NEPA_LOG2_PAIRS_513};
    // log2(1 + r/c) ~ r + r (p1 + p2 r + ... + p6 r^5) on |r| <= 0.0025
    Row p6 = rowd(-0x1.b743ca0b38eebp-6), p5 = rowd(0x1.7be52039fb7cep-5), p4 = rowd(-0x1.563d0fce1881p-4), p3 = rowd(0x1.48dead300e7bfp-3);
    // c = 1.44140625 is close to log2(e), so the linear coefficient of the scaled r is 1.000894.
    // Writing it as 1 + p1 lets r enter the final sum unmultiplied, and only the small part p1 r
    // is subject to rounding in the polynomial.
    Row p2 = rowd(-0x1.6386b9b9b5d42p-2), p1 = rowd(0x1.d4c6d2bc5aea6p-11);
    // The exponent here is 2^-9, not 2^-10, so 1/m lies in 256 to 512 and R = c/m in 369 to 738.
    // That range takes the 513 pairs: two entries apart below 512 and one apart above it.
    Row sig = row64(0x000fffffffffffff), e9 = rowd(0x1p-9);
    Row dmin = rowd(0x1p-1022), dmax = rowd(0x1.fffffffffffffp+1023), split = row64(0xfffffffffc000000), c = rowd(0x1.71p+0);
};
struct log2_native_block {
    alignas(64) uint64_t T[513] = {NEPA_RRLOG_2_LOG2};
    // log2(1 + r) ~ b1 r + b2 r^2 + b3 r^3 on |r| <= 0.00135
    Row b3 = rowd(0x1.ec709dc39e926p-2), b2 = rowd(-0x1.71547652b7cf8p-1), b1 = rowd(0x1.71547652b82fep+0);
    Row sig = row64(0x000fffffffffffff);
    Row e10 = rowd(0x1p-10), dmin = rowd(0x1p-1022), dmax = rowd(0x1.fffffffffffffp+1023), one = rowd(1.0);
    Row sw = rowd(724.0), b1023 = rowd(1023.0), b1022 = rowd(1022.0);
};
inline constexpr log2_full_block log2_full{};
inline constexpr log2_native_block log2_native{};
inline constexpr auto log2_full_poly = approx::f64("log2 f64 full", approx::Fn::log2_1p, 0.0025)
    .arg(0, 0x1.71p+0).relative("5.355231498592e-19").absolute("1.338844208253e-21")
    .x(1).cs(1, 1, log2_full.p1, log2_full.p2, log2_full.p3, log2_full.p4, log2_full.p5, log2_full.p6);
inline constexpr auto log2_native_poly = approx::f64("log2 f64 native", approx::Fn::log2_1p, 0.00135)
    .relative("6.153432433629e-10").absolute("1.1992757650241e-12")
    .cs(1, 1, log2_native.b1, log2_native.b2, log2_native.b3);

// ---------------------------------------------------------------------------
// log10
struct log10_full_block {
    // R runs from 222 to 444. Integers below 256 are two entries apart and the others one apart: 2
    // * 34 + 188 = 256, so the last entry is number 256 and 257 pairs are needed.
    alignas(64) uint64_t T[514] = {NEPA_LOG10_PAIRS_257};
    // log10(1 + r/c) ~ r + r (d1 + d2 r + ... + d6 r^5) on |r| <= 0.00114
    Row d6 = rowd(-0x1.5c91a15f7eb9fp+3), d5 = rowd(0x1.6aba863a166dbp+2), d4 = rowd(-0x1.8930964d2fa9bp+1), d3 = rowd(0x1.c6a02dc954978p+0);
    // With c = 0.43359375 near log10(e), the linear coefficient is 1.001616, written as 1 + d1 so
    // that r itself needs no multiplication.
    Row d2 = rowd(-0x1.27af2dc77b115p+0), d1 = rowd(0x1.a7a6cbf2e410cp-10);
    Row sig = row64(0x000fffffffffffff), e10 = rowd(0x1p-10);
    Row dmin = rowd(0x1p-1022), dmax = rowd(0x1.fffffffffffffp+1023), split = row64(0xfffffffffc000000), c = rowd(0x1.bcp-2);
    // Lhi + Llo is log10(2), both parts short enough that their products with a biased exponent of
    // at most 11 bits are exact.
    Row Lhi = rowd(0x1.34413509fp-2), Llo = rowd(0x1.e7fbcc47cp-40);
};
struct log10_native_block {
    alignas(64) uint64_t T[513] = {NEPA_RRLOG_10_LOG10};
    // log10(1 + u) ~ a1 u + a2 u^2 + a3 u^3 on |u| <= 0.00135
    Row a3 = rowd(0x1.287a7636f341ep-3), a2 = rowd(-0x1.bcb7b1526de36p-3), a1 = rowd(0x1.bcb7b1526e50ep-2);
    Row sig = row64(0x000fffffffffffff);
    Row e10 = rowd(0x1p-10), dmin = rowd(0x1p-1022), dmax = rowd(0x1.fffffffffffffp+1023), one = rowd(1.0);
    Row sw = rowd(724.0), b1023 = rowd(1023.0), b1022 = rowd(1022.0), lg2 = rowd(0x1.34413509f79ffp-2);
};
inline constexpr log10_full_block log10_full{};
inline constexpr log10_native_block log10_native{};
inline constexpr auto log10_full_poly = approx::f64("log10 f64 full", approx::Fn::log10_1p, 0.00114)
    .arg(0, 0x1.bcp-2).relative("6.574180715969e-18").absolute("7.516563571868e-21")
    .x(1).cs(1, 1, log10_full.d1, log10_full.d2, log10_full.d3, log10_full.d4, log10_full.d5, log10_full.d6);
inline constexpr auto log10_native_poly = approx::f64("log10 f64 native", approx::Fn::log10_1p, 0.00135)
    .relative("6.153432454846e-10").absolute("3.6101797958993e-13")
    .cs(1, 1, log10_native.a1, log10_native.a2, log10_native.a3);

// ---------------------------------------------------------------------------
// log1p
struct log1p_full_block {
    // ln(1 + r) ~ r + r^2 (c2 + c3 r + c4 r^2 + c5 r^3) on |r| <= 0.00135 (log's)
    Row c5 = rowd(0x1.9999cacdb4d0ap-3), c4 = rowd(-0x1.0000148058ee1p-2), c3 = rowd(0x1.55555555543c5p-2), c2 = rowd(-0x1.ffffffffff81fp-2);
    // split clears only ten bits here, leaving 43 in Y. With R of at most ten significant bits the
    // product m R still fits in 53, so r needs no split into two halves as in log.
    Row one = rowd(1.0), mag = row64(0x7fffffffffffffff), tiny = rowd(0x1p-31), split = row64(0xfffffffffffffc00);
    // Subtracting the exponent bits of Y from p1013 gives the power of two that takes Y to m. For
    // Y in [1, 2) the field is 2036 - 1023 = 1013, which is 2^-10.
    Row sig = row64(0x000fffffffffffff), e10 = rowd(0x1p-10), emask = row64(0x7ff0000000000000), p1013 = rowd(0x1p+1013);
    // lo is the smallest f64 above -1, so -1 itself is flagged. hi stays below 2^1013: the
    // exponent field of Y is then at most 2035, and 2036 - 2035 = 1 still encodes a normal scale
    // factor.
    Row l2hi = rowd(0x1.62e42fefap-1), l2lo = rowd(0x1.cf79abc9ep-40), lo = rowd(-0x1.fffffffffffffp-1), hi = rowd(0x1.ffffffffffp+1012);
    alignas(64) uint64_t T[1026] = {NEPA_LOG_PAIRS_513};
};
struct log1p_native_block {
    // ln(1 + r) ~ r + r^2 (c2 + c3 r) on |r| <= 0.00135 (log's)
    Row c3 = rowd(0x1.55555555543c5p-2), c2 = rowd(-0x1.ffffffffff81fp-2);
    Row one = rowd(1.0), sig = row64(0x000fffffffffffff);
    Row e10 = rowd(0x1p-10), emask = row64(0x7ff0000000000000), p1013 = rowd(0x1p+1013), sw = rowd(724.0);
    Row b1023 = rowd(1023.0), b1022 = rowd(1022.0), ln2 = rowd(0x1.62e42fefa39efp-1);
    Row lo = rowd(-0x1.fffffffffffffp-1), hi = rowd(0x1.ffffffffffp+1012);
    alignas(64) uint64_t T[513] = {NEPA_RRLOG_E_LOG1P};
};
inline constexpr log1p_full_block log1p_full{};
inline constexpr log1p_native_block log1p_native{};
inline constexpr auto log1p_full_poly = ln1p_full_record("log1p f64 full", log1p_full);
inline constexpr auto log1p_native_poly = ln1p_native_record("log1p f64 native", log1p_native);

} // namespace ef64

using namespace ef64;

// The primary templates are only declared. The definitions below are the double specializations,
// so another T names an incomplete type here. Inside this namespace the names also hide the C
// library functions of the same name.
template <class T, Cls C> struct exp;
template <class T, Cls C> struct exp2;
template <class T, Cls C> struct exp10;
template <class T, Cls C> struct expm1;
template <class T, Cls C> struct log;
template <class T, Cls C> struct log2;
template <class T, Cls C> struct log10;
template <class T, Cls C> struct log1p;

// 2^(j/N) (1 + p) from the table's high and low parts, (p hi + lo) + hi,
// then the integer e added to the exponent field.
template <class R> NEPA_INLINE R table_scale(const void* T, v::i128 j, R p, v::bits_of<R> e) {
    // The small terms p hi and lo are summed before hi is added, so the largest rounding happens
    // once, at the end. The exponent is added as an integer, which is a valid scaling only while
    // the result stays normal; each caller's flags function ensures that.
    const auto tl = v::gather_f64_pairs<R>(T, v::shl32<4>(j));
    R w = p * tl.a;
    w = w + tl.b;
    w = w + tl.a;
    return v::from_bits<R>(v::add64(v::bits(w), e));
}

// 2^(n + f) for the native exp2 and exp10: the degree-6 polynomial in f with
// the block's coefficients a6 .. a0, and n, carried by the shifter sum s,
// added to the exponent field.
template <class R, class Block> NEPA_INLINE R pow2_poly(R f, R s, const Block& c) {
    // f is within 1/2 of zero, so q lies roughly between 0.707 and 1.414 and has a normal exponent
    // field to add to.
    const R q = v::horner(f, ld<R>(c.a6), ld<R>(c.a5), ld<R>(c.a4), ld<R>(c.a3), ld<R>(c.a2), ld<R>(c.a1), ld<R>(c.a0));
    // The shift by 52 keeps only the low 12 bits of s, dropping the shifter's own fraction bits. A
    // negative n works by wraparound: n = -1 leaves 0xfff, and adding that at bit 52 lowers the
    // exponent by one.
    return v::from_bits<R>(v::add64(v::bits(q), v::shl64<52>(v::bits(s))));
}

// ---------------------------------------------------------------------------
// exp: x = n (ln 2)/N + r, e^x = 2^floor(n/N) 2^(j/N) e^r with j = n mod N.
template <Cls C> struct exp<double, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        if constexpr (C == Cls::full) {
            const auto& c = exp_full;
            const R t = x * ld<R>(c.C);
            // The shifter sum serves twice: minus S it is the rounded n, and its raw bits hold the
            // table index and the exponent. For x = 1, t is 92.33 and n = 92 = 64 + 28, so j = 28,
            // the exponent increment is 1 and r is about 0.0036.
            const R s = t + ld<R>(c.S);
            const R n = s - ld<R>(c.S);
            // The long part has to go first. x and n L1 nearly cancel, leaving a small u, and only
            // then is n L2 subtracted; a combined product n (L1 + L2) would be rounded at the size
            // of x.
            const R u = x - n * ld<R>(c.L1);
            const R r = u - n * ld<R>(c.L2);
            R q = r * ld<R>(c.c5) + ld<R>(c.c4);
            q = q * r + ld<R>(c.c3);
            q = q * r + ld<R>(c.c2);
            const R p = q * (r * r) + r;
            const v::bits_of<R> sb = v::bits(s);
            const R y = tl_combine(p, v::gather_f64_pairs<R>(c.T, v::shl32<4>(v::lowords(v::iand(sb, ldi<R>(c.idx))))));
            // The index bits are cleared before the shift. Left in, j would land in bits 46 to 51
            // and be added to the fraction of the result.
            const v::bits_of<R> e = v::shl64<46>(v::iandn(ldi<R>(c.idx), sb));
            return v::from_bits<R>(v::add64(v::bits(y), e));
        } else {
            const auto& c = exp_native;
            const R t = x * ld<R>(c.C);
            const R s = t + ld<R>(c.S);
            const R n = s - ld<R>(c.S);
            const R r = x - n * ld<R>(c.L);
            R q = ld<R>(c.d2) * r + ld<R>(c.one);
            q = q * r + ld<R>(c.one);
            const v::bits_of<R> sb = v::bits(s);
            const R y = q * v::gather_f64<R>(c.T, v::shl32<3>(v::lowords(v::iand(sb, ldi<R>(c.idx)))));
            const v::bits_of<R> e = v::shl64<45>(v::iandn(ldi<R>(c.idx), sb));
            return v::from_bits<R>(v::add64(v::bits(y), e));
        }
    }
    template <class R> NEPA_INLINE static v::i128 flags(R x) {
        const auto& c = blk();
        // Both classes use the same numeric bound. The mask is one 32-bit word per lane, unlike
        // the f64-wide masks that expm1 and the logarithms return.
        return hi_above(x, c.mag, c.bound);
    }
    // +infinity above the overflow bound, +0 below the underflow bound.
    template <class F, class R> NEPA_INLINE static F settle(F f, R& r, R x) {
        const auto& c = blk();
        // The quiet compares are false for NaN, so a NaN lane is settled by neither and remains
        // for the routine. The infinities satisfy one of them and are settled here.
        const R over = v::cmp_rel<_CMP_GT_OQ>(x, ld<R>(c.ovf));
        const R under = v::cmp_rel<_CMP_LT_OQ>(x, ld<R>(c.unf));
        r = v::if_then_else(over, v::splat64<R>(0x7ff0000000000000ull), r);
        r = v::andn(under, r);
        // Settled lanes are removed from the flag mask, otherwise the routine would be called for
        // them as well. What remains is NaN and finite arguments between the flag bound and the
        // two thresholds, for example x = -720, whose result is subnormal.
        return v::iandn(v::hiwords(v::bor(over, under)), f);
    }
    static constexpr const auto& blk() {
        if constexpr (C == Cls::full) return exp_full;
        else return exp_native;
    }
    // The two classes share one routine, so a flagged lane gets the same treatment in either.
    static constexpr auto routine = &explog::exp_special;
};

// ---------------------------------------------------------------------------
// exp2
template <Cls C> struct exp2<double, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        if constexpr (C == Cls::full) {
            const auto& c = exp2_full;
            // For x = 1.3 the sum rounds to 83/64, so j = 83 - 64 = 19, the exponent increment is
            // 1 and r = 1.3 - 1.296875 = 0.003125.
            const R s = x + ld<R>(c.S);
            const R t = s - ld<R>(c.S);
            const v::bits_of<R> sb = v::bits(s);
            const v::i128 j = v::iand(v::lowords(sb), ld<v::i128>(c.idx));
            const v::bits_of<R> e = v::iand(v::shl64<46>(sb), ldi<R>(c.emask));
            // This difference is exact, because t is the multiple of 1/64 nearest to x. No second
            // reduction constant is needed, unlike in exp and exp10.
            const R r = x - t;
            R p = v::horner(r, ld<R>(c.c5), ld<R>(c.c4), ld<R>(c.c3), ld<R>(c.c2), ld<R>(c.c1)) * r;
            return table_scale<R>(c.T, j, p, e);
        } else {
            const auto& c = exp2_native;
            // For x = -0.75 the sum rounds to n = -1 and f is 0.25; s is passed on whole because
            // pow2_poly reads n from its bits.
            const R s = x + ld<R>(c.S);
            const R n = s - ld<R>(c.S);
            const R f = x - n;
            return pow2_poly<R>(f, s, c);
        }
    }
    template <class R> NEPA_INLINE static v::i128 flags(R x) {
        if constexpr (C == Cls::full) return hi_above(x, exp2_full.mag, exp2_full.bound);
        else return hi_above(x, exp2_native.mag, exp2_native.bound);
    }
    static constexpr auto routine = &explog::exp2_special;
};

// ---------------------------------------------------------------------------
// exp10
template <Cls C> struct exp10<double, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        if constexpr (C == Cls::full) {
            const auto& c = exp10_full;
            // For x = 2, t is 850.41, so k = 850 = 6 * 128 + 82: table entry 82, exponent
            // increment 6 and r about 0.00097, inside the polynomial's range of log10(2)/256 =
            // 0.00118.
            const R t = x * ld<R>(c.C);
            const R s = t + ld<R>(c.S);
            const R k = s - ld<R>(c.S);
            const v::bits_of<R> sb = v::bits(s);
            const v::i128 j = v::iand(v::lowords(sb), ld<v::i128>(c.idx));
            const v::bits_of<R> e = v::iand(v::shl64<45>(sb), ldi<R>(c.emask));
            const R a = k * ld<R>(c.Lhi);
            const R b = k * ld<R>(c.Llo);
            // The parentheses matter: x - a cancels the large parts first, and the small
            // correction b comes off afterwards.
            const R r = (x - a) - b;
            R p = v::horner(r, ld<R>(c.c5), ld<R>(c.c4), ld<R>(c.c3), ld<R>(c.c2), ld<R>(c.c1)) * r;
            return table_scale<R>(c.T, j, p, e);
        } else {
            const auto& c = exp10_native;
            const R t = x * ld<R>(c.l2t);
            const R s = t + ld<R>(c.S);
            const R n = s - ld<R>(c.S);
            // The subtraction itself is exact, but t already carries the rounding error of x
            // log2(10). That error grows with |x| and is not recovered in this class.
            const R f = t - n;
            return pow2_poly<R>(f, s, c);
        }
    }
    template <class R> NEPA_INLINE static v::i128 flags(R x) {
        if constexpr (C == Cls::full) return hi_above(x, exp10_full.mag, exp10_full.bound);
        else return hi_above(x, exp10_native.mag, exp10_native.bound);
    }
    static constexpr auto routine = &explog::exp10_special;
};

// ---------------------------------------------------------------------------
// expm1: 2^(k/128) (1 + p(r)) - 1, the sign of x ORed into the result.
template <Cls C> struct expm1<double, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        if constexpr (C == Cls::full) {
            const auto& c = expm1_full;
            const R k = v::round<_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC>(x * ld<R>(c.C));
            // r1 and the correction kl are kept apart as well as combined in r. The polynomial
            // takes r, while the final summation receives r1 and kl, so the rounding error of r
            // does not enter the linear term.
            const R r1 = x - k * ld<R>(c.L1);
            const R kl = k * ld<R>(c.L2);
            const R r = r1 - kl;
            // The mask is set where the reduction left x unchanged, as it does for k = 0.
            const R z = v::cmp<_CMP_EQ_OQ>(r1, x);
            const R g = v::andn(ld<R>(c.mag), x);
            // For k = 130 the low bits of the sum hold 16 (130 + 1023 * 128). Bits 4 to 10 give
            // offset 32, entry 2, and the 11 bits above them give the biased exponent 1024.
            const v::bits_of<R> b = v::bits(k + ld<R>(c.Sb));
            const v::i128 o = v::lowords(v::iand(b, ldi<R>(c.idx)));
            const v::bits_of<R> eb = v::shl64<41>(v::iand(b, ldi<R>(c.emask)));
            const auto hl = v::gather_f64_pairs<R>(c.T, o);
            const R T = v::from_bits<R>(v::ior(eb, v::bits(hl.a)));
            // The bits eb alone are the double 2^n, so the low part is scaled by a true
            // multiplication. It cannot be ORed like the high part, since it has an exponent of
            // its own.
            const R Tl = v::from_bits<R>(eb) * hl.b;
            R a = ld<R>(c.c5) * r;
            a = a + ld<R>(c.c4);
            R cc = ld<R>(c.c3) * r;
            cc = cc + ld<R>(c.c2);
            const R r2 = r * r;
            a = a * r2;
            a = a + cc;
            // p is r^2 (c2 + c3 r + c4 r^2 + c5 r^3), without the linear term; the summation has
            // to get that from r1 and kl.
            const R p = a * r2;
            // T is 2^(k/128), so the mask is set for k <= 0, where T does not exceed the 1 that is
            // subtracted.
            const R small = v::cmp_rel<_CMP_LE_OQ>(v::band(T, ld<R>(c.mag)), ld<R>(c.one));
            const R res = explog::expm1_sum(T, Tl, r1, kl, z, ld<R>(c.split), p, ld<R>(c.m1), small);
            // g is the sign bit of x alone. The OR makes expm1(-0) return -0, and it changes
            // nothing for other negative arguments, whose results are negative already.
            return v::bor(res, g);
        } else {
            const auto& c = expm1_native;
            const R k = v::round<_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC>(x * ld<R>(c.C));
            const R r = x - k * ld<R>(c.L);
            const R g = v::andn(ld<R>(c.mag), x);
            const v::bits_of<R> b = v::bits(k + ld<R>(c.Sb));
            const v::i128 o = v::lowords(v::iand(b, ldi<R>(c.idx)));
            const v::bits_of<R> eb = v::shl64<42>(v::iand(b, ldi<R>(c.emask)));
            const R T = v::from_bits<R>(v::ior(eb, v::bits(v::gather_f64<R>(c.T, o))));
            R a = ld<R>(c.c3) * r;
            a = a + ld<R>(c.c2);
            const R r2 = r * r;
            const R t = a * r2;
            const R p = r + t;
            R res = T * p;
            // T - 1 is formed before the polynomial part is added. For |x| up to about ln 2/256, k
            // is 0, T is 1 and w is 0, so the result is p itself and keeps its relative accuracy
            // near zero.
            const R w = T + ld<R>(c.m1);
            res = res + w;
            return v::bor(res, g);
        }
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = blk();
        // The unordered predicate makes NaN a flagged lane, so a single compare on |x| covers NaN,
        // both infinities and large arguments of either sign.
        return v::cmp_rel<_CMP_NLE_UQ>(v::band(x, ld<R>(c.mag)), ld<R>(c.bound));
    }
    static constexpr const auto& blk() {
        if constexpr (C == Cls::full) return expm1_full;
        else return expm1_native;
    }
    static constexpr auto routine = &explog::expm1_special;
};

// ---------------------------------------------------------------------------
// log: ln x = (exponent term) + (table term for R) + ln(1 + r), r = m R - 1.
template <Cls C> struct log<double, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        if constexpr (C == Cls::full) {
            const auto& c = log_full;
            const R m = v::bor(v::band(x, ld<R>(c.sig)), ld<R>(c.e10));
            // For x = 3 the significand is 1.5 and 1/m is 682.67. With R = 683, r = 1.5 * 683/1024
            // - 1 = 0.00049. A neighbouring integer would serve too, because r and the table entry
            // both follow from the R actually chosen.
            const R Ri = recip_index(m);
            const R e = exp_field(x);
            const R mh = v::band(m, ld<R>(c.split));
            const R ml = m - mh;
            // Both products are exact, since the halves of m are short and R is a small integer.
            // The first product is close to 1, so subtracting 1 is exact too, and only the last
            // addition rounds.
            const R r = (mh * Ri - ld<R>(c.one)) + ml * Ri;
            const auto tl = v::gather_f64_pairs<R>(c.T, entry_off<7>(Ri, 0x810000));
            // The exponent is still biased here. At x = 1, e is 1023, R is 1024 and r is 0, so the
            // entry for 1024 has to cancel 1023 ln 2; the table and the biased e belong together.
            const R A = e * ld<R>(c.l2hi);
            const R Bq = e * ld<R>(c.l2lo);
            const R r2 = r * r;
            const R p = ((r * ld<R>(c.c5) + ld<R>(c.c4)) * r2 + (r * ld<R>(c.c3) + ld<R>(c.c2))) * r2;
            const R H = A + tl.a;
            const R L = Bq + tl.b;
            const R s = r + H;
            // This recovers the rounding error of s = r + H. It depends on the order written and
            // on H being the larger term or zero, and must not be simplified algebraically, which
            // would reduce it to zero.
            const R err = r - (s - H);
            // The terms are added from small to large, so the final addition to s dominates the
            // rounding error.
            return ((L + err) + p) + s;
        } else {
            const auto& c = log_native;
            const R m = v::bor(v::band(x, ld<R>(c.sig)), ld<R>(c.e10));
            const R Ri = recip_index(m);
            const R e = exp_field(x);
            // m is not split here, so the product is rounded before 1 is subtracted. Close to x =
            // 1 the result itself is small, and this error weighs more in relative terms.
            const R r = m * Ri - ld<R>(c.one);
            const R k = e - bias_of(Ri, c.sw, c.b1023, c.b1022);
            const R kL = k * ld<R>(c.ln2);
            const R p = (r * ld<R>(c.c3) + ld<R>(c.c2)) * (r * r);
            const R s1 = r + p;
            const R s2 = s1 + v::gather_f64<R>(c.T, entry_off<8>(Ri, 0x408000));
            return s2 + kL;
        }
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        if constexpr (C == Cls::full) return not_pos_normal(x, log_full.dmin, log_full.dmax);
        else return not_pos_normal(x, log_native.dmin, log_native.dmax);
    }
    static constexpr auto routine = &explog::log_special;
};

// ---------------------------------------------------------------------------
// log2
template <Cls C> struct log2<double, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        if constexpr (C == Cls::full) {
            const auto& c = log2_full;
            const R m = v::bor(v::band(x, ld<R>(c.sig)), ld<R>(c.e9));
            // For x = 8, m is 2^-9 and c/m is 738, so r = 738/512 - 1.44140625 = 0. The exponent
            // field is 1026, so the entry for 738 has to contribute -1023 to give 3.
            const R Ri = recip_index(m, ld<R>(c.c));
            const R e = exp_field(x);
            const R mh = v::band(m, ld<R>(c.split));
            const R ml = m - mh;
            const R u = mh * Ri;
            const R w = ml * Ri;
            const R r = (u - ld<R>(c.c)) + w;
            // The first entry belongs to R = 369, whose high word is 0x40771000. It is shifted by
            // the same 7 as R so that the difference is a byte offset.
            const auto tl = v::gather_f64_pairs<R>(c.T, entry_off<7>(Ri, 0x40771000u >> 7));
            const R t = e + tl.a;
            const R qa = ld<R>(c.p6) * r + ld<R>(c.p5);
            const R qb = ld<R>(c.p4) * r + ld<R>(c.p3);
            const R qc = ld<R>(c.p2) * r + ld<R>(c.p1);
            const R r2 = r * r;
            const R Q = (qa * r2 + qb) * r2 + qc;
            const R s = t + r;
            const R d = s - t;
            const R err = r - d;
            // The polynomial part Q r is added to the low-order terms, not to s, so that s takes
            // its correction in one rounding. Here err recovers what s = t + r lost.
            const R tail = (tl.b + err) + Q * r;
            return s + tail;
        } else {
            const auto& c = log2_native;
            const R m = v::bor(v::band(x, ld<R>(c.sig)), ld<R>(c.e10));
            const R Ri = recip_index(m);
            const R e = exp_field(x);
            const R r = m * Ri - ld<R>(c.one);
            const R K = e - bias_of(Ri, c.sw, c.b1023, c.b1022);
            const R T = v::gather_f64<R>(c.T, entry_off<8>(Ri, 0x408000));
            const R r2 = r * r;
            const R g = ld<R>(c.b1) * r;
            R h = ld<R>(c.b3) * r + ld<R>(c.b2);
            h = h * r2;
            // The linear term b1 r is added last within h, after the smaller quadratic and cubic
            // part.
            h = h + g;
            return (h + T) + K;
        }
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        if constexpr (C == Cls::full) return not_pos_normal(x, log2_full.dmin, log2_full.dmax);
        else return not_pos_normal(x, log2_native.dmin, log2_native.dmax);
    }
    static constexpr auto routine = &explog::log2_special;
};

// ---------------------------------------------------------------------------
// log10
template <Cls C> struct log10<double, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        if constexpr (C == Cls::full) {
            const auto& c = log10_full;
            const R m = v::bor(v::band(x, ld<R>(c.sig)), ld<R>(c.e10));
            const R Ri = recip_index(m, ld<R>(c.c));
            const R E = exp_field(x);
            const R mh = v::band(m, ld<R>(c.split));
            const R ml = m - mh;
            R t = mh * Ri;
            const R w = ml * Ri;
            t = t - ld<R>(c.c);
            const R r = t + w;
            // The first entry belongs to R = 222, with high word 0x406bc000. The shift is 8
            // although the entries have 16 bytes, because R stays below 512, where consecutive
            // integers lie further apart in the high word than in log.
            const auto tl = v::gather_f64_pairs<R>(c.T, entry_off<8>(Ri, 0x406bc0));
            const R A = E * ld<R>(c.Lhi) + tl.a;
            const R Bq = E * ld<R>(c.Llo) + tl.b;
            R p = ld<R>(c.d6) * r;
            p = p + ld<R>(c.d5);
            R q = ld<R>(c.d4) * r;
            q = q + ld<R>(c.d3);
            const R r2 = r * r;
            R vv = ld<R>(c.d2) * r;
            vv = vv + ld<R>(c.d1);
            p = p * r2;
            p = p + q;
            p = p * r2;
            p = p + vv;
            const R Q = p * r;
            const R S = A + r;
            // The next two steps recover the rounding error of S = A + r, which then joins the
            // small terms before S is added.
            R e = S - A;
            e = r - e;
            return ((Bq + e) + Q) + S;
        } else {
            const auto& c = log10_native;
            const R m = v::bor(v::band(x, ld<R>(c.sig)), ld<R>(c.e10));
            const R Ri = recip_index(m);
            const R E = exp_field(x);
            R u = m * Ri;
            u = u - ld<R>(c.one);
            const R k = E - bias_of(Ri, c.sw, c.b1023, c.b1022);
            const R T = v::gather_f64<R>(c.T, entry_off<8>(Ri, 0x408000));
            R p = ld<R>(c.a3) * u;
            p = p + ld<R>(c.a2);
            p = p * (u * u);
            p = p + ld<R>(c.a1) * u;
            p = p + T;
            // k is zero for x close to 1 on either side, so this product cannot cancel against the
            // table term there.
            return p + k * ld<R>(c.lg2);
        }
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        if constexpr (C == Cls::full) return not_pos_normal(x, log10_full.dmin, log10_full.dmax);
        else return not_pos_normal(x, log10_native.dmin, log10_native.dmax);
    }
    static constexpr auto routine = &explog::log10_special;
};

// ---------------------------------------------------------------------------
// log1p: the reciprocal reduction of y = 1 + x, the rounding error of y
// carried as a correction of r.
template <Cls C> struct log1p<double, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        if constexpr (C == Cls::full) {
            const auto& c = log1p_full;
            const R one = ld<R>(c.one);
            const R y = one + x;
            const R sx = v::andn(ld<R>(c.mag), x);
            const R ax = v::band(x, ld<R>(c.mag));
            const R tiny = v::cmp_rel<_CMP_LT_OQ>(ax, ld<R>(c.tiny));
            // Near 1 the masked bits matter. For x = -1e-15, masking would take Y down to 1 -
            // 2^-43 and leave x as the small difference of two much larger terms. Below |x| =
            // 2^-31 the whole y is used; R is then a power of two, so m R is exact even without
            // the mask.
            const R Y = v::if_then_else(tiny, y, v::band(y, ld<R>(c.split)));
            // max and min put the larger of 1 and x first, so the subtraction cancels the leading
            // part before the smaller operand is added. ylo is what Y leaves out of 1 + x, both
            // the rounding of y and the masked bits.
            const R ylo = (v::max(one, x) - Y) + v::min(one, x);
            const R m = v::bor(v::band(Y, ld<R>(c.sig)), ld<R>(c.e10));
            const R Ri = recip_index(m);
            const R r = m * Ri - one;
            const R sc = v::from_bits<R>(v::sub64(ldi<R>(c.p1013), v::bits(v::band(Y, ld<R>(c.emask)))));
            const R E = exp_field(Y);
            const auto tl = v::gather_f64_pairs<R>(c.T, entry_off<7>(Ri, 0x810000));
            // sc brings ylo to the scale of m, and R brings it to the scale of r. sc is a power of
            // two and R a small integer, so their product is exact and the correction is rounded
            // once.
            const R rlo = ylo * (sc * Ri);
            const R A = E * ld<R>(c.l2hi) + tl.a;
            const R Bq = E * ld<R>(c.l2lo) + tl.b;
            const R rr = r + rlo;
            const R err = rlo - (rr - r);
            const R q45 = ld<R>(c.c5) * rr + ld<R>(c.c4);
            const R q23 = ld<R>(c.c3) * rr + ld<R>(c.c2);
            const R rr2 = rr * rr;
            const R q = q45 * rr2 + q23;
            const R s = A + rr;
            const R err2 = rr - (s - A);
            // Two recovered errors enter here: err from joining r and rlo, err2 from adding rr to
            // A. They are added with the polynomial and low-order terms before the leading sum s.
            const R res = (err2 + ((q * rr2) + (Bq + err))) + s;
            // For x = -0 the sum y is 1 and its sign is lost; the OR restores it, giving -0. Other
            // negative arguments already have negative results.
            return v::bor(res, sx);
        } else {
            const auto& c = log1p_native;
            const R one = ld<R>(c.one);
            const R y = one + x;
            // Y is not masked in this class, so ylo is just the rounding error of 1 + x. Without
            // it a small x would be lost: for x = 1e-20, y is 1, r is 0 and ylo alone carries x.
            const R ylo = (v::max(one, x) - y) + v::min(one, x);
            const R m = v::bor(v::band(y, ld<R>(c.sig)), ld<R>(c.e10));
            const R Ri = recip_index(m);
            const R r = m * Ri - one;
            const R sc = v::from_bits<R>(v::sub64(ldi<R>(c.p1013), v::bits(v::band(y, ld<R>(c.emask)))));
            const R E = exp_field(y);
            const R rlo = ylo * (sc * Ri);
            const R k = E - bias_of(Ri, c.sw, c.b1023, c.b1022);
            const R rr = rlo + r;
            const R T = v::gather_f64<R>(c.T, entry_off<8>(Ri, 0x408000));
            return (((ld<R>(c.c3) * rr) + ld<R>(c.c2)) * (rr * rr)) + ((rr + T) + (k * ld<R>(c.ln2)));
        }
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = blk();
        // Unlike in log, the lower limit is next to -1 and not the smallest normal number, since
        // zero and subnormal arguments are ordinary inputs for this reduction. The second compare
        // also flags NaN.
        return v::bor(v::cmp_rel<_CMP_LT_OQ>(x, ld<R>(c.lo)), v::cmp_rel<_CMP_NLE_UQ>(x, ld<R>(c.hi)));
    }
    static constexpr const auto& blk() {
        if constexpr (C == Cls::full) return log1p_full;
        else return log1p_native;
    }
    static constexpr auto routine = &explog::log1p_special;
};

} // namespace nepa::fam

NEPA_EXPORTS_EXPLOG_F64(NEPA_DEFINE_KERNELS)
