// Division, reciprocal, square root, reciprocal square root and hypotenuse.
//
// Full-precision division and square root are the IEEE instructions.  The
// reduced classes use the processor's reciprocal (rcp) and reciprocal-square-
// root (seed) approximations, whose relative error is at most 1.5 * 2^-12 and
// whose exact bits differ between processor models; lanes where their special
// outputs could matter are flagged and recomputed by the routines.  The
// reciprocal square root and the hypotenuse refine the seed without any
// division or square-root instruction.
#include "basic/divsqrt.h"

#include "frame/frame.h"
#include "module/kernels.h"

namespace nepa::fam {

using basic::divsqrt_routines;


// Lanes of f32 v outside the window of bit patterns that starts at `low`:
// (bits(v) - low) AND mag, wrapping, compared signed with `bound`.
template <class R> NEPA_INLINE R f32_window(R v, const Row& low, const Row& mag, const Row& bound) {
    const v::bits_of<R> u = v::iand(v::sub32(v::bits(v), ld<v::bits_of<R>>(low)), ld<v::bits_of<R>>(mag));
    return v::cast<R>(v::gt32(u, ld<v::bits_of<R>>(bound)));
}

// Lanes of f32 v that are not positive normal finite numbers: bits(v) -
// 0x80800000, wrapping, above -16777217 as a signed integer.
template <class R> NEPA_INLINE R f32_not_positive_normal(R v, const Row& low, const Row& bound) {
    return v::cast<R>(v::gt32(v::sub32(v::bits(v), ld<v::bits_of<R>>(low)), ld<v::bits_of<R>>(bound)));
}

// Lanes of f64 v whose exponent field is zero (zeros and subnormals).
template <class R> NEPA_INLINE R f64_exp_zero(R v, const Row& sign_frac) {
    return v::cmp<_CMP_EQ_OQ>(v::andn(ld<R>(sign_frac), v), v::zero<R>());
}

// f32 lanes whose bit pattern (signed) lies outside [lo, hi]; on the high
// words of f64 lanes for f64 sums.
NEPA_INLINE v::i128 outside_i32(v::i128 b, const Row& lo, const Row& hi) {
    return v::ior(v::gt32(b, ld<v::i128>(hi)), v::gt32(ld<v::i128>(lo), b));
}
NEPA_INLINE v::i256 outside_i32(v::i256 b, const Row& lo, const Row& hi) {
    return v::ior(v::gt32(b, ld<v::i256>(hi)), v::gt32(ld<v::i256>(lo), b));
}

// ===========================================================================
// div: x / y.
template <class T, Cls C> struct div;

template <> struct div<float, Cls::full> {
    template <class R> NEPA_INLINE static R fast(R x, R y) { return x / y; }
};

// _native, _half and _rm: x times rcp(y), with the divisors outside
// [2^-126, 2^126) sent to the routine.
template <Cls C> struct div_f32_block {
    Row mag = row32(0x7fffffffu);
    Row low = row32(0x00800000u);
    Row bound = row32(0x7dffffffu);
};
template <Cls C> inline constexpr div_f32_block<C> div_f32_consts{};

template <Cls C> struct div<float, C> {
    template <class R> NEPA_INLINE static R fast(R x, R y) { return v::mul_ord(x, v::rcp(y)); }
    template <class R> NEPA_INLINE static R flags(R, R y) {
        const auto& c = div_f32_consts<C>;
        return f32_window(y, c.low, c.mag, c.bound);
    }
    static constexpr auto routine = divsqrt_routines<float>::div;
};

// f64, both classes: the IEEE division; zero and subnormal divisors go to
// the routine, which divides again (same value) and reports the pole.
template <Cls C> struct div_f64_block {
    Row sign_frac = row64(0x800fffffffffffffull);
};
template <Cls C> inline constexpr div_f64_block<C> div_f64_consts{};

template <Cls C> struct div<double, C> {
    template <class R> NEPA_INLINE static R fast(R x, R y) { return x / y; }
    template <class R> NEPA_INLINE static R flags(R, R y) { return f64_exp_zero(y, div_f64_consts<C>.sign_frac); }
    static constexpr auto routine = divsqrt_routines<double>::div;
};

// ===========================================================================
// inv: 1 / x.
template <class T, Cls C> struct inv;

template <Cls C> struct inv_f32_full_block {
    Row one = rowf(1.0f);
};
template <Cls C> inline constexpr inv_f32_full_block<C> inv_f32_full_consts{};

template <> struct inv<float, Cls::full> {
    template <class R> NEPA_INLINE static R fast(R x) { return ld<R>(inv_f32_full_consts<Cls::full>.one) / x; }
};

// _native, _half and _rm: rcp(x) as it comes; arguments beyond the range
// where the approximation stays normal (and zeros, subnormals, infinities,
// NaNs) go to the routine.
template <Cls C> struct inv_f32_block {
    Row mag = row32(0x7fffffffu);
    Row low = row32(0x00800000u);
    Row bound = row32(0x7dffe800u);
};
template <Cls C> inline constexpr inv_f32_block<C> inv_f32_consts{};

template <Cls C> struct inv<float, C> {
    template <class R> NEPA_INLINE static R fast(R x) { return v::rcp(x); }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = inv_f32_consts<C>;
        return f32_window(x, c.low, c.mag, c.bound);
    }
    static constexpr auto routine = divsqrt_routines<float>::inv;
};

template <Cls C> struct inv_f64_full_block {
    Row one = rowd(1.0);
    Row zero = rowd(0.0);
    Row sign_frac = row64(0x800fffffffffffffull);
};
template <Cls C> inline constexpr inv_f64_full_block<C> inv_f64_full_consts{};

template <> struct inv<double, Cls::full> {
    template <class R> NEPA_INLINE static R fast(R x) { return ld<R>(inv_f64_full_consts<Cls::full>.one) / x; }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = inv_f64_full_consts<Cls::full>;
        return v::cmp<_CMP_EQ_OQ>(v::andn(ld<R>(c.sign_frac), x), ld<R>(c.zero));
    }
    static constexpr auto routine = divsqrt_routines<double>::inv;
};

// f64 _native: rcp of an f32 holding x's top 20 fraction bits, rebuilt as a
// double with the sign and exponent of 1/x (about 12 bits), then one
// third-order correction y0 (1 + e + e^2), e = 1 - x y0.  The steps hold for
// normal |x| < 2^1022; zeros, subnormals, |x| >= 2^1022, infinities and NaNs
// (exponent field 0 or at least 2045) go to the routine, which divides.
template <Cls C> struct inv_f64_native_block {
    Row frac = row32(0x007fffffu);   // f32 fraction field
    Row one_f = row32(0x3f800000u);  // f32 1.0
    Row rebias = row32(0x77f00000u); // (896 + 1023) << 20
    Row sign_exp = row32(0xfff00000u);
    Row one = rowd(1.0);
    Row rebase = row32(0x3ff00000u); // 1023 << 20
    Row bound = row32(0x7f7fffffu);  // (1020 << 21) - 1
};
template <Cls C> inline constexpr inv_f64_native_block<C> inv_f64_native_consts{};

template <> struct inv<double, Cls::native> {
    template <class R> NEPA_INLINE static R fast(R x) {
        using v::i128;
        const auto& c = inv_f64_native_consts<Cls::native>;
        const i128 h = v::hiwords(x);
        const i128 m = v::ior(v::iand(v::shl32<3>(h), ld<i128>(c.frac)), ld<i128>(c.one_f));
        const i128 r = v::bits(v::rcp(v::cast<v::f32x4>(m)));
        const i128 t = v::sub32(v::add32(v::shr32<3>(r), ld<i128>(c.rebias)), v::iand(h, ld<i128>(c.sign_exp)));
        const R y0 = v::from_hiwords(t, x);
        const R e = v::sub_ord(ld<R>(c.one), v::mul_ord(x, y0));
        return v::add_ord(y0, v::mul_ord(y0, v::add_ord(e, e * e)));
    }
    // On the high word h: (h + (1023 << 20)) << 1 holds E + 1023 (mod 2048)
    // in its top 11 bits, E being the exponent field, with the sign shifted
    // out.  E from 1 to 2044 gives 1024 .. 2047 or 0 .. 1019, a negative word
    // or one below 1020 << 21; E = 0 (zeros, subnormals) and E >= 2045
    // (|x| >= 2^1022, infinities, NaNs) give 1020 .. 1023, at or above it.
    template <class R> NEPA_INLINE static v::i128 flags(R x) {
        using v::i128;
        const auto& c = inv_f64_native_consts<Cls::native>;
        const i128 u = v::shl32<1>(v::add32(v::hiwords(x), ld<i128>(c.rebase)));
        return v::gt32(u, ld<i128>(c.bound));
    }
    static constexpr auto routine = divsqrt_routines<double>::inv;
};

// ===========================================================================
// sqrt.
template <class T, Cls C> struct sqrt;

template <class T> struct sqrt<T, Cls::full> {
    template <class R> NEPA_INLINE static R fast(R x) { return v::sqrt(x); }
};

// Lanes whose seed is zero, infinite or NaN.  The approximation gives those
// exactly for arguments that are not positive normal finite numbers (+-0 and
// subnormals give infinities, +inf gives +0, negatives and NaNs a NaN) and a
// finite nonzero seed for every other.  c - c is 0 for a finite c and NaN
// otherwise, so "unordered or equal to c" holds for c = 0, infinite or NaN.
// No constant: the test costs a subtraction and a compare.
template <class R> NEPA_INLINE R seed_special(R c) { return v::cmp<_CMP_EQ_UQ>(c - c, c); }

// x * seed(x); the lanes that are not positive normal finite numbers go to
// the f32 routine (the IEEE root, correctly rounded), as in _half.
template <> struct sqrt<float, Cls::native> {
    template <class R> NEPA_INLINE static R fast(R x) { return v::mul_ord(x, v::rsqrt(x)); }
    template <class R> NEPA_INLINE static R flags(R x) { return seed_special(v::rsqrt(x)); }
    static constexpr auto routine = divsqrt_routines<float>::sqrt;
};

// x * seed(x rounded to f32), about 12 bits; the lanes whose f32 rounding is
// not a positive normal finite number (zeros, negatives, NaNs, and positive x
// whose rounding is subnormal, zero or infinite) go to the f64 routine.
template <> struct sqrt<double, Cls::native> {
    template <class R> NEPA_INLINE static R fast(R x) { return v::mul_ord(x, v::widen(v::rsqrt(v::narrow(x)), x)); }
    template <class R> NEPA_INLINE static v::f32x4 flags(R x) { return seed_special(v::rsqrt(v::narrow(x))); }
    static constexpr auto routine = divsqrt_routines<double>::sqrt;
};

// _half: the _native product, with every lane that is not a positive normal
// finite number sent to the routine (correctly rounded, in double).
template <Cls C> struct sqrt_f32_half_block {
    Row low = row32(0x80800000u);
    Row bound = row32(0xfeffffffu);
};
template <Cls C> inline constexpr sqrt_f32_half_block<C> sqrt_f32_half_consts{};

template <> struct sqrt<float, Cls::half> {
    template <class R> NEPA_INLINE static R fast(R x) { return x * v::rsqrt(x); }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = sqrt_f32_half_consts<Cls::half>;
        return f32_not_positive_normal(x, c.low, c.bound);
    }
    static constexpr auto routine = divsqrt_routines<float>::sqrt;
};

// ===========================================================================
// rsqrt: 1 / sqrt(x), seeded by the approximation and refined without any
// division or square root.
template <class T, Cls C> struct rsqrt;

// Full precision: the seed cut to 9 significant bits (so y*y is exact), then
// y (1 + e)^(-1/2) by the series to e^3, e = y*y*x - 1.
template <Cls C> struct rsqrt_f32_full_block {
    Row low = row32(0x80800000u);
    Row bound = row32(0xfeffffffu);
    Row one = rowf(1.0f);
    Row cut = row32(0xffff8000u);
    Row c3 = rowf(-0.3125f);
    Row c2 = rowf(0.375f);
    Row c1 = rowf(-0.5f);
};
template <Cls C> inline constexpr rsqrt_f32_full_block<C> rsqrt_f32_full_consts{};
// (1 + e)^(-1/2) ~ 1 + e (c1 + c2 e + c3 e^2), -0.00852 <= e <= 0.000733 (a seed
// within 1.5 * 2^-12, cut to 9 bits).  Its record (frame/poly.h):
inline constexpr auto rsqrt_f32_full_poly = approx::f32("rsqrt f32 full", approx::Fn::pow1p, -0.00852, 0.000733)
    .power(-1, 2).relative("1.44578e-09")
    .x(0)
    .cs(1, 1, rsqrt_f32_full_block<Cls::full>{}.c1, rsqrt_f32_full_block<Cls::full>{}.c2,
        rsqrt_f32_full_block<Cls::full>{}.c3);

template <> struct rsqrt<float, Cls::full> {
    static constexpr const auto& c = rsqrt_f32_full_consts<Cls::full>;
    template <class R> NEPA_INLINE static R fast(R x) {
        const R y = v::band(v::rsqrt(x), ld<R>(c.cut));
        const R e = (y * y) * x - ld<R>(c.one);
        return y + y * (e * (ld<R>(c.c1) + e * (ld<R>(c.c2) + e * ld<R>(c.c3))));
    }
    template <class R> NEPA_INLINE static R flags(R x) { return f32_not_positive_normal(x, c.low, c.bound); }
    static constexpr auto routine = divsqrt_routines<float>::rsqrt;
};

// _native and _half (the same steps, each with its block): one Newton step
// (-0.5 y)(y (y x) - 3).
template <Cls C> struct rsqrt_f32_native_block {
    Row low = row32(0x80800000u);
    Row bound = row32(0xfeffffffu);
    Row three = rowf(3.0f);
    Row mhalf = rowf(-0.5f);
};
template <Cls C> inline constexpr rsqrt_f32_native_block<C> rsqrt_f32_native_consts{};

template <Cls C> struct rsqrt<float, C> {
    static constexpr const auto& c = rsqrt_f32_native_consts<C>;
    template <class R> NEPA_INLINE static R fast(R x) {
        const R y = v::rsqrt(x);
        return (ld<R>(c.mhalf) * y) * (y * (y * x) - ld<R>(c.three));
    }
    template <class R> NEPA_INLINE static R flags(R x) { return f32_not_positive_normal(x, c.low, c.bound); }
    static constexpr auto routine = divsqrt_routines<float>::rsqrt;
};

// f64: x = a * 2^(2n) with a in [1, 4) as an f32 built from x's bits, the
// scale 2^-n likewise; y = seed(a) 2^-n, exact, and y2 = y*y, exact.
template <Cls C> struct rsqrt_f64_rows {
    Row frac = row64(0x001fffffffffffffull);   // fraction and the exponent's low bit
    Row expo = row64(0x7ff0000000000000ull);
    Row b52 = row64(0x0010000000000000ull);
    Row e127 = row64(0x07f0000000000000ull);
    Row sbias = row64(0xbfd0000000000000ull);  // (3069 << 52), wrapping
    Row one = rowd(1.0);
};

template <class R, class Rows> NEPA_INLINE void rsqrt_f64_seed(R x, const Rows& c, R& y, R& y2) {
    const v::bits_of<R> xb = v::bits(x);
    const v::bits_of<R> even = v::iandn(xb, ld<v::bits_of<R>>(c.b52));  // 2^52 where the exponent field is even
    const v::bits_of<R> ab = v::shr64<29>(v::ior(v::iand(xb, ld<v::bits_of<R>>(c.frac)), v::add64(ld<v::bits_of<R>>(c.e127), even)));
    const v::bits_of<R> sb = v::shr64<1>(v::sub64(v::add64(ld<v::bits_of<R>>(c.sbias), even), v::iand(xb, ld<v::bits_of<R>>(c.expo))));
    y = v::widen(v::rsqrt(v::cast<v::f32x4>(v::lowords(ab))), x) * v::from_bits<R>(sb);
    y2 = y * y;
}

template <Cls C> struct rsqrt_f64_full_block {
    Row low = row32(0x83500000u);
    Row bound = row32(0xfc7fffffu);
    rsqrt_f64_rows<C> r;
    Row c1 = row64(0x3fdffffffffffe71ull);
    Row c2 = row64(0x3fd80000000000f6ull);
    Row c3 = row64(0x3fd40000b13001d9ull);
    Row c4 = row64(0x3fd1800032338cbbull);
    Row split = row64(0xfffffffff8000000ull);
};
template <Cls C> inline constexpr rsqrt_f64_full_block<C> rsqrt_f64_full_consts{};

template <Cls C> struct rsqrt_f64_native_block {
    Row low = row32(0x80300000u);
    Row bound = row32(0xff9fffffu);
    rsqrt_f64_rows<C> r;
    Row d0 = row64(0x3fefffffffffff4full);
    Row d1 = row64(0x3fe000004379adb7ull);
    Row d2 = row64(0x3fd80000c4cd9197ull);
};
template <Cls C> inline constexpr rsqrt_f64_native_block<C> rsqrt_f64_native_consts{};
// (1 - e)^(-1/2) ~ 1 + e (c1 + c2 e + c3 e^2 + c4 e^3), and ~ d0 + d1 e + d2
// e^2 (native), for the e = 1 - y^2 x of a seed within 1.5 * 2^-12 of the
// truncated reduced argument, |e| <= 0.000733.  Their records (frame/poly.h):
inline constexpr auto rsqrt_f64_full_poly = approx::f64("rsqrt f64 full", approx::Fn::pow1p, 0.000733)
    .arg(0, -1).power(-1, 2).relative("3.33227898940e-18")
    .x(0)
    .cs(1, 1, rsqrt_f64_full_block<Cls::full>{}.c1, rsqrt_f64_full_block<Cls::full>{}.c2,
        rsqrt_f64_full_block<Cls::full>{}.c3, rsqrt_f64_full_block<Cls::full>{}.c4);
inline constexpr auto rsqrt_f64_native_poly = approx::f64("rsqrt f64 native", approx::Fn::pow1p, 0.000733)
    .arg(0, -1).power(-1, 2).relative("3.095873368151e-11")
    .cs(0, 1, rsqrt_f64_native_block<Cls::native>{}.d0, rsqrt_f64_native_block<Cls::native>{}.d1,
        rsqrt_f64_native_block<Cls::native>{}.d2);

// f64 lanes whose high word h gives (h - low), wrapping, above bound (signed).
template <class R> NEPA_INLINE v::i128 f64_hi_window(R x, const Row& low, const Row& bound) {
    using v::i128;
    return v::gt32(v::sub32(v::hiwords(x), ld<i128>(low)), ld<i128>(bound));
}

template <> struct rsqrt<double, Cls::full> {
    static constexpr const auto& c = rsqrt_f64_full_consts<Cls::full>;
    template <class R> NEPA_INLINE static R fast(R x) {
        R y, y2;
        rsqrt_f64_seed(x, c.r, y, y2);
        const R xh = v::band(x, ld<R>(c.split));
        const R xl = x - xh;
        const R e = (ld<R>(c.r.one) - y2 * xh) - y2 * xl;
        const R q = e * (ld<R>(c.c1) + e * (ld<R>(c.c2) + e * (ld<R>(c.c3) + e * ld<R>(c.c4))));
        return y + y * q;
    }
    template <class R> NEPA_INLINE static v::i128 flags(R x) { return f64_hi_window(x, c.low, c.bound); }
    static constexpr auto routine = divsqrt_routines<double>::rsqrt;
};

template <> struct rsqrt<double, Cls::native> {
    static constexpr const auto& c = rsqrt_f64_native_consts<Cls::native>;
    template <class R> NEPA_INLINE static R fast(R x) {
        R y, y2;
        rsqrt_f64_seed(x, c.r, y, y2);
        const R e = ld<R>(c.r.one) - y2 * x;
        return y * (ld<R>(c.d0) + e * (ld<R>(c.d1) + e * ld<R>(c.d2)));
    }
    template <class R> NEPA_INLINE static v::i128 flags(R x) { return f64_hi_window(x, c.low, c.bound); }
    static constexpr auto routine = divsqrt_routines<double>::rsqrt;
};

// ===========================================================================
// hypot: sqrt(x^2 + y^2).  The sum is formed in the element type and its root
// taken from the seed; sums outside a window of about 2^+-66 around 1 (so
// every overflowed or underflowed sum), zero, infinite and NaN sums go to the
// routine, which scales exactly.
template <class T, Cls C> struct hypot;

template <class R> NEPA_INLINE R sum_squares(R x, R y) { return y * y + x * x; }

// hypot(x, +-0) = hypot(+-0, x) = |x| exactly, which the root of the rounded
// square cannot give: where either argument is zero, x + y is the other
// argument exactly, and its magnitude replaces the root.  (The lane mask
// sends zero, infinite and NaN sums to the routine, which gives |x| too, so
// on the fast path such a lane holds a finite nonzero argument.)
template <class R> NEPA_INLINE R zero_arg(R x, R y) {
    return v::bor(v::cmp<_CMP_EQ_OQ>(x, v::zero<R>()), v::cmp<_CMP_EQ_OQ>(y, v::zero<R>()));
}
template <class R> NEPA_INLINE R other_magnitude(R x, R y, const Row& mag) { return v::band(x + y, ld<R>(mag)); }

template <Cls C> struct hypot_f32_full_block {
    Row half = rowf(0.5f);
    Row lo = row32(0x1e300000u);
    Row hi = row32(0x60a00000u);
    Row mag = row32(0x7fffffffu);
};
template <Cls C> inline constexpr hypot_f32_full_block<C> hypot_f32_full_consts{};

template <> struct hypot<float, Cls::full> {
    static constexpr const auto& c = hypot_f32_full_consts<Cls::full>;
    template <class R> NEPA_INLINE static R fast(R x, R y) {
        const R s = sum_squares(x, y);
        const R r0 = v::rsqrt(s);
        const R half = ld<R>(c.half);
        const R g = s * r0, h = r0 * half;
        const R d = half - g * h;
        const R h1 = h + h * d, g1 = g + g * d;
        return v::if_then_else(zero_arg(x, y), other_magnitude(x, y, c.mag), g1 - h1 * (g1 * g1 - s));
    }
    template <class R> NEPA_INLINE static R flags(R x, R y) {
        return v::cast<R>(outside_i32(v::bits(sum_squares(x, y)), c.lo, c.hi));
    }
    static constexpr auto routine = divsqrt_routines<float>::hypot;
};

// _native: seed(s) * s, a zero sum giving +0 (ordered compare: a NaN sum
// keeps its seed).  No lane mask, no block.
template <> struct hypot<float, Cls::native> {
    template <class R> NEPA_INLINE static R fast(R x, R y) {
        const R s = v::add_ord(y * y, x * x);
        const R z = v::andn(v::cmp<_CMP_EQ_OQ>(s, v::zero<R>()), v::rsqrt(s));
        return v::mul_ord(z, s);
    }
};

// f64: the seed of s rounded to f32, e = s y0^2 - 1, and the series of
// (1 + e)^(-1/2) - 1 to e^4 (full precision) or e^2 (_native).
template <Cls C> struct hypot_f64_block;
template <> struct hypot_f64_block<Cls::full> {
    Row one = rowd(1.0);
    Row c4 = rowd(0.2734375);
    Row c3 = rowd(-0.3125);
    Row c2 = rowd(0.375);
    Row c1 = rowd(-0.5);
    Row lo = row32(0x3bc00000u);
    Row hi = row32(0x44100000u);
    Row mag = row64(0x7fffffffffffffffull);
};
template <> struct hypot_f64_block<Cls::native> {
    Row one = rowd(1.0);
    Row c2 = rowd(0.375);
    Row c1 = rowd(-0.5);
    Row lo = row32(0x3bc00000u);
    Row hi = row32(0x44100000u);
    Row mag = row64(0x7fffffffffffffffull);
};
template <Cls C> inline constexpr hypot_f64_block<C> hypot_f64_consts{};
// (1 + e)^(-1/2) ~ 1 + e (c1 + c2 e + ...), |e| <= 0.000733 (a seed within
// 1.5 * 2^-12 of s rounded to f32), to e^4 and (native) e^2.  Their records
// (frame/poly.h):
inline constexpr auto hypot_f64_full_poly = approx::f64("hypot f64 full", approx::Fn::pow1p, 0.000733)
    .power(-1, 2).relative("5.208985402557e-17")
    .x(0)
    .cs(1, 1, hypot_f64_block<Cls::full>{}.c1, hypot_f64_block<Cls::full>{}.c2, hypot_f64_block<Cls::full>{}.c3,
        hypot_f64_block<Cls::full>{}.c4);
inline constexpr auto hypot_f64_native_poly = approx::f64("hypot f64 native", approx::Fn::pow1p, 0.000733)
    .power(-1, 2).relative("1.2310660607368e-10")
    .x(0).cs(1, 1, hypot_f64_block<Cls::native>{}.c1, hypot_f64_block<Cls::native>{}.c2);

template <Cls C> struct hypot<double, C> {
    static constexpr const auto& c = hypot_f64_consts<C>;
    template <class R> NEPA_INLINE static R fast(R x, R y) {
        const R s = sum_squares(x, y);
        const R y0 = v::widen(v::rsqrt(v::narrow(s)), s);
        const R e = s * (y0 * y0) - ld<R>(c.one);
        R q;
        if constexpr (C == Cls::full) q = e * (ld<R>(c.c1) + e * (ld<R>(c.c2) + e * (ld<R>(c.c3) + e * ld<R>(c.c4))));
        else q = e * (ld<R>(c.c1) + e * ld<R>(c.c2));
        return v::if_then_else(zero_arg(x, y), other_magnitude(x, y, c.mag), s * y0 + s * (y0 * q));
    }
    template <class R> NEPA_INLINE static v::i128 flags(R x, R y) { return outside_i32(v::hiwords(sum_squares(x, y)), c.lo, c.hi); }
    static constexpr auto routine = divsqrt_routines<double>::hypot;
};

} // namespace nepa::fam

NEPA_EXPORTS_DIVSQRT(NEPA_DEFINE_KERNELS)
