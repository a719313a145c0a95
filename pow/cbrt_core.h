// The cube-root reduction, written once for the cube root and its reciprocal,
// f32 and f64, full precision and native.
//
// |x| = 2^(3q' + rem) m with m in [1, 2): the exponent is split by three with
// a multiplication and a shift, the top five fraction bits j pick the
// breakpoint b_j = (65 + 2j)/64 at the centre of m's slice, and
// u = (m - b_j)/b_j comes from a table of -1/b_j.  The result is the scale
// 2^(+-q'), which also carries the sign, times V(rem, j) = (2^rem b_j)^(+-1/3)
// from the cube-root table, corrected by the binomial series of (1 + u)^(+-1/3).
// Every operation is one rounded operation in the order written.
#pragma once

#include "pow/pow_common.h"

namespace nepa::powroot_common {

// --- f32 -------------------------------------------------------------------
// A block of the f32 kernels: Pairs says whether the cube-root table holds
// {high, low} pairs (full precision) or high parts alone (native).
template <bool Pairs> struct cbrt32_block {
    alignas(64) uint32_t RC[32];
    alignas(64) uint32_t T[Pairs ? 192 : 96];
    Row c[Pairs ? 4 : 1];  // c1 first
    Row frac = row32(0x007fffff), top6 = row32(0x007e0000), m1 = rowf(-1.0f), mb = rowf(-0x1.04p+0f);
    Row j4 = row32(0x7c), em = row32(0xff), sb = row32(0x100), bias, one = row32(1);
    Row mag = row32(0x7fffffff), sub = row32(0x80800000), bound = row32(0xfeffffff);
};

// Lanes with x zero, subnormal, infinite or NaN: the biased exponent 0 or 255.
template <class Blk, class R> NEPA_INLINE v::bits_of<R> cbrt32_flags(const Blk& c, R x) {
    return v::gt32(v::sub32(v::iand(v::bits(x), ldi<R>(c.mag)), ldi<R>(c.sub)), ldi<R>(c.bound));
}

template <bool Recip, class Blk, class R> NEPA_INLINE R cbrt32(const Blk& c, R x) {
    const v::bits_of<R> X = v::bits(x);
    const v::bits_of<R> x23 = v::shr32<23>(X);
    const v::bits_of<R> E = v::iand(x23, ldi<R>(c.em));
    const v::bits_of<R> s8 = v::iand(x23, ldi<R>(c.sb));
    const v::bits_of<R> j4 = v::iand(v::shr32<16>(X), ldi<R>(c.j4));
    const v::bits_of<R> flag = cbrt32_flags(c, x);
    const R M = v::from_bits<R>(v::ior(v::iand(X, ldi<R>(c.frac)), ldi<R>(c.m1)));
    const R Cn = v::from_bits<R>(v::ior(v::iand(X, ldi<R>(c.top6)), ldi<R>(c.mb)));
    const R u = (M - Cn) * gather32<R>(c.RC, j4);
    // q = (1365 E) >> 12 = floor((E - 1)/3) for E in 1..254; rem = E - 1 - 3q.
    const v::bits_of<R> e1365 = v::add32(v::add32(v::add32(v::shl32<10>(E), v::shl32<8>(E)), v::add32(v::shl32<6>(E), v::shl32<4>(E))),
                                v::add32(v::shl32<2>(E), E));
    const v::bits_of<R> q = v::shr32<12>(e1365);
    const v::bits_of<R> rem = v::sub32(v::sub32(E, ldi<R>(c.one)), v::add32(v::add32(q, q), q));
    v::bits_of<R> sc;
    if constexpr (!Recip) sc = v::shl32<23>(v::ior(v::add32(q, ldi<R>(c.bias)), s8));
    else sc = v::shl32<23>(v::sub32(v::ior(ldi<R>(c.bias), s8), q));
    const R S = v::from_bits<R>(sc);
    // Flagged lanes read entry (0, 0): at E = 0, rem is -1.
    const v::bits_of<R> k = v::iandn(flag, v::add32(j4, v::shl32<7>(rem)));
    if constexpr (sizeof(c.T) == 192 * 4) {
        const auto t = gather_f32_pairs<R>(c.T, v::shl32<1>(k));
        const R Shi = t.a * S, Slo = S * t.b;
        R p = u * ld<R>(c.c[3]);
        p = p + ld<R>(c.c[2]);
        p = u * p;
        p = p + ld<R>(c.c[1]);
        p = u * p;
        p = p + ld<R>(c.c[0]);
        const R w = u * Shi;
        return Shi + ((p * w) + Slo);
    } else {
        const R Shi = gather32<R>(c.T, k) * S;
        const R w = Shi * u;
        const R t = w * ld<R>(c.c[0]);
        return Shi + t;
    }
}

// --- f64 -------------------------------------------------------------------
// A block of the f64 kernels; N is the number of series coefficients.
template <bool Pairs, int N> struct cbrt64_block {
    alignas(64) uint64_t RC[32];
    alignas(64) uint64_t T[Pairs ? 192 : 96];
    Row c[N];  // c1 first
    Row mag = row32(0x7fffffff), sub = row32(0x80100000), bound = row32(0xffdfffff);
    Row em = row32(0x7ff), mul = row32(0x1556), jm = row32(0x000f8000), sb = row32(0x800), bias;
    Row frac = row64(0x000fffffffffffff), m1 = rowd(-1.0), top6 = row64(0x000fc00000000000), mb = rowd(-0x1.04p+0);
};

// Lanes whose high word, sign cleared, is below 0x00100000 or at least
// 0x7ff00000 (one 32-bit flag per lane, in lane order).
template <class Blk, class R> NEPA_INLINE v::i128 cbrt64_flags(const Blk& c, R x) {
    return v::gt32(v::sub32(v::iand(v::hiwords(x), l128(c.mag)), l128(c.sub)), l128(c.bound));
}

template <bool Recip, class Blk, class R> NEPA_INLINE R cbrt64(const Blk& c, R x) {
    constexpr int N = int(sizeof(c.c) / sizeof(Row));
    const v::i128 H = v::hiwords(x);
    const v::i128 h20 = v::shr32<20>(H);
    // q = (5462 e) >> 14 = floor(e/3) for every e; rem = e - q - 2q.
    const v::i128 e = v::iand(h20, l128(c.em));
    const v::i128 q = v::shr32<14>(v::mullo32(e, l128(c.mul)));
    const v::i128 rem = v::sub32(v::sub32(e, q), v::add32(q, q));
    const v::i128 j8 = v::shr32<12>(v::iand(H, l128(c.jm)));
    const v::i128 s = v::ior(v::iand(h20, l128(c.sb)), l128(c.bias));
    const v::i128 sh = v::shl32<20>(Recip ? v::sub32(s, q) : v::add32(s, q));
    const R S = v::from_hiwords(sh, R{});
    const R M = v::bor(v::band(x, ld<R>(c.frac)), ld<R>(c.m1));
    const R Bn = v::bor(v::band(x, ld<R>(c.top6)), ld<R>(c.mb));
    const R d = M - Bn;
    const R u = d * v::gather_f64<R>(c.RC, j8);
    R p = ld<R>(c.c[N - 1]);
    for (int i = N - 2; i >= 0; --i) p = p * u + ld<R>(c.c[i]);
    const v::i128 idx = v::add32(v::shl32<8>(rem), j8);
    if constexpr (sizeof(c.T) == 192 * 8) {
        const auto t = v::gather_f64_pairs<R>(c.T, v::shl32<1>(idx));
        const R Ah = t.a * S, Al = t.b * S;
        R r = Ah * u;
        r = r * p;
        r = r + Al;
        return Ah + r;
    } else {
        const R A = v::gather_f64<R>(c.T, idx) * S;
        R r = A * u;
        r = r * p;
        return A + r;
    }
}

} // namespace nepa::powroot_common
