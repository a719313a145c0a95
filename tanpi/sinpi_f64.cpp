// f64 sinpi and cospi, full precision and native.
//
//   full    bound 4 ulp;  sinpi 3.311 ulp, cospi 3.694 ulp
//   native  6.1e-9 absolute;  6.05e-9
//   (10 million arguments per function, docs/sweeps/tanpi.md)
//
// As in f32: the nearest integer n of |x| (sinpi) or of |x| + 1/2 (cospi)
// leaves through the shifter 1.5 * 2^52, the exact fraction f is multiplied
// by pi once (cospi by the double one unit above pi, so that cospi(0) = 1),
// and one odd polynomial in y = pi f, the parity of n on y, gives the result.
//
// These kernels have no lane mask and no branch.  Every lane is first taken
// modulo 256 exactly (the shifter 1.5 * 2^60 below 2^59, where it rounds to
// multiples of 256; +0 from 2^59 up, where every double is an even integer):
// this leaves the result of every finite lane as it is and turns +-infinity
// into the default NaN through inf - inf, which sinpi returns without the
// sign of x.  A NaN argument comes back as a quiet NaN with its payload.
//
// Every step is one f64 operation rounded to nearest even, in the order
// written, nothing fused.  Relational compares use the signalling predicates
// on 128-bit registers and the quiet ones on 256-bit registers.
#include "frame/frame.h"
#include "module/kernels.h"
#include "tanpi/pi_fraction.h"

namespace nepa::fam {

namespace pitrig_f64 {

template <bool Cos, Cls C> struct block {
    Row mag = row64(0x7fffffffffffffffull);
    Row expmask = row64(0x7ff0000000000000ull);
    Row S = rowd(0x1.8p+52);             // 1.5 * 2^52
    Row half = rowd(0x1p-1);
    Row pi = Cos ? rowd(0x1.921fb54442d19p+1) : rowd(0x1.921fb54442d18p+1);
    // sin y ~ y + y^3 (c3 + c5 y^2 + ... + c15 y^12) on |y| <= pi/2; native,
    // to c9.
    Row c3 = C == Cls::full ? rowd(-0x1.55555555554a8p-3) : rowd(-0x1.55554bc836587p-3);
    Row c5 = C == Cls::full ? rowd(0x1.111111110a573p-7) : rowd(0x1.110ed3804ca96p-7);
    Row c7 = C == Cls::full ? rowd(-0x1.a01a019a659ddp-13) : rowd(-0x1.9f6ffeea73463p-13);
    Row c9 = C == Cls::full ? rowd(0x1.71de3806add1ap-19) : rowd(0x1.5dbdf0e4c7deep-19);
    Row c11 = rowd(-0x1.ae6355aaa4a53p-26);  // full precision only
    Row c13 = rowd(0x1.60e6bee01d83ep-33);
    Row c15 = rowd(-0x1.9f1517e9f65fp-41);
    Row two59 = rowd(0x1p+59);
    Row S60 = rowd(0x1.8p+60);           // 1.5 * 2^60: rounds below 2^59 to multiples of 256
};
template <bool Cos, Cls C> inline constexpr block<Cos, C> blk{};
// The polynomials' records (frame/poly.h), the cosine's blocks holding the same rows.
inline constexpr auto full_poly = approx::f64("sinpi cospi f64 full", approx::Fn::sin, approx::pi / 2)
    .relative("1.8478556555e-16")
    .x(1)
    .cs(3, 2, block<false, Cls::full>{}.c3, block<false, Cls::full>{}.c5, block<false, Cls::full>{}.c7, block<false,
        Cls::full>{}.c9, block<false, Cls::full>{}.c11, block<false, Cls::full>{}.c13, block<false, Cls::full>{}.c15);
inline constexpr auto native_poly = approx::f64("sinpi cospi f64 native", approx::Fn::sin, approx::pi / 2)
    .absolute("6.05387037298e-09")
    .x(1)
    .cs(3, 2, block<false, Cls::native>{}.c3, block<false, Cls::native>{}.c5, block<false, Cls::native>{}.c7,
        block<false, Cls::native>{}.c9);

template <bool Cos, Cls C> struct path {
    static constexpr const block<Cos, C>& c = blk<Cos, C>;

    template <class R> NEPA_INLINE static R fast(R x) {
        R a = v::band(x, ld<R>(c.mag));
        // Whole multiples of 256 out; sinpi drops the sign of the lanes
        // whose exponent field is all ones.
        const R sp = v::band(v::cmp_rel<_CMP_LT_OQ>(a, ld<R>(c.two59)), ld<R>(c.S60));
        R sx = v::andn(ld<R>(c.mag), x);
        if constexpr (!Cos) {
            const R em = ld<R>(c.expmask);
            sx = v::andn(v::cmp<_CMP_EQ_OQ>(v::band(a, em), em), sx);
        }
        a = a - ((sp + a) - sp);
        const auto [fr, par] = pitrig::fraction<Cos>(a, c.half, c.S);
        const R y = v::bxor(ld<R>(c.pi) * fr, par);
        const R z = y * y;
        R p;
        if constexpr (C == Cls::full)
            p = v::horner(z, ld<R>(c.c15), ld<R>(c.c13), ld<R>(c.c11), ld<R>(c.c9), ld<R>(c.c7), ld<R>(c.c5), ld<R>(c.c3));
        else
            p = v::horner(z, ld<R>(c.c9), ld<R>(c.c7), ld<R>(c.c5), ld<R>(c.c3));
        const R r = (p * z) * y + y;
        if constexpr (Cos) return r;
        else return v::bxor(r, sx);
    }
};

} // namespace pitrig_f64

template <class T, Cls C> struct sinpi;
template <> struct sinpi<double, Cls::full> : pitrig_f64::path<false, Cls::full> {};
template <> struct sinpi<double, Cls::native> : pitrig_f64::path<false, Cls::native> {};

template <class T, Cls C> struct cospi;
template <> struct cospi<double, Cls::full> : pitrig_f64::path<true, Cls::full> {};
template <> struct cospi<double, Cls::native> : pitrig_f64::path<true, Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_SINPI_F64(NEPA_DEFINE_KERNELS)
