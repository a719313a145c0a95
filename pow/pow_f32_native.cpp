// f32 pow and powr (native, pow _rm, powr _half) and pown and rootn (native),
// every width: single precision without tables.  ln x by the two-thirds
// reduction and a degree-7 polynomial, t = y ln x, and e^t by a one-part
// reduction by ln 2, a cubic and an integer addition into the exponent
// field.  Every operation is one rounded f32 operation in the order written.
//
// Classes: bound the exponential's relative error plus |y| times the
// logarithm's absolute error (checked by test_pow_f32 on samples), and
// 8192 ulp for powrf_half; measured maxima, accuracy tool's sample, every
// width (docs/sweeps/pow.md):
//   powf_native, powf_rm  1777.315 ulp at (0x50a7edc4, 0xbf09b5a2)
//   powrf_native          1773.203 ulp at (0x3f000000, 0x3f000000)
//   powrf_half            1773.203 ulp at (0x3f000000, 0x3f000000)
//   pownf_native          2705.057 ulp at (0xbf4acfcf, -244)
//   rootnf_native         1366.543 ulp at (0xfe00fc7f, -1)
#include "module/kernels.h"
#include "pow/pow.h"
#include "pow/pow_native_core.h"

namespace nepa::fam {

namespace pow_f32_native {

struct native32_block {
    Row two3 = rowf(0x1.555556p-1f), frac = row32(0x007fffff), one = rowf(1.0f);
    // ln(1 + r) ~ r + r^2 (c2 + c3 r + ... + c7 r^5), |r| <= 1/3.
    Row c7 = rowf(0x1.566a18p-3f), c6 = rowf(-0x1.84968cp-3f), c5 = rowf(0x1.96c58p-3f), c4 = rowf(-0x1.fe1e1ep-3f);
    Row c3 = rowf(0x1.555a06p-2f), c2 = rowf(-0.5f), l2h = rowf(0x1.62e4p-1f), l2l = rowf(0x1.7f7d1cp-20f);
    Row log2e = rowf(0x1.715476p+0f), sh = rowf(0x1.8p+23f), ln2 = rowf(0x1.62e43p-1f);
    Row e0, e1, e2, e3;
    Row xsub = row32(0x80800000), xbound = row32(0xfeffffff), mag = row32(0x7fffffff), inf = row32(0x7f800000);
    Row tbound = rowf(0x1.5d34p+6f);
};
// e^r ~ e0 + e1 r + e2 r^2 + e3 r^3, |r| <= ln 2/2: NF_POW, and NF_INT for pown and rootn.
#define NEPA_NF_POW .e0 = rowf(1.0f), .e1 = rowf(0x1.0007bcp+0f), .e2 = rowf(0x1.01e5acp-1f), .e3 = rowf(0x1.52c758p-3f)
#define NEPA_NF_INT .e0 = rowf(0x1.fff61ap-1f), .e1 = rowf(0x1.fff816p-1f), .e2 = rowf(0x1.02926ap-1f), .e3 = rowf(0x1.586b3ep-3f)
inline constexpr native32_block pow_native{NEPA_NF_POW}, pow_rm{NEPA_NF_POW}, powr_native{NEPA_NF_POW}, powr_half{NEPA_NF_POW};
inline constexpr native32_block pown_native{NEPA_NF_INT}, rootn_native{NEPA_NF_INT};
// The polynomials' records (frame/poly.h).
inline constexpr auto log_poly = approx::f32("pow f32 native, ln", approx::Fn::ln1p, 1.0 / 3)
    .relative("1.77487e-06").absolute("7.19286e-07")
    .x(1).cs(2, 1, pow_native.c2, pow_native.c3, pow_native.c4, pow_native.c5, pow_native.c6, pow_native.c7);
inline constexpr auto exp_poly = approx::f32("pow f32 native, exp", approx::Fn::exp, approx::ln2 / 2)
    .relative("1.49437e-04")
    .cs(0, 1, pow_native.e0, pow_native.e1, pow_native.e2, pow_native.e3);
inline constexpr auto exp_int_poly = approx::f32("pown and rootn f32 native, exp", approx::Fn::exp, approx::ln2 / 2)
    .relative("1.070625e-04")
    .cs(0, 1, pown_native.e0, pown_native.e1, pown_native.e2, pown_native.e3);
#undef NEPA_NF_POW
#undef NEPA_NF_INT

using Op = powroot_common::Pw;
template <class R> using Out = powroot_common::PathOut<R>;

template <Op O, class R, class E> NEPA_INLINE Out<R> path(const native32_block& c, R x, E e) {
    using powroot_common::ge32s;
    const v::bits_of<R> X = v::bits(x);
    v::bits_of<R> A = X, sign{};
    R y;
    if constexpr (O == Op::powr) {
        y = e;
    } else {
        sign = v::iand(X, v::shl32<31>(e));
        A = v::iand(X, ldi<R>(c.mag));
        y = v::i32_to_fp(e, R{});
        if constexpr (O == Op::rootn) y = ld<R>(c.one) / y;
    }
    // ln a.
    const v::bits_of<R> d = v::sub32(A, ldi<R>(c.two3));
    const R k = v::i32_to_fp(v::sar32<23>(d), R{});
    const R m = v::from_bits<R>(v::add32(v::iand(d, ldi<R>(c.frac)), ldi<R>(c.two3)));
    const R r = m - ld<R>(c.one);
    R w = ld<R>(c.c7) * r + ld<R>(c.c6);
    w = w * r + ld<R>(c.c5);
    w = w * r + ld<R>(c.c4);
    w = w * r + ld<R>(c.c3);
    w = w * r + ld<R>(c.c2);
    w = (w * r) * r;
    const R P = r + w;
    const R L = k * ld<R>(c.l2h) + (k * ld<R>(c.l2l) + P);
    // e^t.
    const R t = L * y;
    const R a = t * ld<R>(c.log2e) + ld<R>(c.sh);
    const R n = a - ld<R>(c.sh);
    const R r2 = t - n * ld<R>(c.ln2);
    R p = ld<R>(c.e3) * r2 + ld<R>(c.e2);
    p = p * r2 + ld<R>(c.e1);
    p = p * r2 + ld<R>(c.e0);
    R res = v::from_bits<R>(v::add32(v::bits(p), v::shl32<23>(v::bits(a))));
    // Lane mask.
    v::bits_of<R> f = ge32s(v::sub32(A, ldi<R>(c.xsub)), ldi<R>(c.xbound));
    f = v::ior(f, v::gt32(v::iand(v::bits(t), ldi<R>(c.mag)), ldi<R>(c.tbound)));
    if constexpr (O == Op::powr) {
        f = v::ior(f, ge32s(v::iand(v::bits(y), ldi<R>(c.mag)), ldi<R>(c.inf)));
    } else {
        res = v::from_bits<R>(v::ior(v::bits(res), sign));
        if constexpr (O == Op::rootn) {
            f = v::ior(f, ge32s(v::iand(v::bits(y), ldi<R>(c.mag)), ldi<R>(c.inf)));
            f = v::ior(f, v::iandn(v::shl32<31>(e), X));
        }
    }
    return {res, f};
}
} // namespace pow_f32_native

template <class T, Cls C> struct pow;
template <class T, Cls C> struct powr;
template <class T, Cls C> struct pown;
template <class T, Cls C> struct rootn;

using powroot_common::family;
using powroot_common::Pw;
template <> struct pow<float, Cls::native> : family<pow_f32_native::pow_native, Pw::powr, &powroot::powf_special> {};
template <> struct pow<float, Cls::rm> : family<pow_f32_native::pow_rm, Pw::powr, &powroot::powf_special> {};
template <> struct powr<float, Cls::native> : family<pow_f32_native::powr_native, Pw::powr, &powroot::powrf_special> {};
template <> struct powr<float, Cls::half> : family<pow_f32_native::powr_half, Pw::powr, &powroot::powrf_special> {};
template <> struct pown<float, Cls::native> : family<pow_f32_native::pown_native, Pw::pown, &powroot::pownf_special> {};
template <> struct rootn<float, Cls::native> : family<pow_f32_native::rootn_native, Pw::rootn, &powroot::rootnf_special> {};

} // namespace nepa::fam

NEPA_EXPORTS_POW_F32_NATIVE(NEPA_DEFINE_KERNELS)
