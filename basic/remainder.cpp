// Truncated remainder (fmod), rounded remainder (remainder) and the rounded
// remainder with quotient bits (remquo).
//
// The fast path splits y into a high part of 12 (f32) or 26 (f64)
// significant bits and the rest, so that the integral quotient q times
// either part is exact, and subtracts both products from x exactly; one
// correction step repairs the rounded division.  The lane mask sends large
// exponent differences and very small, very large, infinite or NaN divisors
// to the routines.
//
// One class, exact: the remainder (remquo also the signed low bits of the quotient).
// 0 results off their bits over the accuracy tool's special and random
// arguments at every width (docs/report.md).
#include "basic/remainder.h"

#include "basic/expfrac_common.h"
#include "module/kernels.h"

namespace nepa::fam {

// Rows shared in layout, owned per function and element type.
struct fmod_block {
    Row himask, mag, sign, bound, off, win;
};
struct rem_block {
    Row himask, mag, sign, half, bound, off, win;
};
struct remquo_block {
    Row himask, mag, sign, half, bound, off, win, plus1;
};

template <class T> inline constexpr fmod_block fmod_consts =
    sizeof(T) == 4 ? fmod_block{row32(0xfffff000u), row32(0x7fffffffu), row32(0x80000000u), row32(11),
                                row32(0x8c000000u), row32(0xf28fffffu)}
                   : fmod_block{row64(0xfffffffff8000000ull), row64(0x7fffffffffffffffull),
                                row64(0x8000000000000000ull), row32(25), row32(0x83300000u), row32(0xfcbfffffu)};
template <class T> inline constexpr rem_block remainder_consts =
    sizeof(T) == 4 ? rem_block{row32(0xfffff000u), row32(0x7fffffffu), row32(0x80000000u), rowf(0.5f),
                               row32(11),          row32(0x8c000000u), row32(0xed7fffffu)}
                   : rem_block{row64(0xfffffffff8000000ull), row64(0x7fffffffffffffffull),
                               row64(0x8000000000000000ull), rowd(0.5), row32(25), row32(0x83300000u),
                               row32(0xfb1fffffu)};
template <class T> inline constexpr remquo_block remquo_consts =
    sizeof(T) == 4 ? remquo_block{row32(0xfffff000u), row32(0x7fffffffu), row32(0x80000000u), rowf(0.5f),
                                  row32(11),          row32(0x8c000000u), row32(0xed7fffffu), row32(1)}
                   : remquo_block{row64(0xfffffffff8000000ull), row64(0x7fffffffffffffffull),
                                  row64(0x8000000000000000ull), rowd(0.5), row32(25), row32(0x83300000u),
                                  row32(0xfb1fffffu), row32(1)};

// Lane mask: exponent difference above the bound, or |y| outside the
// divisor window (a wrapping subtraction and one signed compare).
template <class T, class R, class C> NEPA_INLINE hw_t<T, R> rem_flags(R x, R y, const C& c) {
    using H = hw_t<T, R>;
    const R mag = ld<R>(c.mag);
    const H hx = hw<T>(v::band(x, mag)), hy = hw<T>(v::band(y, mag));
    const H diff = v::sub32(v::shr32<exp_shift<T>>(hx), v::shr32<exp_shift<T>>(hy));
    const H far = v::gt32(diff, ld<H>(c.bound));
    const H outside = v::gt32(v::sub32(hy, ld<H>(c.off)), ld<H>(c.win));
    return v::ior(far, outside);
}

// ---------------------------------------------------------------------------
template <class T, Cls> struct fmod {
    template <class R> NEPA_INLINE static R fast(R x, R y) {
        const auto& c = fmod_consts<T>;
        const R ax = v::band(x, ld<R>(c.mag)), ay = v::band(y, ld<R>(c.mag)), sx = v::band(x, ld<R>(c.sign));
        const R yh = v::band(y, ld<R>(c.himask));
        const R yl = v::sub_ord(y, yh);
        const R q = v::round<_MM_FROUND_TO_ZERO>(v::div_ord(x, y));
        // q has the sign of x*y, so both products are |q|*|yh| and |q|*|yl|.
        R r = v::sub_ord(v::sub_ord(ax, v::mul_ord(q, v::bxor(yh, sx))), v::mul_ord(q, v::bxor(yl, sx)));
        // The division rounded up to the next integer: add |y| back.
        r = v::if_then_else(v::cmp<_CMP_LT_OQ>(r, v::zero<R>()), v::add_ord(r, ay), r);
        return v::bor(r, sx);
    }
    template <class R> NEPA_INLINE static hw_t<T, R> flags(R x, R y) { return rem_flags<T>(x, y, fmod_consts<T>); }
    static constexpr auto routine = basic::remainder_routines<T>::fmod;
};

// The rounded remainder and the quotient that goes with it.
template <class R> struct Rounded {
    R r;       // the remainder
    R q;       // the quotient before the correction step
    R c;       // lanes where the correction step moved the remainder
    R before;  // the remainder before that step
};
template <class T, class R, class C> NEPA_INLINE Rounded<R> rounded(R x, R y, const C& c) {
    const R mag = ld<R>(c.mag), sign = ld<R>(c.sign);
    const R ay = v::band(y, mag);
    const R yh = v::band(y, ld<R>(c.himask));
    const R yl = v::sub_ord(y, yh);
    // The quotient: nearest even, except that a halfway quotient rounds in
    // the caller's mode.  (Rounding every quotient in the caller's mode
    // would move quotients below 1/2 in magnitude to +-1 under the directed
    // modes, and x - q*y then need not be representable.)  A division
    // rounded onto a half that it does not reach exactly is put right by
    // the step below.
    const R d = v::div_ord(x, y);
    const R qn = v::round<_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC>(d);
    const R qc = v::round<_MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC>(d);
    const R half = ld<R>(c.half);
    const R q = v::if_then_else(v::cmp<_CMP_EQ_OQ>(v::band(v::sub_ord(d, qn), mag), half), qc, qn);
    const R r = v::sub_ord(v::sub_ord(x, v::mul_ord(q, yh)), v::mul_ord(q, yl));
    // Above |y|/2: move by one |y| toward zero.
    const R big = v::cmp<_CMP_GT_OQ>(v::band(r, mag), v::mul_ord(ay, half));
    const R s = v::bor(v::band(big, ay), v::band(r, sign));
    R r2 = v::sub_ord(r, s);
    // A zero takes the sign of x (under rounding toward minus infinity an
    // exact cancellation gives -0, so the sign is set, not ORed in).
    r2 = v::if_then_else(v::cmp<_CMP_EQ_OQ>(r2, v::zero<R>()), v::band(x, sign), r2);
    return {r2, q, big, r};
}

template <class T, Cls> struct remainder {
    template <class R> NEPA_INLINE static R fast(R x, R y) { return rounded<T>(x, y, remainder_consts<T>).r; }
    template <class R> NEPA_INLINE static hw_t<T, R> flags(R x, R y) {
        return rem_flags<T>(x, y, remainder_consts<T>);
    }
    static constexpr auto routine = basic::remainder_routines<T>::remainder;
};

template <class T, Cls> struct remquo {
    template <class R> NEPA_INLINE static Pair<R, hw_t<T, R>> fast(R x, R y) {
        using H = hw_t<T, R>;
        const auto& c = remquo_consts<T>;
        const auto f = rounded<T>(x, y, c);
        // q is integral: the conversion is exact.  Where the remainder moved,
        // the quotient moves by +1 (r and y of one sign) or -1.
        const H qi = v::fp_to_i32(f.q);
        const H dir = v::ior(v::sar32<31>(hw<T>(v::bxor(f.before, y))), ld<H>(c.plus1));
        return {f.r, v::add32(qi, v::iand(dir, hw<T>(f.c)))};
    }
    template <class R> NEPA_INLINE static hw_t<T, R> flags(R x, R y) { return rem_flags<T>(x, y, remquo_consts<T>); }
    static constexpr auto routine = basic::remainder_routines<T>::remquo;
};

} // namespace nepa::fam

NEPA_EXPORTS_REMAINDER(NEPA_DEFINE_KERNELS)
