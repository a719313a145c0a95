// f32 exponentials and logarithms: exp, exp2, exp10, expm1, log, log2, log10
// and log1p in every accuracy class they have.
//
// Each class is one branch-free fast path written once for 4- and 8-lane
// registers, with its own constant block; every class flags the lanes its
// fast path does not settle and hands them to its function's special-case
// routine.  exp settles its overflow and underflow lanes in the kernel.
//
// Conventions of the fast paths: every step is one f32 operation rounded to
// nearest even, in the order written (operands of one sum or product may be
// swapped, nothing is fused or regrouped); integer steps act on the 32-bit
// patterns, modulo 2^32.  Relational compares use the signalling predicates
// on 128-bit registers and the quiet ones on 256-bit registers (only the
// invalid flag raised by a quiet NaN differs).
//
// Classes, their bounds and the largest errors measured, in ulps:
//
//   function   full: bound  max     _half: bound 8192   _native: no bound   _rm: no bound
//   exp        3            0.787   2169                as _half            2.57
//   exp2       3            0.619   1230                as _half            1.04
//   exp10      3            0.556   1304                as _half            as _half
//   expm1      3            0.564   -                   283.7               -
//   log        3            1.531   3.96                1567.7              as full
//   log2       3            0.677   894                 as _half            as full
//   log10      3            0.770   996                 as _half            -
//   log1p      2            1.000   -                   1567.7              -
//
// Each figure is the maximum over all 2^32 inputs at width 16 against MPFR
// (the exhaustive sweep of tests/test_explog_f32_accuracy.cpp; its runs of
// the full-precision and _half exports are recorded in docs/sweeps/explog.md);
// "as X" marks a class that runs class X's fast path and routine and gives
// its bits.  log's 1.531 is a subnormal argument and log1p's 1.000 an
// argument above 2^118, both settled in the routine.
#include "explog/explog_f32.h"
#include "explog/expm1_sum.h"

#include "explog_f32_tables.h"  // generators/explog_f32_tables.cpp
#include "frame/frame.h"
#include "module/kernels.h"

namespace nepa::fam {

namespace explog_f32 {

using v::bits;
using v::from_bits;


// Rows read as floats or as integer patterns.

template <class R> NEPA_INLINE R eq(R a, R b) { return v::cmp<_CMP_EQ_OQ>(a, b); }

template <class R> NEPA_INLINE R rint(R a) { return v::round<_MM_FROUND_TO_NEAREST_INT>(a); }

// The lanes of the positive normal finite numbers fail both tests.
template <class R> NEPA_INLINE R not_positive_normal(R x, const Row& min_normal, const Row& max_finite) {
    return v::bor(v::cmp_rel<_CMP_LT_OQ>(x, ld<R>(min_normal)), v::cmp_rel<_CMP_NLE_UQ>(x, ld<R>(max_finite)));
}

// ---------------------------------------------------------------------------
// exp

// Settling, the same in every class: +infinity above the overflow bound, +0
// below the underflow bound; those lanes leave the mask.
template <class B> struct exp_settle {
    template <class F, class R> NEPA_INLINE static F settle(F fl, R& r, R x) {
        const auto& c = B::blk();
        const R over = v::cmp_rel<_CMP_GT_OQ>(x, ld<R>(c.over));
        const R under = v::cmp_rel<_CMP_LT_OQ>(x, ld<R>(c.under));
        r = v::if_then_else(over, v::splat32<R>(0x7f800000u), r);
        r = v::andn(under, r);
        return v::cast<F>(v::andn(v::bor(over, under), v::cast<R>(fl)));
    }
};

struct expf_full_block {
    Row C = rowf(0x1.715476p+2f);     // 4/ln 2
    Row S = rowf(0x1.8003f8p+23f);    // 1.5 * 2^23 + 4 * 127
    Row mag = row32(0x7fffffff);
    Row bound = rowf(0x1.5d589ep+6f); // 87.3365402, largest f32 below 126 ln 2
    Row H = rowf(0x1.62ep-3f);        // ln 2/4, 12 significant bits
    Row L = rowf(0x1.0bfbe8p-17f);    // ln 2/4 - H
    Row Tlo = {{NEPA_EXPF_TLO_ROW}};  // 2^(j/4): low parts relative to the high parts
    Row Thi = {{NEPA_EXPF_THI_ROW}};  // 2^(j/4) rounded
    // e^r ~ 1 + r + r^2 (c2 + c3 r + c4 r^2) on |r| <= ln 2/8
    Row c4 = rowf(0x1.557624p-5f);
    Row c3 = rowf(0x1.557624p-3f);
    Row c2 = rowf(0x1.fffffep-2f);
    Row expmask = row32(0x7f800000);
    Row over = rowf(0x1.62e42ep+6f);   // 88.7228317
    Row under = rowf(-0x1.9fe368p+6f); // -103.972076
};
inline constexpr expf_full_block expf_full{};
// The polynomials' records (frame/poly.h).
inline constexpr auto expf_full_poly = approx::f32("exp f32 full", approx::Fn::exp, approx::ln2 / 8)
    .relative("8.03374e-09")
    .x(0).x(1).cs(2, 1, expf_full.c2, expf_full.c3, expf_full.c4);

// Reduction modulo ln 2/4 in two parts; 2^(j/4) by an in-register permute of
// the four-entry rows; 2^floor(k/4) built in the exponent field from the
// same shifter sum that carries j.
struct exp_full_path : exp_settle<exp_full_path> {
    static constexpr const expf_full_block& blk() { return expf_full; }
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = expf_full;
        const R t = x * ld<R>(c.C);
        const R k = rint(t);
        const R a = k * ld<R>(c.H);
        const R s = k + ld<R>(c.S);
        const R b = k * ld<R>(c.L);
        const R u = x - a;
        const R r = u - b;
        const R thi = v::permute4(ld<R>(c.Thi), bits(s));
        const R tlo = v::permute4(ld<R>(c.Tlo), bits(s));
        const R scale = from_bits<R>(v::iand(v::shl32<21>(bits(s)), ldi<R>(c.expmask)));
        R q = v::horner(r, ld<R>(c.c4), ld<R>(c.c3), ld<R>(c.c2));
        q = q * (r * r);
        const R vv = q + tlo;
        const R w = r + vv;
        const R y = w * thi;
        const R z = thi + y;
        return z * scale;
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = expf_full;
        return v::cmp_rel<_CMP_NLE_UQ>(v::band(x, ld<R>(c.mag)), ld<R>(c.bound));
    }
    static constexpr auto routine = &explog::expf_special;
};

template <Cls C> struct expf_native_block {
    Row log2e = rowf(0x1.715476p+0f);
    Row S = rowf(0x1.8p+23f);
    Row bias = row32(0x0000007f);
    // 2^f ~ c0 + c1 f + c2 f^2 + c3 f^3 on |f| <= 1/2
    Row c0 = rowf(1.0f);
    Row c1 = rowf(0x1.62e844p-1f);
    Row c2 = rowf(0x1.efacd4p-3f);
    Row c3 = rowf(0x1.c6b056p-5f);
    Row mag = row32(0x7fffffff);
    Row bound = rowf(0x1.5d589ep+6f);
    Row over = rowf(0x1.62e42ep+6f);
    Row under = rowf(-0x1.9fe368p+6f);
};
template <Cls C> inline constexpr expf_native_block<C> expf_native{};
inline constexpr auto expf_native_poly = approx::f32("exp f32 native and half", approx::Fn::exp2, 0.5)
    .relative("1.79201e-04")
    .cs(0, 1, expf_native_block<Cls::native>{}.c0, expf_native_block<Cls::native>{}.c1,
        expf_native_block<Cls::native>{}.c2, expf_native_block<Cls::native>{}.c3);

// Multiply by an f32 2^n on 256-bit registers, add n to the exponent field
// on 128-bit ones; on every kept lane both give the same bits.
template <class R> NEPA_INLINE R scale_by_2n(R p, R s, const Row& bias) {
    if constexpr (v::is256<R>) return p * from_bits<R>(v::shl32<23>(v::add32(bits(s), ldi<R>(bias))));
    else return from_bits<R>(v::add32(bits(p), v::shl32<23>(bits(s))));
}

template <class R> NEPA_INLINE v::bits_of<R> pattern_above(R x, const Row& mag, const Row& bound) {
    return v::gt32(v::iand(bits(x), ldi<R>(mag)), ldi<R>(bound));
}

// One rounded multiplication by log2 e, a cubic for 2^f, n into the exponent.
template <Cls Cl> struct exp_native_path : exp_settle<exp_native_path<Cl>> {
    static constexpr const expf_native_block<Cl>& blk() { return expf_native<Cl>; }
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = expf_native<Cl>;
        const R t = x * ld<R>(c.log2e);
        const R s = t + ld<R>(c.S);
        const R n = s - ld<R>(c.S);
        const R fr = t - n;
        R p = v::horner(fr, ld<R>(c.c3), ld<R>(c.c2), ld<R>(c.c1), ld<R>(c.c0));
        return scale_by_2n(p, s, c.bias);
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) { return pattern_above(x, expf_native<Cl>.mag, expf_native<Cl>.bound); }
    static constexpr auto routine = &explog::expf_special;
};

struct expf_rm_block {
    Row E = rowf(0x1.715476p+0f);
    Row S = rowf(0x1.8p+23f);
    Row M_hi = rowf(0x1.62e4p-1f);  // ln 2, 15 significant bits
    Row M_lo = rowf(0x1.7f7d1cp-20f);
    Row bias = row32(0x0000007f);
    // e^r ~ C0 + C1 r + ... + C5 r^5 on |r| <= ln 2/2
    Row C0 = rowf(1.0f);
    Row C1 = rowf(0x1.fffffcp-1f);
    Row C2 = rowf(0x1.fffe68p-2f);
    Row C3 = rowf(0x1.555958p-3f);
    Row C4 = rowf(0x1.570724p-5f);
    Row C5 = rowf(0x1.0fb3fcp-7f);
    Row mag = row32(0x7fffffff);
    Row bound = rowf(0x1.5d589ep+6f);
    Row over = rowf(0x1.62e42ep+6f);
    Row under = rowf(-0x1.9fe368p+6f);
};
inline constexpr expf_rm_block expf_rm{};
inline constexpr auto expf_rm_poly = approx::f32("exp f32 rm", approx::Fn::exp, approx::ln2 / 2)
    .relative("1.52102e-07")
    .cs(0, 1, expf_rm.C0, expf_rm.C1, expf_rm.C2, expf_rm.C3, expf_rm.C4, expf_rm.C5);

// Reduction by ln 2 in two parts, a degree-5 polynomial, scale by 2^n.
struct exp_rm_path : exp_settle<exp_rm_path> {
    static constexpr const expf_rm_block& blk() { return expf_rm; }
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = expf_rm;
        const R t = x * ld<R>(c.E);
        const R s = t + ld<R>(c.S);
        const R n = s - ld<R>(c.S);
        const R a = n * ld<R>(c.M_hi);
        const R cc = x - a;
        const R b = n * ld<R>(c.M_lo);
        const R r = cc - b;
        R p = v::horner(r, ld<R>(c.C5), ld<R>(c.C4), ld<R>(c.C3), ld<R>(c.C2), ld<R>(c.C1), ld<R>(c.C0));
        return scale_by_2n(p, s, c.bias);
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) { return pattern_above(x, expf_rm.mag, expf_rm.bound); }
    static constexpr auto routine = &explog::expf_special;
};

// ---------------------------------------------------------------------------
// exp2

struct exp2f_full_block {
    alignas(64) uint32_t T[128] = {NEPA_EXP2F_T64};  // 2^(j/64): {hi, plain lo}
    Row S = rowf(0x1.8p+17f);  // 1.5 * 2^17: rounds to multiples of 1/64
    // 2^r ~ 1 + r (c1 + c2 r) on |r| <= 1/128
    Row c1 = rowf(0x1.62e486p-1f);
    Row c2 = rowf(0x1.ebfbf8p-3f);
    Row expmask = row32(0xff800000);
    Row idx = row32(0x0000003f);
    Row mag = row32(0x7fffffff);
    Row bound = rowf(126.0f);
};
inline constexpr exp2f_full_block exp2f_full{};
inline constexpr auto exp2f_full_poly = approx::f32("exp2 f32 full", approx::Fn::exp2, 0x1p-7)
    .relative("6.7289e-09")
    .x(0).cs(1, 1, exp2f_full.c1, exp2f_full.c2);

struct exp2_full_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = exp2f_full;
        const R s = x + ld<R>(c.S);
        const R k = s - ld<R>(c.S);
        const v::bits_of<R> off = v::shl32<3>(v::iand(bits(s), ldi<R>(c.idx)));
        const v::bits_of<R> E = v::iand(v::shl32<17>(bits(s)), ldi<R>(c.expmask));
        const R r = x - k;
        R p = r * ld<R>(c.c2);
        p = p + ld<R>(c.c1);
        p = r * p;
        R hi, lo;
        v::gather_pairs(c.T, off, hi, lo);
        R q = p * hi;
        q = q + lo;
        const R y = hi + q;
        return from_bits<R>(v::add32(bits(y), E));
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) { return pattern_above(x, exp2f_full.mag, exp2f_full.bound); }
    static constexpr auto routine = &explog::exp2f_special;
};

template <Cls C> struct exp2f_native_block {
    Row S = rowf(0x1.8p+23f);
    // 2^f ~ c0 + c1 f + c2 f^2 + c3 f^3 on |f| <= 1/2
    Row c0 = rowf(0x1.fff692p-1f);
    Row c1 = rowf(0x1.62f31ap-1f);
    Row c2 = rowf(0x1.f0de26p-3f);
    Row c3 = rowf(0x1.c3f798p-5f);
    Row mag = row32(0x7fffffff);
    Row bound = rowf(126.0f);
};
template <Cls C> inline constexpr exp2f_native_block<C> exp2f_native{};
inline constexpr auto exp2f_native_poly = approx::f32("exp2 f32 native and half", approx::Fn::exp2, 0.5)
    .relative("7.47974432e-05")
    .cs(0, 1, exp2f_native_block<Cls::native>{}.c0, exp2f_native_block<Cls::native>{}.c1,
        exp2f_native_block<Cls::native>{}.c2, exp2f_native_block<Cls::native>{}.c3);

template <Cls Cl> struct exp2_native_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = exp2f_native<Cl>;
        const R s = x + ld<R>(c.S);
        const R k = s - ld<R>(c.S);
        const v::bits_of<R> E = v::shl32<23>(bits(s));
        const R fr = x - k;
        R p = v::horner(fr, ld<R>(c.c3), ld<R>(c.c2), ld<R>(c.c1), ld<R>(c.c0));
        return from_bits<R>(v::add32(bits(p), E));
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) { return pattern_above(x, exp2f_native<Cl>.mag, exp2f_native<Cl>.bound); }
    static constexpr auto routine = &explog::exp2f_special;
};

struct exp2f_rm_block {
    Row S = rowf(0x1.8p+23f);
    // 2^f ~ c0 + c1 f + ... + c6 f^6 on |f| <= 1/2
    Row c0 = rowf(1.0f);
    Row c1 = rowf(0x1.62e43p-1f);
    Row c2 = rowf(0x1.ebfbdep-3f);
    Row c3 = rowf(0x1.c6af9ep-5f);
    Row c4 = rowf(0x1.3b2c58p-7f);
    Row c5 = rowf(0x1.5ef4a2p-10f);
    Row c6 = rowf(0x1.427918p-13f);
    Row mag = row32(0x7fffffff);
    Row bound = rowf(126.0f);
};
inline constexpr exp2f_rm_block exp2f_rm{};
inline constexpr auto exp2f_rm_poly = approx::f32("exp2 f32 rm", approx::Fn::exp2, 0.5)
    .relative("4.9045e-09")
    .cs(0, 1, exp2f_rm.c0, exp2f_rm.c1, exp2f_rm.c2, exp2f_rm.c3, exp2f_rm.c4, exp2f_rm.c5, exp2f_rm.c6);

struct exp2_rm_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = exp2f_rm;
        const R s = x + ld<R>(c.S);
        const R k = s - ld<R>(c.S);
        const v::bits_of<R> E = v::shl32<23>(bits(s));
        const R fr = x - k;
        R p = v::horner(fr, ld<R>(c.c6), ld<R>(c.c5), ld<R>(c.c4), ld<R>(c.c3), ld<R>(c.c2), ld<R>(c.c1), ld<R>(c.c0));
        return from_bits<R>(v::add32(bits(p), E));
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) { return pattern_above(x, exp2f_rm.mag, exp2f_rm.bound); }
    static constexpr auto routine = &explog::exp2f_special;
};

// ---------------------------------------------------------------------------
// exp10

struct exp10f_full_block {
    alignas(64) uint32_t T[256] = {NEPA_EXP10F_T128};  // 2^(j/128): {hi, plain lo}
    Row C = rowf(0x1.a934fp+8f);  // 128 log2(10)
    Row S = rowf(0x1.8p+23f);
    Row L_hi = rowf(0x1.348p-9f);  // log10(2)/128, 10 significant bits
    Row L_lo = rowf(-0x1.f657bp-20f);
    // 10^r ~ 1 + r (P1 + P2 r) on |r| <= log10(2)/256
    Row P1 = rowf(0x1.26bb2ep+1f);
    Row P2 = rowf(0x1.535252p+1f);
    Row idx = row32(0x0000007f);
    Row mag = row32(0x7fffffff);
    Row bound = rowf(0x1.2f703p+5f);  // 37.9297791, 126 log10(2)
};
inline constexpr exp10f_full_block exp10f_full{};
inline constexpr auto exp10f_full_poly = approx::f32("exp10 f32 full", approx::Fn::exp10, approx::log10_2 / 256)
    .relative("8.683e-10")
    .x(0).cs(1, 1, exp10f_full.P1, exp10f_full.P2);

struct exp10_full_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = exp10f_full;
        const R t = x * ld<R>(c.C);
        const R s = t + ld<R>(c.S);
        const R k = s - ld<R>(c.S);
        const v::bits_of<R> off = v::shl32<3>(v::iand(bits(s), ldi<R>(c.idx)));
        const v::bits_of<R> E = v::shl32<16>(v::iandn(ldi<R>(c.idx), bits(s)));
        const R a = k * ld<R>(c.L_hi);
        const R b = x - a;
        const R d = k * ld<R>(c.L_lo);
        const R r = b - d;
        R q = ld<R>(c.P2) * r;
        q = q + ld<R>(c.P1);
        const R p = r * q;
        R hi, lo;
        v::gather_pairs(c.T, off, hi, lo);
        R u = p * hi;
        u = u + lo;
        const R y = hi + u;
        return from_bits<R>(v::add32(bits(y), E));
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) { return pattern_above(x, exp10f_full.mag, exp10f_full.bound); }
    static constexpr auto routine = &explog::exp10f_special;
};

// _native, _half and _rm: x log2(10), then a table-free base-2 exponential.
template <Cls C> struct exp10f_short_block {
    Row B = rowf(0x1.a934fp+1f);  // log2(10)
    Row S = rowf(0x1.8p+23f);
    // 2^f ~ d0 + d1 f + d2 f^2 + d3 f^3 on |f| <= 1/2 (exp2's cubic)
    Row d0 = rowf(0x1.fff692p-1f);
    Row d1 = rowf(0x1.62f31ap-1f);
    Row d2 = rowf(0x1.f0de26p-3f);
    Row d3 = rowf(0x1.c3f798p-5f);
    Row mag = row32(0x7fffffff);
    Row bound = rowf(0x1.2f703p+5f);
};
template <Cls C> inline constexpr exp10f_short_block<C> exp10f_short{};
inline constexpr auto exp10f_short_poly = approx::f32("exp10 f32 native, half and rm", approx::Fn::exp2, 0.5)
    .relative("7.47974432e-05")
    .cs(0, 1, exp10f_short_block<Cls::native>{}.d0, exp10f_short_block<Cls::native>{}.d1,
        exp10f_short_block<Cls::native>{}.d2, exp10f_short_block<Cls::native>{}.d3);

template <Cls Cl> struct exp10_short_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = exp10f_short<Cl>;
        const R t = x * ld<R>(c.B);
        const R s = t + ld<R>(c.S);
        const R n = s - ld<R>(c.S);
        const R fr = t - n;
        R q = ld<R>(c.d3) * fr;
        q = q + ld<R>(c.d2);
        q = q * fr;
        q = q + ld<R>(c.d1);
        q = q * fr;
        q = q + ld<R>(c.d0);
        return from_bits<R>(v::add32(bits(q), v::shl32<23>(bits(s))));
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) { return pattern_above(x, exp10f_short<Cl>.mag, exp10f_short<Cl>.bound); }
    static constexpr auto routine = &explog::exp10f_special;
};

// ---------------------------------------------------------------------------
// expm1

struct expm1f_full_block {
    alignas(64) uint32_t T[128] = {NEPA_EXPM1F_T64};  // {fraction field of 2^(j/64) on a 2^-11 grid, low part}
    Row C = rowf(0x1.715476p+6f);   // 64/ln 2
    Row L1 = rowf(0x1.63p-7f);      // ln 2/64, 9 significant bits
    Row L2 = rowf(-0x1.bd0106p-19f);
    Row Sb = rowf(0x1.e1fcp+20f);   // 1.875 * 2^20 + 64 * 127: k + Sb = pattern 0x49f0fe00 + 8k
    Row idx = row32(0x000001f8);    // 8j
    Row expo = row32(0x0001fe00);   // 127 + floor(k/64)
    Row split = row32(0xfffff000);
    // e^r - 1 ~ r + r^2 (c2 + c3 r) on |r| <= ln 2/128
    Row c3 = rowf(0x1.55557ep-3f);
    Row c2 = rowf(0x1.00001ep-1f);
    Row minus1 = rowf(-1.0f);
    Row mag = row32(0x7fffffff);
    Row bound = rowf(0x1.5a92d6p+6f);  // 86.6433945, 125 ln 2
};
inline constexpr expm1f_full_block expm1f_full{};
inline constexpr auto expm1f_full_poly = approx::f32("expm1 f32 full", approx::Fn::expm1, approx::ln2 / 128)
    .relative("1.7816e-09")
    .x(1).cs(2, 1, expm1f_full.c2, expm1f_full.c3);

// 2^(k/64) (1 + p) - 1 with 2^(k/64) = T + Tl and e^r - 1 = rh + q, the
// cancellation against -1 taken by a two-sum with a magnitude test and one
// without; the sign of x is ORed in at the end.
struct expm1_full_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = expm1f_full;
        const R k = rint(x * ld<R>(c.C));
        const R r1 = x - k * ld<R>(c.L1);
        const R kl = k * ld<R>(c.L2);
        const R r = r1 - kl;
        const R z = eq(r1, x);
        const R g = v::andn(ld<R>(c.mag), x);
        const v::bits_of<R> b = bits(k + ld<R>(c.Sb));
        const v::bits_of<R> o = v::iand(b, ldi<R>(c.idx));
        const v::bits_of<R> Eb = v::shl32<14>(v::iand(b, ldi<R>(c.expo)));
        R H, Lo;
        v::gather_pairs(c.T, o, H, Lo);
        const R T = from_bits<R>(v::ior(Eb, bits(H)));
        const R Tl = from_bits<R>(Eb) * Lo;
        R p = ld<R>(c.c3) * r;
        p = p + ld<R>(c.c2);
        const R r2 = r * r;
        p = p * r2;
        const R small = v::cmp_rel<_CMP_LE_OQ>(v::band(T, ld<R>(c.mag)), v::splat<R>(1.0f));
        const R vv = explog::expm1_sum(T, Tl, r1, kl, z, ld<R>(c.split), p, ld<R>(c.minus1), small);
        return v::bor(vv, g);
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        return v::cmp_rel<_CMP_NLE_UQ>(v::band(x, ld<R>(expm1f_full.mag)), ld<R>(expm1f_full.bound));
    }
    static constexpr auto routine = &explog::expm1f_special;
};

struct expm1f_native_block {
    alignas(64) uint32_t T[32] = {NEPA_EXPM1F_NATIVE_T32};  // fraction field of 2^(j/32)
    Row C = rowf(0x1.715476p+5f);  // 32/ln 2
    Row L = rowf(0x1.62e43p-6f);   // ln 2/32
    Row S = rowf(0x1.807fp+21f);   // 1.5 * 2^21 + 32 * 127: k + S = pattern 0x4a403f80 + 4k
    Row idx = row32(0x0000007c);   // 4j
    Row expo = row32(0x00007f80);
    // e^r - 1 ~ r + c2 r^2 on |r| <= ln 2/64
    Row c2 = rowf(0x1.00001ep-1f);
    Row minus1 = rowf(-1.0f);
    Row mag = row32(0x7fffffff);
    Row bound = rowf(0x1.5a92d6p+6f);
};
inline constexpr expm1f_native_block expm1f_native{};
inline constexpr auto expm1f_native_poly = approx::f32("expm1 f32 native", approx::Fn::expm1, approx::ln2 / 64)
    .relative("1.96124e-05")
    .x(1).c(expm1f_native.c2, 2);

struct expm1_native_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = expm1f_native;
        const R k = rint(x * ld<R>(c.C));
        const R r = x - k * ld<R>(c.L);
        const v::bits_of<R> u = bits(k + ld<R>(c.S));
        const v::bits_of<R> o = v::iand(u, ldi<R>(c.idx));
        const v::bits_of<R> E = v::shl32<16>(v::iand(u, ldi<R>(c.expo)));
        const R S = from_bits<R>(v::ior(v::gather_words(c.T, o), E));
        const R p = r + (r * r) * ld<R>(c.c2);
        const R res = (S * p) + (S + ld<R>(c.minus1));
        return v::bor(res, v::andn(ld<R>(c.mag), x));
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        return v::cmp_rel<_CMP_NLE_UQ>(v::band(x, ld<R>(expm1f_native.mag)), ld<R>(expm1f_native.bound));
    }
    static constexpr auto routine = &explog::expm1f_special;
};

// ---------------------------------------------------------------------------
// Two-thirds reduction: x = 2^e m with m in [2/3, 4/3), f = m - 1 exact.
template <class R> struct Thirds {
    R e, f;
};
template <class R> NEPA_INLINE Thirds<R> two_thirds(R x, const Row& twothirds, const Row& fracmask, const Row& one) {
    const v::bits_of<R> ix = v::sub32(bits(x), ldi<R>(twothirds));
    const R e = v::i32_to_fp(v::sar32<23>(ix), R{});
    const R m = from_bits<R>(v::add32(v::iand(ix, ldi<R>(fracmask)), ldi<R>(twothirds)));
    return {e, m - ld<R>(one)};
}

// Lanes outside the positive normal finite numbers, by one integer addition
// and one signed compare: bound > pattern + addend.
template <class R> NEPA_INLINE v::bits_of<R> not_normal_pattern(R x, const Row& addend, const Row& bound) {
    return v::gt32(ldi<R>(bound), v::add32(bits(x), ldi<R>(addend)));
}

// ---------------------------------------------------------------------------
// log

template <Cls C> struct logf_full_block {  // full precision and _rm: one copy each
    // ln(1 + f) ~ f + f^2 (c2 + c3 f + ... + c10 f^8) on |f| <= 1/3
    Row c2 = rowf(-0.5f);
    Row c3 = rowf(0x1.555506p-2f);
    Row c4 = rowf(-0x1.fffefp-3f);
    Row c5 = rowf(0x1.99d028p-3f);
    Row c6 = rowf(-0x1.559dccp-3f);
    Row c7 = rowf(0x1.1ed718p-3f);
    Row c8 = rowf(-0x1.f3113cp-4f);
    Row c9 = rowf(0x1.1e66bap-3f);
    Row c10 = rowf(-0x1.08059p-3f);
    Row addend = row32(0x00800000);
    Row bound = row32(0x01000000);
    Row twothirds = rowf(0x1.555556p-1f);
    Row fracmask = row32(0x007fffff);
    Row one = rowf(1.0f);
    Row LN2_HI = rowf(0x1.62e4p-1f);
    Row LN2_LO = rowf(0x1.7f7d1cp-20f);
};
template <Cls C> inline constexpr logf_full_block<C> logf_full{};
inline constexpr auto logf_full_poly = approx::f32("log f32 full and rm", approx::Fn::ln1p, 1.0 / 3)
    .relative("5.6435e-09")
    .x(1)
    .cs(2, 1, logf_full_block<Cls::full>{}.c2, logf_full_block<Cls::full>{}.c3, logf_full_block<Cls::full>{}.c4,
        logf_full_block<Cls::full>{}.c5, logf_full_block<Cls::full>{}.c6, logf_full_block<Cls::full>{}.c7,
        logf_full_block<Cls::full>{}.c8, logf_full_block<Cls::full>{}.c9, logf_full_block<Cls::full>{}.c10);

template <Cls Cl> struct log_full_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = logf_full<Cl>;
        const auto [e, fr] = two_thirds(x, c.twothirds, c.fracmask, c.one);
        R P = v::horner(fr, ld<R>(c.c10), ld<R>(c.c9), ld<R>(c.c8), ld<R>(c.c7), ld<R>(c.c6), ld<R>(c.c5), ld<R>(c.c4), ld<R>(c.c3), ld<R>(c.c2));
        const R g = fr * P;
        const R h = fr * g;
        const R q = fr + h;
        const R lo = e * ld<R>(c.LN2_LO);
        const R hi = e * ld<R>(c.LN2_HI);
        return hi + (lo + q);
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) { return not_normal_pattern(x, logf_full<Cl>.addend, logf_full<Cl>.bound); }
    static constexpr auto routine = &explog::logf_special;
};

struct logf_half_block {
    // ln(1 + f) ~ f + f^2 (c2 + c3 f + ... + c8 f^6) on |f| <= 1/3
    Row c2 = rowf(-0.5f);
    Row c3 = rowf(0x1.555dcep-2f);
    Row c4 = rowf(-0x1.000c3ap-2f);
    Row c5 = rowf(0x1.95f702p-3f);
    Row c6 = rowf(-0x1.5126bp-3f);
    Row c7 = rowf(0x1.5b70d6p-3f);
    Row c8 = rowf(-0x1.36d444p-3f);
    Row addend = row32(0x00800000);
    Row bound = row32(0x01000000);
    Row twothirds = rowf(0x1.555556p-1f);
    Row fracmask = row32(0x007fffff);
    Row one = rowf(1.0f);
    Row LN2 = rowf(0x1.62e43p-1f);
};
inline constexpr logf_half_block logf_half{};
inline constexpr auto logf_half_poly = approx::f32("log f32 half", approx::Fn::ln1p, 1.0 / 3)
    .relative("2.00927e-07")
    .x(1).cs(2, 1, logf_half.c2, logf_half.c3, logf_half.c4, logf_half.c5, logf_half.c6, logf_half.c7, logf_half.c8);

struct log_half_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = logf_half;
        const auto [e, fr] = two_thirds(x, c.twothirds, c.fracmask, c.one);
        R P = v::horner(fr, ld<R>(c.c8), ld<R>(c.c7), ld<R>(c.c6), ld<R>(c.c5), ld<R>(c.c4), ld<R>(c.c3), ld<R>(c.c2));
        const R g = fr * P;
        const R h = fr * g;
        const R q = fr + h;
        return e * ld<R>(c.LN2) + q;
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) { return not_normal_pattern(x, logf_half.addend, logf_half.bound); }
    static constexpr auto routine = &explog::logf_special;
};

struct logf_native_block {
    // ln(1 + f) ~ f + f^2 (c2 + c3 f + c4 f^2 + c5 f^3) on |f| <= 1/3
    Row c2 = rowf(-0.5f);
    Row c3 = rowf(0x1.54e2cp-2f);
    Row c4 = rowf(-0x1.11d1fcp-2f);
    Row c5 = rowf(0x1.c25266p-3f);
    Row addend = row32(0x00800000);
    Row bound = row32(0x01000000);
    Row twothirds = rowf(0x1.555556p-1f);
    Row fracmask = row32(0x007fffff);
    Row one = rowf(1.0f);
    Row LN2 = rowf(0x1.62e43p-1f);
};
inline constexpr logf_native_block logf_native{};
inline constexpr auto logf_native_poly = approx::f32("log f32 native", approx::Fn::ln1p, 1.0 / 3)
    .relative("1.001112e-04")
    .x(1).cs(2, 1, logf_native.c2, logf_native.c3, logf_native.c4, logf_native.c5);

struct log_native_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = logf_native;
        const auto [e, fr] = two_thirds(x, c.twothirds, c.fracmask, c.one);
        R P = v::horner(fr, ld<R>(c.c5), ld<R>(c.c4), ld<R>(c.c3), ld<R>(c.c2));
        const R g = fr * P;
        const R h = fr * g;
        const R q = fr + h;
        return e * ld<R>(c.LN2) + q;
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) { return not_normal_pattern(x, logf_native.addend, logf_native.bound); }
    static constexpr auto routine = &explog::logf_special;
};

// ---------------------------------------------------------------------------
// log2

template <Cls C> struct log2f_full_block {  // full precision and _rm: one copy each
    alignas(64) uint32_t T[258] = {NEPA_LOG2F_T129};  // v = 92 .. 184: {log2(1.4375/v) - 120 on 2^-14, lo}
    // log2(1 + r/cc) ~ r + r (c1 + c2 r + c3 r^2) on |r| <= 0.0084
    Row c3 = rowf(0x1.4b90d4p-3f);
    Row c2 = rowf(-0x1.657718p-2f);
    Row c1 = rowf(0x1.d9afcp-9f);
    Row fracmask = row32(0x007fffff);
    Row scale = rowf(0x1p-7f);
    Row min_normal = rowf(0x1p-126f);
    Row max_finite = rowf(0x1.fffffep+127f);
    Row split = row32(0xffffff00);
    Row cc = rowf(1.4375f);
};
template <Cls C> inline constexpr log2f_full_block<C> log2f_full{};
inline constexpr auto log2f_full_poly = approx::f32("log2 f32 full and rm", approx::Fn::log2_1p, 0.0084)
    .arg(0, 1.4375).relative("1.6370e-08")
    .x(1).cs(1, 1, log2f_full_block<Cls::full>{}.c1, log2f_full_block<Cls::full>{}.c2, log2f_full_block<Cls::full>{}.c3);

// Slot byte offset from the pattern of an integral R below 256 (low 16 bits
// zero): ((bits(R) >> 16) - first) * 8.
template <class R> NEPA_INLINE v::bits_of<R> slot_offset(R Rv, uint32_t first) {
    return v::sub32(v::shr32<13>(bits(Rv)), v::splat32<v::bits_of<R>>(first << 3));
}

template <Cls Cl> struct log2_full_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = log2f_full<Cl>;
        const R m = from_bits<R>(v::ior(v::iand(bits(x), ldi<R>(c.fracmask)), ldi<R>(c.scale)));
        const R E = v::i32_to_fp(v::shr32<23>(bits(x)), R{});
        const R a = v::rcp(m);
        const R b = a * ld<R>(c.cc);
        const R Rv = rint(b);
        const R mhi = v::band(m, ld<R>(c.split));
        const R mlo = m - mhi;
        R u = mhi * Rv;
        u = u - ld<R>(c.cc);
        const R w = Rv * mlo;
        const R r = u + w;
        R hi, lo;
        v::gather_pairs(c.T, slot_offset(Rv, 0x42b8), hi, lo);
        const R S = E + hi;
        R p = v::horner(r, ld<R>(c.c3), ld<R>(c.c2), ld<R>(c.c1));
        p = r * p;
        const R s = r + S;
        const R d = s - S;
        const R e = r - d;
        R t = lo + e;
        t = t + p;
        return t + s;
    }
    template <class R> NEPA_INLINE static R flags(R x) { return not_positive_normal(x, log2f_full<Cl>.min_normal, log2f_full<Cl>.max_finite); }
    static constexpr auto routine = &explog::log2f_special;
};

template <Cls C> struct log2f_short_block {  // _native and _half: one copy each
    Row min_normal = rowf(0x1p-126f);
    Row max_finite = rowf(0x1.fffffep+127f);
    Row twothirds = rowf(0x1.555556p-1f);
    Row fracmask = row32(0x007fffff);
    Row one = rowf(1.0f);
    // log2(1 + f) ~ f (c1 + c2 f + ... + c5 f^4) on |f| <= 1/3
    Row c5 = rowf(0x1.55c036p-2f);
    Row c4 = rowf(-0x1.96d0d8p-2f);
    Row c3 = rowf(0x1.e9f482p-2f);
    Row c2 = rowf(-0x1.70cb14p-1f);
    Row c1 = rowf(0x1.7155dap+0f);
};
template <Cls C> inline constexpr log2f_short_block<C> log2f_short{};
inline constexpr auto log2f_short_poly = approx::f32("log2 f32 native and half", approx::Fn::log2_1p, 1.0 / 3)
    .relative("5.91383e-05")
    .cs(1, 1, log2f_short_block<Cls::native>{}.c1, log2f_short_block<Cls::native>{}.c2,
        log2f_short_block<Cls::native>{}.c3, log2f_short_block<Cls::native>{}.c4, log2f_short_block<Cls::native>{}.c5);

template <Cls Cl> struct log2_short_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = log2f_short<Cl>;
        const auto [E, fr] = two_thirds(x, c.twothirds, c.fracmask, c.one);
        R p = v::horner(fr, ld<R>(c.c5), ld<R>(c.c4), ld<R>(c.c3), ld<R>(c.c2), ld<R>(c.c1));
        p = fr * p;
        return p + E;
    }
    template <class R> NEPA_INLINE static R flags(R x) { return not_positive_normal(x, log2f_short<Cl>.min_normal, log2f_short<Cl>.max_finite); }
    static constexpr auto routine = &explog::log2f_special;
};

// ---------------------------------------------------------------------------
// log10

struct log10f_full_block {
    alignas(64) uint32_t T[258] = {NEPA_LOG10F_T129};  // R = 111 .. 222: log10(222/R) with the bias folded in
    // log10(1 + r/cc) ~ r + r (P1 + P2 r + P3 r^2) on |r| <= 0.0022
    Row P3 = rowf(0x1.c6a206p+0f);
    Row P2 = rowf(-0x1.27afc8p+0f);
    Row P1 = rowf(0x1.a7a6ccp-10f);
    Row fracmask = row32(0x007fffff);
    Row scale = rowf(0x1p-9f);
    Row min_normal = rowf(0x1p-126f);
    Row max_finite = rowf(0x1.fffffep+127f);
    Row split = row32(0xffffff00);
    Row cc = rowf(0x1.bcp-2f);      // 111/256
    Row L_hi = rowf(0x1.3442p-2f);  // log10(2), 16 significant bits
    Row L_lo = rowf(-0x1.95ecp-19f);
};
inline constexpr log10f_full_block log10f_full{};
inline constexpr auto log10f_full_poly = approx::f32("log10 f32 full", approx::Fn::log10_1p, 0.0022)
    .arg(0, 0x1.bcp-2).relative("1.2504e-08")
    .x(1).cs(1, 1, log10f_full.P1, log10f_full.P2, log10f_full.P3);

struct log10_full_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = log10f_full;
        const R m = from_bits<R>(v::ior(v::iand(bits(x), ldi<R>(c.fracmask)), ldi<R>(c.scale)));
        const R e = v::i32_to_fp(v::shr32<23>(bits(x)), R{});
        const R y = v::rcp(m);
        const R Rv = rint(y * ld<R>(c.cc));
        const R mhi = v::band(m, ld<R>(c.split));
        const R mlo = m - mhi;
        const R t1 = mhi * Rv;
        const R t2 = Rv * mlo;
        const R u = t1 - ld<R>(c.cc);
        const R r = u + t2;
        R Thi, Tlo;
        v::gather_pairs(c.T, slot_offset(Rv, 0x42de), Thi, Tlo);
        const R A = e * ld<R>(c.L_hi) + Thi;
        const R B = e * ld<R>(c.L_lo) + Tlo;
        R q = v::horner(r, ld<R>(c.P3), ld<R>(c.P2), ld<R>(c.P1));
        const R S = r + A;
        const R err = r - (S - A);
        R w = r * q;
        w = w + B;
        w = w + err;
        return w + S;
    }
    template <class R> NEPA_INLINE static R flags(R x) { return not_positive_normal(x, log10f_full.min_normal, log10f_full.max_finite); }
    static constexpr auto routine = &explog::log10f_special;
};

template <Cls C> struct log10f_short_block {  // _native and _half: one copy each
    Row min_normal = rowf(0x1p-126f);
    Row max_finite = rowf(0x1.fffffep+127f);
    Row twothirds = rowf(0x1.555556p-1f);
    Row fracmask = row32(0x007fffff);
    Row one = rowf(1.0f);
    // log10(1 + f) ~ f (c1 + c2 f + ... + c5 f^4) on |f| <= 1/3
    Row c5 = rowf(0x1.9b824ep-4f);
    Row c4 = rowf(-0x1.e9dae2p-4f);
    Row c3 = rowf(0x1.26fb7cp-3f);
    Row c2 = rowf(-0x1.bc1244p-3f);
    Row c1 = rowf(0x1.bcb95cp-2f);
    Row L = rowf(0x1.344136p-2f);
};
template <Cls C> inline constexpr log10f_short_block<C> log10f_short{};
inline constexpr auto log10f_short_poly = approx::f32("log10 f32 native and half", approx::Fn::log10_1p, 1.0 / 3)
    .relative("5.90743e-05")
    .cs(1, 1, log10f_short_block<Cls::native>{}.c1, log10f_short_block<Cls::native>{}.c2,
        log10f_short_block<Cls::native>{}.c3, log10f_short_block<Cls::native>{}.c4,
        log10f_short_block<Cls::native>{}.c5);

template <Cls Cl> struct log10_short_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = log10f_short<Cl>;
        const auto [e, fr] = two_thirds(x, c.twothirds, c.fracmask, c.one);
        R a = fr * ld<R>(c.c5);
        a = a + ld<R>(c.c4);
        a = a * fr;
        a = a + ld<R>(c.c3);
        a = a * fr;
        a = a + ld<R>(c.c2);
        a = a * fr;
        a = a + ld<R>(c.c1);
        a = a * fr;
        const R g = e * ld<R>(c.L);
        return a + g;
    }
    template <class R> NEPA_INLINE static R flags(R x) { return not_positive_normal(x, log10f_short<Cl>.min_normal, log10f_short<Cl>.max_finite); }
    static constexpr auto routine = &explog::log10f_special;
};

// ---------------------------------------------------------------------------
// log1p

struct log1pf_full_block {
    alignas(64) uint32_t T[258] = {NEPA_LOG1PF_T129};  // R = 128 .. 256: ln(256/R) - 127 ln 2, two parts
    Row one = rowf(1.0f);
    Row mag = row32(0x7fffffff);
    Row small = rowf(0x1p-12f);
    Row split = row32(0xffffff00);
    Row lower = rowf(-0x1.fffffep-1f);  // the f32 next to -1 toward zero
    Row upper = rowf(0x1p+118f);
    Row fracmask = row32(0x007fffff);
    Row scale = rowf(0x1p-8f);
    Row expmask = row32(0x7f800000);
    Row p119 = rowf(0x1p+119f);  // less the exponent field of sh = 2^e m: 2^(-8 - e)
    Row L2H = rowf(0x1.62e4p-1f);
    Row L2L = rowf(0x1.7f7cp-20f);
    // ln(1 + r) ~ r + r^2 (c2 + c3 r) on |r| <= 0.0043
    Row c3 = rowf(0x1.555672p-2f);
    Row c2 = rowf(-0x1.00006cp-1f);
};
inline constexpr log1pf_full_block log1pf_full{};
inline constexpr auto log1pf_full_poly = approx::f32("log1p f32 full", approx::Fn::ln1p, 0.0043)
    .relative("6.0598e-09")
    .x(1).cs(2, 1, log1pf_full.c2, log1pf_full.c3);

// 1 + x as a sum cut to 16 significant bits and its remainder, the cut sum
// reduced by an integral rounded reciprocal R; the table cancels n ln 2
// exactly near 1, and the cubic works on r = sh R' - 1 + R' sl.
struct log1p_full_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = log1pf_full;
        const R one = ld<R>(c.one);
        const R hi = v::max(one, x);
        const R lo = v::min(one, x);
        const R s = hi + lo;
        const R tiny = v::cmp_rel<_CMP_LT_OQ>(v::band(x, ld<R>(c.mag)), ld<R>(c.small));
        const R sh = v::if_then_else(tiny, s, v::band(s, ld<R>(c.split)));
        const R sl = lo + (hi - sh);
        const R m = from_bits<R>(v::ior(v::iand(bits(sh), ldi<R>(c.fracmask)), ldi<R>(c.scale)));
        const R Rv = rint(v::rcp(m));
        const R D = from_bits<R>(v::sub32(ldi<R>(c.p119), v::iand(bits(sh), ldi<R>(c.expmask))));
        const R n = v::i32_to_fp(v::shr32<23>(bits(sh)), R{});
        const R Rp = D * Rv;
        const R rh = (sh * Rp) - one;
        const R t = Rp * sl;
        const R r = rh + t;
        const R r_err = t - (r - rh);
        R Thi, Tlo;
        v::gather_pairs(c.T, slot_offset(Rv, 0x4300), Thi, Tlo);
        const R A = (n * ld<R>(c.L2H)) + Thi;
        const R B = (n * ld<R>(c.L2L)) + Tlo;
        const R S = r + A;
        const R err = r - (S - A);
        const R q = (r * ld<R>(c.c3)) + ld<R>(c.c2);
        const R r2 = r * r;
        const R poly = q * r2;
        const R res = ((B + err) + (poly + r_err)) + S;
        return v::bor(res, v::andn(ld<R>(c.mag), x));
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        return v::bor(v::cmp_rel<_CMP_LT_OQ>(x, ld<R>(log1pf_full.lower)), v::cmp_rel<_CMP_NLE_UQ>(x, ld<R>(log1pf_full.upper)));
    }
    static constexpr auto routine = &explog::log1pf_special;
};

struct log1pf_native_block {
    Row one = rowf(1.0f);
    Row mag = row32(0x7fffffff);
    Row twothirds = rowf(0x1.555556p-1f);
    Row fracmask = row32(0x007fffff);
    Row LN2 = rowf(0x1.62e43p-1f);
    Row addend = row32(0x01000000);
    Row bound = row32(0x01800000);
    // ln(1 + u) ~ u + u^2 (c2 + c3 u + c4 u^2 + c5 u^3) on |u| <= 1/3 (log's)
    Row c2 = rowf(-0.5f);
    Row c3 = rowf(0x1.54e2cp-2f);
    Row c4 = rowf(-0x1.11d1fcp-2f);
    Row c5 = rowf(0x1.c25266p-3f);
};
inline constexpr log1pf_native_block log1pf_native{};
inline constexpr auto log1pf_native_poly = approx::f32("log1p f32 native", approx::Fn::ln1p, 1.0 / 3)
    .relative("1.001112e-04")
    .x(1).cs(2, 1, log1pf_native.c2, log1pf_native.c3, log1pf_native.c4, log1pf_native.c5);

struct log1p_native_path {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = log1pf_native;
        const R one = ld<R>(c.one);
        const R hi = v::max(one, x);
        const R lo = v::min(one, x);
        const R s = hi + lo;
        const R sl = lo + (hi - s);
        const v::bits_of<R> ix = v::sub32(bits(s), ldi<R>(c.twothirds));
        const v::bits_of<R> e = v::sar32<23>(ix);
        const R m = from_bits<R>(v::add32(v::iand(ix, ldi<R>(c.fracmask)), ldi<R>(c.twothirds)));
        const R fr = m - one;
        const R D = from_bits<R>(v::sub32(bits(one), v::shl32<23>(e)));
        const R u = fr + (sl * D);
        R q = v::horner(u, ld<R>(c.c5), ld<R>(c.c4), ld<R>(c.c3), ld<R>(c.c2));
        q = u * q;
        q = u * q;
        const R t = u + q;
        const R res = (v::i32_to_fp(e, R{}) * ld<R>(c.LN2)) + t;
        return v::bor(res, v::andn(ld<R>(c.mag), x));
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) {
        const auto& c = log1pf_native;
        const R s = v::max(ld<R>(c.one), x) + v::min(ld<R>(c.one), x);
        return v::gt32(ldi<R>(c.bound), v::add32(bits(s), ldi<R>(c.addend)));
    }
    static constexpr auto routine = &explog::log1pf_special;
};

} // namespace explog_f32

// ---------------------------------------------------------------------------
// The families, by class.
namespace ef = explog_f32;

template <class T, Cls C> struct exp;
template <> struct exp<float, Cls::full> : ef::exp_full_path {};
template <> struct exp<float, Cls::native> : ef::exp_native_path<Cls::native> {};
template <> struct exp<float, Cls::half> : ef::exp_native_path<Cls::half> {};
template <> struct exp<float, Cls::rm> : ef::exp_rm_path {};

template <class T, Cls C> struct exp2;
template <> struct exp2<float, Cls::full> : ef::exp2_full_path {};
template <> struct exp2<float, Cls::native> : ef::exp2_native_path<Cls::native> {};
template <> struct exp2<float, Cls::half> : ef::exp2_native_path<Cls::half> {};
template <> struct exp2<float, Cls::rm> : ef::exp2_rm_path {};

template <class T, Cls C> struct exp10;
template <> struct exp10<float, Cls::full> : ef::exp10_full_path {};
template <> struct exp10<float, Cls::native> : ef::exp10_short_path<Cls::native> {};
template <> struct exp10<float, Cls::half> : ef::exp10_short_path<Cls::half> {};
template <> struct exp10<float, Cls::rm> : ef::exp10_short_path<Cls::rm> {};

template <class T, Cls C> struct expm1;
template <> struct expm1<float, Cls::full> : ef::expm1_full_path {};
template <> struct expm1<float, Cls::native> : ef::expm1_native_path {};

template <class T, Cls C> struct log;
template <> struct log<float, Cls::full> : ef::log_full_path<Cls::full> {};
template <> struct log<float, Cls::rm> : ef::log_full_path<Cls::rm> {};
template <> struct log<float, Cls::half> : ef::log_half_path {};
template <> struct log<float, Cls::native> : ef::log_native_path {};

template <class T, Cls C> struct log2;
template <> struct log2<float, Cls::full> : ef::log2_full_path<Cls::full> {};
template <> struct log2<float, Cls::rm> : ef::log2_full_path<Cls::rm> {};
template <> struct log2<float, Cls::native> : ef::log2_short_path<Cls::native> {};
template <> struct log2<float, Cls::half> : ef::log2_short_path<Cls::half> {};

template <class T, Cls C> struct log10;
template <> struct log10<float, Cls::full> : ef::log10_full_path {};
template <> struct log10<float, Cls::native> : ef::log10_short_path<Cls::native> {};
template <> struct log10<float, Cls::half> : ef::log10_short_path<Cls::half> {};

template <class T, Cls C> struct log1p;
template <> struct log1p<float, Cls::full> : ef::log1p_full_path {};
template <> struct log1p<float, Cls::native> : ef::log1p_native_path {};

} // namespace nepa::fam

NEPA_EXPORTS_EXPLOG_F32(NEPA_DEFINE_KERNELS)
