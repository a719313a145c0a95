// f32 powr, pown and rootn, full precision, every width: one single-precision
// double-float fast path.  ln|x| from the 65-entry reciprocal-log table and a
// short log1p polynomial as a high and a low part (the reduced argument's low
// part joins the high sum in the band around 1), the product with the
// exponent from 12-bit splits, e^t by a degree-5 polynomial and a power of
// two added to the exponent field.  Every operation is one rounded f32
// operation in the order written.
//
// One class each, full precision, bound 16 ulp; measured maxima, accuracy
// tool's sample, every width (docs/sweeps/pow.md):
//   powrf   2.430 ulp at (0x098faac1, 0xbe874938)
//   pownf   2.726 ulp at (0x04aaef0c, -1)
//   rootnf  4.251 ulp at (0x0db6e92a, -1)
#include "module/kernels.h"
#include "pow/pow.h"
#include "pow/pow_native_core.h"

#include "pow_tables.h"  // generators/pow_tables.cpp

namespace nepa::fam {

namespace pow_f32_dfloat {

struct df_block {
    alignas(64) uint32_t T[196];  // 65 entries {Lhi, Llo, R}, then a zero word
    Row xsub = row32(0x80800000), xbound = row32(0xfeffffff), mag = row32(0x7fffffff), inf = row32(0x7f800000);
    Row boff = row32(0x407e0000), bbound = row32(0x7ffc0000), frac = row32(0x007fffff), one = rowf(1.0f);
    Row bias = row32(0x7f), jmask = row32(0x007f0000), jround = row32(0x00010000), mhmask = row32(0x7fffc000);
    // ln(1 + u) ~ u + u^2 (a2 + a3 u + a4 u^2), |u| <= 0.00937: the series.
    Row a4 = rowf(-0.25f), a3 = rowf(0x1.555556p-2f), a2 = rowf(-0.5f);
    Row l2h = rowf(0x1.62ep-1f), l2l = rowf(0x1.0bfbe8p-15f), split = rowf(4097.0f), log2e = rowf(0x1.715476p+0f);
    Row sh = rowf(0x1.8p+23f), e2h = rowf(0x1.62e4p-1f), e2l = rowf(0x1.7f7d1cp-20f);
    Row tbound, c0, c1, c2, c3, c4, c5;
};
// e^r ~ c0 + c1 r + ... + c5 r^5, |r| <= ln 2/2: NEPA_DF_POWR, and pown's rows of its own.
#define NEPA_DF_POWR .c0 = rowf(1.0f), .c1 = rowf(0x1.fffffcp-1f), .c2 = rowf(0x1.fffe68p-2f), \
    .c3 = rowf(0x1.555958p-3f), .c4 = rowf(0x1.570724p-5f), .c5 = rowf(0x1.0fb3fcp-7f)
inline constexpr df_block powr_full{.T = {NEPA_POWF_RECIP_LOG_65}, .tbound = rowf(0x1.033ep+6f), NEPA_DF_POWR};
inline constexpr df_block pown_full{.T = {NEPA_POWF_RECIP_LOG_65}, .tbound = rowf(0x1.5d34p+6f), .c0 = rowf(0x1.000002p+0f),
    .c1 = rowf(0x1.000002p+0f), .c2 = rowf(0x1.fffd0ap-2f), .c3 = rowf(0x1.55538cp-3f), .c4 = rowf(0x1.57636cp-5f), .c5 = rowf(0x1.12a1dep-7f)};
inline constexpr df_block rootn_full{.T = {NEPA_POWF_RECIP_LOG_65}, .tbound = rowf(0x1.5d34p+6f), NEPA_DF_POWR};
// The polynomials' records (frame/poly.h).
inline constexpr auto log_poly = approx::f32("powr pown rootn f32 full, ln", approx::Fn::ln1p, 0.00937)
    .relative("1.54564e-09").absolute("1.45509e-11")
    .x(1).cs(2, 1, powr_full.a2, powr_full.a3, powr_full.a4);
inline constexpr auto exp_poly = approx::f32("powr and rootn f32 full, exp", approx::Fn::exp, approx::ln2 / 2)
    .relative("1.52102e-07")
    .cs(0, 1, powr_full.c0, powr_full.c1, powr_full.c2, powr_full.c3, powr_full.c4, powr_full.c5);
inline constexpr auto exp_int_poly = approx::f32("pown f32 full, exp", approx::Fn::exp, approx::ln2 / 2)
    .relative("1.40464e-07")
    .cs(0, 1, pown_full.c0, pown_full.c1, pown_full.c2, pown_full.c3, pown_full.c4, pown_full.c5);
#undef NEPA_DF_POWR

using Op = powroot_common::Pw;
template <class R> using Out = powroot_common::PathOut<R>;

template <Op O, class R, class E> NEPA_INLINE Out<R> path(const df_block& c, R x, E e) {
    using powroot_common::ge32s;
    const v::bits_of<R> X = v::bits(x);
    // The exponent operand: y (powr), nf with its remainder (pown), or 1/nf
    // as a double-float (rootn).
    R y{}, rem{}, nf{};
    v::bits_of<R> sign{}, A = X;
    if constexpr (O != Op::powr) {
        sign = v::iand(X, v::shl32<31>(e));
        A = v::iand(X, ldi<R>(c.mag));
        nf = v::i32_to_fp(e, R{});
        if constexpr (O == Op::pown) {
            rem = v::i32_to_fp(v::sub32(e, v::fp_to_i32(nf)), R{});
            y = nf;
        }
    } else {
        y = e;
    }
    // ln a = hi' + lo'.
    const R k = v::i32_to_fp(v::sub32(v::shr32<23>(A), ldi<R>(c.bias)), R{});
    const R m = v::from_bits<R>(v::ior(v::iand(A, ldi<R>(c.frac)), ldi<R>(c.one)));
    const v::bits_of<R> j = v::shr32<17>(v::add32(v::iand(A, ldi<R>(c.jmask)), ldi<R>(c.jround)));
    const v::bits_of<R> off = v::add32(v::shl32<3>(j), v::shl32<2>(j));
    // Entries {Lhi, Llo, R} at the byte offsets 12j, read as 16 bytes a lane
    // (the fourth word is the next entry's, or the table's last zero word).
    const auto t = v::fetch<R, 4>(c.T, v::words(off));
    const R Lhi = t[0], Llo = t[1], Rj = t[2];
    const R band = v::cast<R>(v::gt32(v::add32(A, ldi<R>(c.boff)), ldi<R>(c.bbound)));
    const R mh = v::from_bits<R>(v::iand(v::bits(m), ldi<R>(c.mhmask)));
    const R ml = m - mh;
    const R uh = mh * Rj - ld<R>(c.one);
    const R ul = ml * Rj;
    const R u = uh + ul;
    const R P = ((ld<R>(c.a4) * u + ld<R>(c.a3)) * u + ld<R>(c.a2)) * (u * u);
    const R hi0 = k * ld<R>(c.l2h) + (uh + Lhi);
    const R lo0 = P + (k * ld<R>(c.l2l) + Llo);
    const R hi = hi0 + v::band(band, ul);
    const R lo = lo0 + v::andn(band, ul);
    const R L = hi + lo;
    const R cL = L * ld<R>(c.split);
    const R Lh = (L + cL) - cL;
    const R Ll = lo + (hi - Lh);
    // t = y ln a.
    R yh, yl;
    if constexpr (O == Op::rootn) {
        const R one = ld<R>(c.one);
        const R q = one / nf;
        const R cq = q * ld<R>(c.split);
        yh = cq - (cq - q);
        const R er = one - nf * yh;
        yl = yh * (er * (one + er));
    } else {
        const R cy = y * ld<R>(c.split);
        yh = cy - (cy - y);
        yl = y - yh;
        if constexpr (O == Op::pown) yl = yl + rem;
    }
    const R th = Lh * yh;
    const R tl = Ll * yh + (Lh * yl + Ll * yl);
    // e^t.
    const R S = th * ld<R>(c.log2e) + ld<R>(c.sh);
    const R N = S - ld<R>(c.sh);
    const R r = ((th - N * ld<R>(c.e2h)) - N * ld<R>(c.e2l)) + tl;
    R q = r * ld<R>(c.c5) + ld<R>(c.c4);
    q = r * q + ld<R>(c.c3);
    q = r * q + ld<R>(c.c2);
    q = r * q + ld<R>(c.c1);
    const R p = ld<R>(c.c0) + r * q;
    R res = v::from_bits<R>(v::add32(v::bits(p), v::shl32<23>(v::bits(S))));
    // Lane mask.
    v::bits_of<R> f = ge32s(v::sub32(A, ldi<R>(c.xsub)), ldi<R>(c.xbound));
    f = v::ior(f, v::gt32(v::iand(v::bits(th), ldi<R>(c.mag)), ldi<R>(c.tbound)));
    if constexpr (O == Op::powr) f = v::ior(f, ge32s(v::iand(v::bits(y), ldi<R>(c.mag)), ldi<R>(c.inf)));
    if constexpr (O != Op::powr) res = v::from_bits<R>(v::ior(v::bits(res), sign));
    if constexpr (O == Op::rootn) f = v::ior(f, v::iandn(v::shl32<31>(e), X));
    if constexpr (O == Op::pown) {
        // x^0 is exactly 1 for every x.
        res = v::if_then_else(v::cast<R>(v::eq32(e, v::ixor(e, e))), ld<R>(c.one), res);
    }
    return {res, f};
}
} // namespace pow_f32_dfloat

template <class T, Cls C> struct powr;
template <class T, Cls C> struct pown;
template <class T, Cls C> struct rootn;

using powroot_common::family;
using powroot_common::Pw;
template <> struct powr<float, Cls::full> : family<pow_f32_dfloat::powr_full, Pw::powr, &powroot::powrf_special> {};
template <> struct pown<float, Cls::full> : family<pow_f32_dfloat::pown_full, Pw::pown, &powroot::pownf_special> {};
template <> struct rootn<float, Cls::full> : family<pow_f32_dfloat::rootn_full, Pw::rootn, &powroot::rootnf_special> {};

} // namespace nepa::fam

NEPA_EXPORTS_POW_F32_DF(NEPA_DEFINE_KERNELS)
