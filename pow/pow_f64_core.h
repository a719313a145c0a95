// The f64 full-precision power core, written once for pow, powr, pown and
// rootn: log2 x as an unevaluated sum (exponent, the 1025-entry reciprocal
// table and its log2 pairs, a degree-6 polynomial), the product with the
// exponent operand as a head and a tail, and 2^z from the 128-step table, a
// degree-5 polynomial and a power of two built in the exponent field.  Every
// operation is one rounded f64 operation in the order written; products that
// must be exact take heads of at most 26 significant bits.
#pragma once

#include "pow/pow_common.h"

namespace nepa::powroot_common {

struct pow64_block {
    alignas(64) uint64_t R[1025];
    alignas(64) uint64_t L[2050];
    alignas(64) uint64_t E[256];
    // log2(1 + u/R0) ~ u + u (c1 + c2 u + ... + c6 u^5), |u| <= 0.000705, R0 = log2 e to 23 bits.
    Row c1 = rowd(0x1.9c3a6966457eep-24), c2 = rowd(-0x1.62e4346694107p-2), c3 = rowd(0x1.47fd462b3b816p-3);
    Row c4 = rowd(-0x1.550472a8bb463p-4), c5 = rowd(0x1.7a334ddfc9f86p-5), c6 = rowd(-0x1.b4ea0e9419f52p-6);
    // 2^r ~ 1 + r (d1 + d2 r + ... + d5 r^4), |r| <= 2^-8.
    Row d1 = rowd(0x1.62e42fefa39efp-1), d2 = rowd(0x1.ebfbdff82c58ep-3), d3 = rowd(0x1.c6b08d704a0bfp-5);
    Row d4 = rowd(0x1.3b2ab6fba4e77p-7), d5 = rowd(0x1.5d87fe78a6731p-10);
    Row frac = row64(0x000fffffffffffff), one = rowd(1.0), himask = row64(0xffffffff00000000);
    Row kbias = rowd(0x1.8p+20), split = row64(0xfffffffff8000000), mR0 = rowd(-0x1.715474p+0);
    Row emask = row64(0xfff0000000000000), shifter = rowd(0x1.8p+45);
    Row xadd = row32(0x00100000), xbound = row32(0x00200000), mag = row32(0x7fffffff), ybound = row32(0x7f800000);
    Row zbound;
    Row jmask = row32(0x000ffe00), jround = row32(0x00000200), koff = row32(0x3fe7fe00), khi = row32(0x41380000);
    Row onehi = row32(0x3ff00000), imask = row32(0x0000007f);
    Row abs = row64(0x7fffffffffffffff);  // pown and rootn
    Row c27 = rowd(134217729.0);  // rootn: 2^27 + 1
};
// The polynomials' records (frame/poly.h).
inline constexpr auto pow64_log_poly = approx::f64("pow f64 full, log2", approx::Fn::log2_1p, 0.000705)
    .arg(0, 0x1.715474p+0).relative("1.99565425101174e-20").absolute("1.40728025699519e-23")
    .x(1)
    .cs(1, 1, pow64_block{}.c1, pow64_block{}.c2, pow64_block{}.c3, pow64_block{}.c4, pow64_block{}.c5,
        pow64_block{}.c6);
inline constexpr auto pow64_exp_poly = approx::f64("pow f64 full, exp2", approx::Fn::exp2, 0x1p-8)
    .relative("6.365957327464e-19")
    .x(0).cs(1, 1, pow64_block{}.d1, pow64_block{}.d2, pow64_block{}.d3, pow64_block{}.d4, pow64_block{}.d5);

NEPA_INLINE v::i128 ge32(v::i128 a, v::i128 b) { return v::eq32(v::max_i32(a, b), a); }

template <class R> using Pow64Out = PathOut<R, v::i128>;

// The path of the full-precision blocks.  The exponent operand e is y (f64
// lanes) for powr, n (i32 lanes) otherwise.
template <Pw F, class R, class E> NEPA_INLINE Pow64Out<R> path(const pow64_block& c, R x, E e) {
    // Exponent operand as y_h + y_l, and Y for the tail product.
    R yh, yl, Y;
    v::i128 fe;  // exponent test (powr, rootn)
    if constexpr (F == Pw::powr) {
        yh = v::band(e, ld<R>(c.split));
        yl = e - yh;
        Y = e;
        fe = ge32(v::iand(v::hiwords(e), l128(c.mag)), l128(c.ybound));
    } else if constexpr (F == Pw::pown) {
        Y = v::i32_to_fp(e, R{});
        yh = v::band(Y, ld<R>(c.split));
        yl = Y - yh;
    } else {
        const R one = ld<R>(c.one);
        const R d = v::i32_to_fp(e, R{});
        const R q = one / d;
        const R cq = q * ld<R>(c.c27);
        yh = cq - (cq - q);
        const R er = one - d * yh;
        yl = ((one + er) * er) * yh;
        Y = yh;
        fe = ge32(v::iand(v::hiwords(yh), l128(c.mag)), l128(c.ybound));
    }
    // log2 X.
    const R X = F == Pw::powr ? x : v::band(x, ld<R>(c.abs));
    const v::i128 H = v::hiwords(X);
    const v::i128 j = v::shr32<10>(v::add32(v::iand(H, l128(c.jmask)), l128(c.jround)));
    const v::i128 k = v::sar32<20>(v::sub32(H, l128(c.koff)));
    const R K = v::from_hiwords(v::add32(l128(c.khi), k), R{}) - ld<R>(c.kbias);
    const R m = v::bor(v::band(X, ld<R>(c.frac)), ld<R>(c.one));
    const R mh = v::band(m, ld<R>(c.split));
    const R ml = m - mh;
    const R Rj = v::gather_f64<R>(c.R, v::shl32<3>(j));
    const auto Lj = v::gather_f64_pairs<R, 2>(c.L, v::shl32<3>(j));
    const R p = m * Rj;
    const R vv = p + ld<R>(c.mR0);
    const R eps = ml * Rj + (mh * Rj - p);
    const R A = K + Lj.a;
    const R s = A + vv;
    const R d1 = (A - s) + vv;
    const R s2 = s + eps;
    const R d2 = (s - s2) + eps;
    const R lam = (d2 + d1) + Lj.b;
    const R u = vv + eps;
    const R P = v::horner(u, ld<R>(c.c6), ld<R>(c.c5), ld<R>(c.c4), ld<R>(c.c3), ld<R>(c.c2), ld<R>(c.c1)) * u;
    const R lam2 = P + lam;
    const R T = s2 + lam2;
    const R Tl = lam2 - (T - s2);
    const R Th = v::band(T, ld<R>(c.split));
    const R Tm = T - Th;
    // z = y log2 X.
    const R zh = yh * Th;
    const R zl = (yl * Th + (yh * Tm + yl * Tm)) + Y * Tl;
    // 2^z.
    const R sh = ld<R>(c.shifter);
    const R w = zh + sh;
    const v::i128 N = v::lowords(w);
    const R r = zl + (zh - (w - sh));
    const v::i128 i16 = v::shl32<4>(v::iand(N, l128(c.imask)));
    const R S = v::band(v::from_hiwords(v::add32(v::shl32<13>(N), l128(c.onehi)), R{}), ld<R>(c.emask));
    R res;
    if constexpr (F != Pw::rootn) {
        const R Eh = v::gather_f64<R>(c.E, i16);
        const R Q = S * Eh;
        const R D = v::horner(r, ld<R>(c.d5), ld<R>(c.d4), ld<R>(c.d3), ld<R>(c.d2), ld<R>(c.d1));
        res = D * (Q * r) + Q;
    } else {
        const auto Ej = v::gather_f64_pairs<R>(c.E, i16);
        const R r2 = r * r;
        const R r4 = r2 * r2;
        const R a4 = ((ld<R>(c.d5) * r + ld<R>(c.d4)) * r4) * Ej.a;
        const R a2 = ((ld<R>(c.d3) * r + ld<R>(c.d2)) * r2) * Ej.a;
        const R a1 = (ld<R>(c.d1) * r) * Ej.a;
        res = ((((a4 + Ej.b) + a2) + a1) + Ej.a) * S;
    }
    // Lane mask: X not a positive normal number, the exponent test, the
    // range test on z_h, and for rootn a negative x with even n.
    v::i128 f = v::gt32(l128(c.xbound), v::add32(H, l128(c.xadd)));
    f = v::ior(f, ge32(v::iand(v::hiwords(zh), l128(c.mag)), l128(c.zbound)));
    if constexpr (F != Pw::pown) f = v::ior(f, fe);
    if constexpr (F != Pw::powr) {
        // Odd n gives the result the sign of x.
        const v::i128 odd = v::shl32<31>(e);
        const v::i128 hx = v::hiwords(x);
        res = v::bor(res, v::from_hiwords(v::iand(hx, odd), R{}));
        if constexpr (F == Pw::rootn) f = v::ior(f, v::iandn(odd, hx));
    }
    return {res, f};
}

} // namespace nepa::powroot_common
