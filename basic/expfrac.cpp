// Exponent and fraction manipulation (frexp, ldexp, ilogb, logb), integral
// and fractional parts (modf, fract) and the next representable value
// (nextafter).
//
// frexp, ldexp, ilogb and logb edit or read the exponent field with 32-bit
// integer operations (f64 lanes through their high halves); modf and fract
// round to integral; nextafter steps the bit pattern by one.  Every fast path
// is exact; zeros, subnormals, infinities, NaNs and results that leave the
// normal range go to the routines.
#include "basic/expfrac.h"

#include "basic/expfrac_common.h"
#include "module/kernels.h"

namespace nepa::fam {

// ---------------------------------------------------------------------------
// frexp: m = sign and fraction of x under the exponent of 0.5, e = E - 126
// (E - 1022).
struct frexp_block {
    Row expo, zero, half;
};
template <class T> inline constexpr frexp_block frexp_consts =
    sizeof(T) == 4 ? frexp_block{row32(0x7f800000u), row32(0), row32(0x3f000000u)}
                   : frexp_block{row32(0x7ff00000u), row32(0), row32(0x3fe00000u)};

template <class T, Cls> struct frexp {
    template <class R> NEPA_INLINE static Pair<R, hw_t<T, R>> fast(R x) {
        using H = hw_t<T, R>;
        const auto& c = frexp_consts<T>;
        const H h = hw<T>(x), em = ld<H>(c.expo), half = ld<H>(c.half);
        const H f = v::iand(h, em);
        const H m = v::ior(v::iandn(em, h), half);
        return {with_hw<T>(x, m), v::sar32<exp_shift<T>>(v::sub32(f, half))};
    }
    // Zeros, subnormals, infinities and NaNs.
    template <class R> NEPA_INLINE static hw_t<T, R> flags(R x) {
        using H = hw_t<T, R>;
        const auto& c = frexp_consts<T>;
        const H em = ld<H>(c.expo);
        const H f = v::iand(hw<T>(x), em);
        return v::ior(v::eq32(f, ld<H>(c.zero)), v::eq32(f, em));
    }
    static constexpr auto routine = basic::expfrac_routines<T>::frexp;
};

// ---------------------------------------------------------------------------
// ldexp: n clamped to [-65536, 65536] and added to the exponent field.
struct ldexp_block {
    Row expo, emax, zero, nmax, nmin;
};
template <class T> inline constexpr ldexp_block ldexp_consts =
    sizeof(T) == 4 ? ldexp_block{row32(0x7f800000u), row32(255), row32(0), row32(65536), row32(0xffff0000u)}
                   : ldexp_block{row32(0x7ff00000u), row32(2047), row32(0), row32(65536), row32(0xffff0000u)};

template <class T, Cls> struct ldexp {
    template <class H> struct Parts { H e, ne; };
    template <class R, class N> NEPA_INLINE static Parts<N> parts(R x, N n) {
        const auto& c = ldexp_consts<T>;
        const N nc = v::max_i32(v::min_i32(n, ld<N>(c.nmax)), ld<N>(c.nmin));
        const N e = v::shr32<exp_shift<T>>(v::iand(hw<T>(x), ld<N>(c.expo)));
        return {e, v::add32(e, nc)};
    }
    template <class R, class N> NEPA_INLINE static R fast(R x, N n) {
        const N em = ld<N>(ldexp_consts<T>.expo);
        const auto p = parts(x, n);
        return with_hw<T>(x, v::ior(v::iandn(em, hw<T>(x)), v::shl32<exp_shift<T>>(p.ne)));
    }
    // x zero, subnormal, infinite or NaN, or the new field outside 1 .. max-1.
    template <class R, class N> NEPA_INLINE static N flags(R x, N n) {
        const auto& c = ldexp_consts<T>;
        const auto p = parts(x, n);
        const N zero = ld<N>(c.zero), emax = ld<N>(c.emax);
        const N special = v::ior(v::eq32(p.e, emax), v::eq32(p.e, zero));
        const N inside = v::iand(v::gt32(p.ne, zero), v::gt32(emax, p.ne));
        return v::ior(special, v::iandn(inside, all_ones<N>()));
    }
    // The pad lane: x = 1.0 with n = 1.
    template <int> static constexpr double pad() { return 1.0; }
    static constexpr auto routine = basic::expfrac_routines<T>::ldexp;
};

// ---------------------------------------------------------------------------
// ilogb and logb: the unbiased exponent field.
struct logb_block {
    Row expo, zero, bias;
};
template <class T> inline constexpr logb_block logb_row_values =
    sizeof(T) == 4 ? logb_block{row32(0x7f800000u), row32(0), row32(127)}
                   : logb_block{row32(0x7ff00000u), row32(0), row32(1023)};
// One block per function, equal values.
template <class T> inline constexpr logb_block ilogb_consts = logb_row_values<T>;
template <class T> inline constexpr logb_block logb_consts = logb_row_values<T>;

template <class T, const logb_block& C> struct exponent_of {
    template <class R> NEPA_INLINE static hw_t<T, R> unbiased(R x) {
        using H = hw_t<T, R>;
        const H f = v::iand(hw<T>(x), ld<H>(C.expo));
        return v::sub32(v::shr32<exp_shift<T>>(f), ld<H>(C.bias));
    }
    template <class R> NEPA_INLINE static hw_t<T, R> flags(R x) {
        using H = hw_t<T, R>;
        const H em = ld<H>(C.expo);
        const H f = v::iand(hw<T>(x), em);
        return v::ior(v::eq32(f, ld<H>(C.zero)), v::eq32(f, em));
    }
};

template <class T, Cls> struct ilogb : exponent_of<T, ilogb_consts<T>> {
    template <class R> NEPA_INLINE static hw_t<T, R> fast(R x) { return ilogb::unbiased(x); }
    static constexpr auto routine = basic::expfrac_routines<T>::ilogb;
};
template <class T, Cls> struct logb : exponent_of<T, logb_consts<T>> {
    template <class R> NEPA_INLINE static R fast(R x) { return v::i32_to_fp(logb::unbiased(x), R{}); }
    static constexpr auto routine = basic::expfrac_routines<T>::logb;
};

// ---------------------------------------------------------------------------
// modf: i = trunc(x), f = (x - i) with the sign of x.  No block: the sign
// mask and the exponent mask are immediates.
template <class T, Cls> struct modf {
    template <class R> NEPA_INLINE static Pair<R, R> fast(R x) {
        const R i = v::round<_MM_FROUND_TO_ZERO>(x);
        return {v::bor(v::sub_ord(x, i), v::band(x, sign_mask<R>())), i};
    }
    template <class R> NEPA_INLINE static hw_t<T, R> flags(R x) {
        using H = hw_t<T, R>;
        const H em = v::splat32<H>(sizeof(T) == 4 ? 0x7f800000u : 0x7ff00000u);
        return v::eq32(v::iand(hw<T>(x), em), em);
    }
    static constexpr auto routine = basic::expfrac_routines<T>::modf;
};

// fract: fl = floor(x), r = min(x - fl, largest value below 1).
struct fract_block {
    Row sign, expo, below_one;
};
template <class T> inline constexpr fract_block fract_consts =
    sizeof(T) == 4 ? fract_block{row32(0x80000000u), row32(0x7f800000u), row32(0x3f7fffffu)}
                   : fract_block{row32(0x80000000u), row32(0x7ff00000u), row64(0x3fefffffffffffffull)};

template <class T, Cls> struct fract {
    template <class R> NEPA_INLINE static Pair<R, R> fast(R x) {
        const R fl = v::round<_MM_FROUND_TO_NEG_INF>(x);
        return {v::min(v::sub_ord(x, fl), ld<R>(fract_consts<T>.below_one)), fl};
    }
    // Zeros of either sign, infinities and NaNs.
    template <class R> NEPA_INLINE static hw_t<T, R> flags(R x) {
        using H = hw_t<T, R>;
        const auto& c = fract_consts<T>;
        const H h = hw<T>(x), em = ld<H>(c.expo), z = v::cast<H>(v::zero<like_t<float, H>>());
        H zero = v::eq32(v::iandn(ld<H>(c.sign), h), z);
        if constexpr (sizeof(T) == 8) zero = v::iand(zero, v::eq32(v::lowords(x), z));
        return v::ior(zero, v::eq32(v::iand(h, em), em));
    }
    static constexpr auto routine = basic::expfrac_routines<T>::fract;
};

// ---------------------------------------------------------------------------
// nextafter: the bit pattern of x plus or minus one.
//
// Where the sign bits agree, the patterns order as signed integers (32- or
// 64-bit) the way the magnitudes do, so y is farther from zero exactly where
// the signs agree and Y > X; there R = X + 1, elsewhere X - 1, formed as
// R = X - (up | 1).  A lane is flagged when the smallest of the exponent
// fields of X, Y and R is zero, when the largest is all ones, or when X = Y.
// Everything runs on 128-bit integer registers, the halves of a 256-bit
// register one after the other; f64 lanes read their exponent fields in the
// high 32-bit words, and their flags are the sign bits of the 64-bit lanes.
struct nextafter_block_f32 {
    Row sign, expo, frac, zero, plus1, minus1;
};
struct nextafter_block_f64 {
    Row sign, expo, zero, frac, plus1, minus1;
};
inline constexpr nextafter_block_f32 nextafter_f32_consts{row32(0x80000000u), row32(0x7f800000u), row32(0x007fffffu),
                                                          row32(0),           row32(1),           row32(0xffffffffu)};
inline constexpr nextafter_block_f64 nextafter_f64_consts{row32(0x80000000u),
                                                          row32(0x7ff00000u),
                                                          row32(0),
                                                          row64(0x000fffffffffffffull),
                                                          row64(1),
                                                          row64(0xffffffffffffffffull)};

template <class T> NEPA_INLINE constexpr const auto& nextafter_consts() {
    if constexpr (sizeof(T) == 4) return nextafter_f32_consts;
    else return nextafter_f64_consts;
}
// One 128-bit register of X and Y: the stepped patterns and the lane flags.
struct nextafter_half {
    v::i128 r, f;
};
template <class T> NEPA_INLINE nextafter_half nextafter_step(v::i128 X, v::i128 Y) {
    const auto& c = nextafter_consts<T>();
    const v::i128 em = ld<v::i128>(c.expo), xy = v::ixor(X, Y);
    v::i128 R;
    if constexpr (sizeof(T) == 4) {
        const v::i128 up = v::iandn(v::sar32<31>(xy), v::gt32(Y, X));
        R = v::sub32(X, v::ior(up, ld<v::i128>(c.plus1)));
    } else {
        const v::i128 up = v::iandn(v::gt64(ld<v::i128>(c.zero), xy), v::gt64(Y, X));
        R = v::sub64(X, v::ior(up, ld<v::i128>(c.plus1)));
    }
    const v::i128 ex = v::iand(X, em), ey = v::iand(Y, em), er = v::iand(R, em);
    const v::i128 hi = v::max_i32(v::max_i32(ex, ey), er);
    v::i128 lo = v::min_u32(v::min_u32(ex, ey), er);
    // f32: X = Y where X ^ Y is zero, folded into the smallest (unsigned).
    if constexpr (sizeof(T) == 4) lo = v::min_u32(lo, xy);
    v::i128 f = v::ior(v::eq32(lo, ld<v::i128>(c.zero)), v::eq32(hi, em));
    if constexpr (sizeof(T) == 8) f = v::ior(f, v::eq64(xy, ld<v::i128>(c.zero)));
    return {R, f};
}

template <class T, Cls> struct nextafter {
    // The result and the flags (in registers of the argument's type).
    template <class R> NEPA_INLINE static Pair<R, R> both(R x, R y) {
        const v::bits_of<R> X = v::bits(x), Y = v::bits(y);
        if constexpr (sizeof(R) == 16) {
            const auto h = nextafter_step<T>(X, Y);
            return {v::from_bits<R>(h.r), v::from_bits<R>(h.f)};
        } else {
            const auto l = nextafter_step<T>(v::lo(X), v::lo(Y)), h = nextafter_step<T>(v::hi(X), v::hi(Y));
            return {v::from_bits<R>(v::join(l.r, h.r)), v::from_bits<R>(v::join(l.f, h.f))};
        }
    }
    template <class R> NEPA_INLINE static R fast(R x, R y) { return both(x, y).a; }
    // Zero, subnormal, infinite or NaN arguments, equal arguments, and a step
    // onto a subnormal, zero or infinite value.
    template <class R> NEPA_INLINE static R flags(R x, R y) { return both(x, y).b; }
    static constexpr auto routine = basic::expfrac_routines<T>::nextafter;
};

} // namespace nepa::fam

NEPA_EXPORTS_EXPFRAC(NEPA_DEFINE_KERNELS)
