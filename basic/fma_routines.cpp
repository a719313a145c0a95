// Exact fused multiply-add routines.
//
// Operand classes whose fused result ordinary arithmetic already delivers
// (NaNs, infinities, zeros, a factor of magnitude one, a zero addend) are
// evaluated with scalar SSE operations, which round in the SSE unit's mode.
// Everything else takes the exact path: the product of the significands is
// formed exactly in integers, the addend is aligned to it with everything
// shifted out jammed into a sticky bit, the two are added or subtracted
// exactly, and the sum is normalised and rounded in software in the
// direction of the x87 control word's rounding field.
//
// Flags of the exact path: underflow is raised when the result is inexact and
// tiny after rounding (rounded to the full significand with an unbounded
// exponent, it still lies below the smallest normal), the rule this
// processor's own fused multiply-add follows; overflow through a product of
// large powers of two; in f64 inexact through 1 + 2^-1000.
#include <stdint.h>

#include "basic/fma.h"
#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::basic {
namespace {

// Rounding-control field of the x87 control word.
enum : unsigned { rc_nearest = 0, rc_down = 1, rc_up = 2, rc_to_zero = 3 };

NEPA_INLINE unsigned x87_rounding() {
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return (cw >> 10) & 3u;
}

// Whether the truncated magnitude is incremented.  `cmp` compares the
// discarded part with half an ulp (-1 below, 0 equal, 1 above), `inexact`
// tells whether anything nonzero was discarded.
NEPA_INLINE bool increments(unsigned rc, bool neg, bool odd, int cmp, bool inexact) {
    switch (rc) {
        case rc_nearest: return cmp > 0 || (cmp == 0 && odd);
        case rc_up: return inexact && !neg;
        case rc_down: return inexact && neg;
        default: return false;
    }
}

// Discarded bits held left-aligned in a 64-bit word, compared with half.
NEPA_INLINE int cmp_half(uint64_t disc) {
    return disc > 0x8000000000000000ull ? 1 : disc == 0x8000000000000000ull ? 0 : -1;
}

// ---------------------------------------------------------------------------
// A finite nonzero magnitude as m * 2^(e - bias - p), 2^p <= m < 2^(p+1) for
// the p stored significand bits (f32: m * 2^(e - 150); f64: m * 2^(e - 1075));
// a subnormal gets a normalised m and an exponent e <= 0.
template <class T> struct Unpacked {
    typename ieee<T>::U m;
    int e;
};
template <class T> NEPA_INLINE Unpacked<T> unpack(typename ieee<T>::U mag) {
    using U = typename ieee<T>::U;
    constexpr int p = ieee<T>::m;
    const U field = mag >> p, frac = mag & ieee<T>::frac;
    if (field) return {frac | (U(1) << p), int(field)};
    int s;
    if constexpr (sizeof(U) == 4) s = __builtin_clz(frac) - (31 - p);
    else s = __builtin_clzll(frac) - (63 - p);
    return {frac << s, 1 - s};
}

// ---------------------------------------------------------------------------
// f32.

int exact_f32(uint32_t ba, uint32_t bb, uint32_t bc, float* r) {
    const unsigned rc = x87_rounding();
    const Unpacked<float> a = unpack<float>(ba & 0x7fffffffu), b = unpack<float>(bb & 0x7fffffffu), c = unpack<float>(bc & 0x7fffffffu);
    const bool sp = (ba ^ bb) >> 31, sc = bc >> 31;

    // Both operands as 64-bit fixed point with the leading one at bit 61
    // (two bits of headroom for the carry of a sum); the low bits are zero.
    uint64_t p = uint64_t(a.m) * b.m;  // exact, in [2^46, 2^48)
    int ep = a.e + b.e - 300;          // p * 2^ep
    const int lp = p >> 47 ? 14 : 15;
    p <<= lp;
    ep -= lp;
    const uint64_t q = uint64_t(c.m) << 38;
    const int eq = c.e - 188;

    // L is the operand of larger magnitude; S is shifted right to its scale,
    // the bits shifted out jammed into bit 0.  L's low bits are zero, so the
    // jammed sum or difference rounds as the exact one would at every
    // position two or more bits above bit 0.
    const bool swap = eq > ep || (eq == ep && q > p);
    const uint64_t L = swap ? q : p;
    uint64_t S = swap ? p : q;
    const int eL = swap ? eq : ep;
    const int d = eL - (swap ? ep : eq);
    const bool neg = swap ? sc : sp;
    if (d >= 64) S = 1;
    else if (d > 0) S = (S >> d) | uint64_t((S << (64 - d)) != 0);
    uint64_t R = sp == sc ? L + S : L - S;
    if (R == 0) {  // exact cancellation
        put_bits(r, rc == rc_down ? 0x80000000u : 0u);
        return ok;
    }
    const int lz = __builtin_clzll(R);
    R <<= lz;
    const int E = eL - lz + 190;  // biased exponent of the leading one
    const float big = neg ? -0x1p100f : 0x1p100f;
    if (E >= 255) {
        put(r, mul_ord(big, 0x1p100f));
        return ok;
    }

    // Keep 24 bits, fewer below the normal range.
    const int sh = E >= 1 ? 40 : 41 - E;
    uint64_t kept, disc;
    if (sh < 64) { kept = R >> sh; disc = R << (64 - sh); }
    else if (sh == 64) { kept = 0; disc = R; }
    else { kept = 0; disc = 1; }  // below half the smallest subnormal
    uint32_t mag = uint32_t(kept) + (E >= 1 ? uint32_t(E - 1) << 23 : 0u);
    const bool inexact = disc != 0;
    if (increments(rc, neg, mag & 1, cmp_half(disc), inexact)) ++mag;  // a full fraction carries into the exponent
    if (mag >= 0x7f800000u) {
        put(r, mul_ord(big, 0x1p100f));
        return ok;
    }
    if (inexact && E <= 0) {
        // Tiny unless rounding to 24 bits with an unbounded exponent reaches
        // the smallest normal.
        const uint64_t k24 = R >> 40, d24 = R << 24;
        const bool reaches = E == 0 && k24 == 0xffffffu && increments(rc, neg, true, cmp_half(d24), d24 != 0);
        if (!reaches) raise_mul(0x1p-100f, 0x1p-100f);
    }
    put_bits(r, mag | (neg ? 0x80000000u : 0u));
    return ok;
}

// ---------------------------------------------------------------------------
// f64: the same on 128-bit fixed point (pairs of 64-bit words).
struct U128 {
    uint64_t hi, lo;
};
NEPA_INLINE bool nonzero(U128 x) { return (x.hi | x.lo) != 0; }
NEPA_INLINE bool greater(U128 x, U128 y) { return x.hi > y.hi || (x.hi == y.hi && x.lo > y.lo); }
NEPA_INLINE U128 add(U128 x, U128 y) {
    const uint64_t lo = x.lo + y.lo;
    return {x.hi + y.hi + (lo < x.lo), lo};
}
NEPA_INLINE U128 sub(U128 x, U128 y) { return {x.hi - y.hi - (x.lo < y.lo), x.lo - y.lo}; }
NEPA_INLINE U128 shl(U128 x, int n) {  // 0 <= n < 128
    if (n == 0) return x;
    if (n < 64) return {x.hi << n | x.lo >> (64 - n), x.lo << n};
    return {x.lo << (n - 64), 0};
}
NEPA_INLINE U128 shr(U128 x, int n) {  // 0 <= n < 128
    if (n == 0) return x;
    if (n < 64) return {x.hi >> n, x.lo >> n | x.hi << (64 - n)};
    return {0, x.hi >> (n - 64)};
}
NEPA_INLINE U128 shr_jam(U128 x, int n) {
    if (n == 0) return x;
    if (n >= 128) return {0, uint64_t(nonzero(x))};
    U128 y = shr(x, n);
    y.lo |= uint64_t(nonzero(shl(x, 128 - n)));
    return y;
}
NEPA_INLINE int clz(U128 x) { return x.hi ? __builtin_clzll(x.hi) : 64 + __builtin_clzll(x.lo); }
NEPA_INLINE int cmp_half(U128 disc) {
    if (disc.hi != 0x8000000000000000ull) return disc.hi > 0x8000000000000000ull ? 1 : -1;
    return disc.lo ? 1 : 0;
}

// 53 x 53 -> 106-bit product from four 32 x 32 -> 64-bit products.
NEPA_INLINE U128 mul53(uint64_t x, uint64_t y) {
    const uint32_t xl = uint32_t(x), xh = uint32_t(x >> 32), yl = uint32_t(y), yh = uint32_t(y >> 32);
    const uint64_t ll = uint64_t(xl) * yl, lh = uint64_t(xl) * yh, hl = uint64_t(xh) * yl, hh = uint64_t(xh) * yh;
    const uint64_t mid = lh + hl;  // below 2^54
    const uint64_t lo = ll + (mid << 32);
    return {hh + (mid >> 32) + (lo < ll), lo};
}

int exact_f64(uint64_t ba, uint64_t bb, uint64_t bc, double* r) {
    const uint64_t mag_mask = 0x7fffffffffffffffull;
    const unsigned rc = x87_rounding();
    const Unpacked<double> a = unpack<double>(ba & mag_mask), b = unpack<double>(bb & mag_mask), c = unpack<double>(bc & mag_mask);
    const bool sp = (ba ^ bb) >> 63, sc = bc >> 63;

    // Leading one at bit 125; the low bits are zero.
    U128 p = mul53(a.m, b.m);  // exact, in [2^104, 2^106)
    int ep = a.e + b.e - 2150;
    const int lp = p.hi >> 41 ? 20 : 21;
    p = shl(p, lp);
    ep -= lp;
    const U128 q = {c.m << 9, 0};
    const int eq = c.e - 1075 - 73;

    const bool swap = eq > ep || (eq == ep && greater(q, p));
    const U128 L = swap ? q : p;
    const int eL = swap ? eq : ep;
    const U128 S = shr_jam(swap ? p : q, eL - (swap ? ep : eq));
    const bool neg = swap ? sc : sp;
    U128 R = sp == sc ? add(L, S) : sub(L, S);
    if (!nonzero(R)) {
        put_bits(r, rc == rc_down ? 0x8000000000000000ull : 0ull);
        return ok;
    }
    const int lz = clz(R);
    R = shl(R, lz);
    const int E = eL - lz + 1150;
    const double big = neg ? -0x1p1000 : 0x1p1000;
    if (E >= 2047) {
        put(r, mul_ord(big, 0x1p1000));
        return ok;
    }

    // Keep 53 bits, fewer below the normal range.
    const int sh = E >= 1 ? 75 : 76 - E;
    uint64_t kept;
    U128 disc;
    if (sh < 128) { kept = shr(R, sh).lo; disc = shl(R, 128 - sh); }
    else if (sh == 128) { kept = 0; disc = R; }
    else { kept = 0; disc = {0, 1}; }
    uint64_t mag = kept + (E >= 1 ? uint64_t(E - 1) << 52 : 0ull);
    const bool inexact = nonzero(disc);
    if (inexact) raise_add(1.0, 0x1p-1000);
    if (increments(rc, neg, mag & 1, cmp_half(disc), inexact)) ++mag;
    if (mag >= 0x7ff0000000000000ull) {
        put(r, mul_ord(big, 0x1p1000));
        return ok;
    }
    if (inexact && E <= 0) {
        const uint64_t k53 = shr(R, 75).lo;
        const U128 d53 = shl(R, 53);
        const bool reaches = E == 0 && k53 == 0x001fffffffffffffull && increments(rc, neg, true, cmp_half(d53), nonzero(d53));
        if (!reaches) raise_mul(0x1p-1000, 0x1p-1000);
    }
    put_bits(r, mag | (neg ? 0x8000000000000000ull : 0ull));
    return ok;
}

// ---------------------------------------------------------------------------
// Classification: the first matching rule decides.
template <class T> NEPA_INLINE int fused(const T* pa, const T* pb, const T* pc, T* r) {
    using I = ieee<T>;
    using B = typename I::U;
    constexpr B inf = I::expo, one = bits(T(1));
    const T a = *pa, b = *pb, c = *pc;
    const B ba = bits(a), bb = bits(b), bc = bits(c);
    const B ua = ba & I::mag, ub = bb & I::mag, uc = bc & I::mag;
    if (ua > inf || ub > inf) {                  // a's NaN, else b's, quieted
        put(r, add_ord(mul_ord(a, b), c));
    } else if (uc > inf) {                       // c's NaN, quieted
        if constexpr (sizeof(T) == 4) put(r, add_ord(a, c));
        else put(r, add_ord(c, a));
    } else if (ua == inf || ub == inf) {         // infinity, or 0 x inf and inf - inf
        put(r, add_ord(mul_ord(a, b), c));
    } else if (uc == inf) {
        put_bits(r, bc);
    } else if (ua == 0 || ub == 0) {             // the product is an exact zero
        put(r, add_ord(mul_ord(a, b), c));
    } else if (uc == 0) {
        // a * b is the exact sum: its rounding is the fused result, also a
        // zero of the product's sign when it underflows that far.
        put(r, mul_ord(a, b));
    } else if (ua == one || ub == one) {         // the product is exact
        put(r, add_ord(mul_ord(a, b), c));
    } else {
        if constexpr (sizeof(T) == 4) return exact_f32(ba, bb, bc, r);
        else return exact_f64(ba, bb, bc, r);
    }
    return ok;
}

} // namespace

int fma_f32(const float* a, const float* b, const float* c, float* r) { return fused(a, b, c, r); }
int fma_f64(const double* a, const double* b, const double* c, double* r) { return fused(a, b, c, r); }

} // namespace nepa::basic
