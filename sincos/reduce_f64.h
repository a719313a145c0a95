// The double-precision large-argument reduction and its breakpoint
// evaluation, written once for f64x2 and f64x4 and applied by every f64
// kernel that reduces arguments of any size (sine, cosine, the paired
// sine-cosine, the tangent), each with its own copies of the tables.
//
// The 53-bit significand of xin is multiplied by 192 bits of 1/2pi aligned
// to its exponent (reduction-bit table: 2048 entries of three u64 words, most
// significant first, entry e = floor(2^(e-883)/2pi) mod 2^192) with 32-bit
// limbs, ten 32 x 32 -> 64-bit products per lane; 128 bits of the fraction of
// a turn are kept, rounded to 1/512 turn (breakpoint index k, the low 9 bits
// of the shifted sum) and the rest, in three exact pieces, is turned into
// radians r + rlo with 2pi in two parts and in one.  The sign of xin enters
// the reduction: -xin gives (512 - k) mod 512 and the negated remainder.
//
// reduce():  steps up to r, rlo (every lane, every bit pattern);
// small():   |xin| <= 2^-20 takes r = xin, rlo = +0; NaN lanes r = rlo = +0
//            (one for both element types, in sincos/trig_common.h);
// entry():   entry k of a 512-entry breakpoint table {Cl, Ch, Sh, Sl};
// rebuild(): sin(B_k + r + rlo) from the entry and the five coefficients
//            (cosine: the quarter-turned table).
// Every floating-point step is one f64 operation, rounded to nearest, in the
// grouping written.
#pragma once

#include <stdint.h>

#include "frame/rows.h"
#include "sincos/trig_common.h"

namespace nepa::trig::f64 {

namespace detail {

NEPA_INLINE const unsigned char* at(const void* t, int off) { return static_cast<const unsigned char*>(t) + off; }

// Entry e (24 bytes) of two lanes whose byte offsets are dwords 0 and 2.
NEPA_INLINE void words2(const uint64_t* t, v::i128 off, v::i128& w0, v::i128& w1, v::i128& w2) {
    const int o0 = _mm_cvtsi128_si32(off), o1 = _mm_extract_epi32(off, 2);
    const v::i128 a0 = _mm_loadu_si128(reinterpret_cast<const v::i128*>(at(t, o0)));
    const v::i128 a1 = _mm_loadu_si128(reinterpret_cast<const v::i128*>(at(t, o1)));
    const v::i128 b0 = _mm_loadl_epi64(reinterpret_cast<const v::i128*>(at(t, o0 + 16)));
    const v::i128 b1 = _mm_loadl_epi64(reinterpret_cast<const v::i128*>(at(t, o1 + 16)));
    w0 = _mm_unpacklo_epi64(a0, a1);
    w1 = _mm_unpackhi_epi64(a0, a1);
    w2 = _mm_unpacklo_epi64(b0, b1);
}
NEPA_INLINE void words(const uint64_t* t, v::i128 off, v::i128& w0, v::i128& w1, v::i128& w2) { words2(t, off, w0, w1, w2); }
NEPA_INLINE void words(const uint64_t* t, v::i256 off, v::i256& w0, v::i256& w1, v::i256& w2) {
    words_of_halves([t](v::i128 h, v::i128& a, v::i128& b, v::i128& c) NEPA_LAMBDA { words2(t, h, a, b, c); }, off, w0, w1, w2);
}

// Entry k (32 bytes) of two lanes whose byte offsets are dwords 0 and 2.
NEPA_INLINE Entry<v::f64x2> entry2(const uint64_t* t, v::i128 off) {
    const int o0 = _mm_cvtsi128_si32(off), o1 = _mm_extract_epi32(off, 2);
    const __m128d p0 = _mm_loadu_pd(reinterpret_cast<const double*>(at(t, o0)));
    const __m128d q0 = _mm_loadu_pd(reinterpret_cast<const double*>(at(t, o0 + 16)));
    const __m128d p1 = _mm_loadu_pd(reinterpret_cast<const double*>(at(t, o1)));
    const __m128d q1 = _mm_loadu_pd(reinterpret_cast<const double*>(at(t, o1 + 16)));
    return {_mm_unpacklo_pd(p0, p1), _mm_unpackhi_pd(p0, p1), _mm_unpacklo_pd(q0, q1), _mm_unpackhi_pd(q0, q1)};
}

} // namespace detail

// The evaluation's corrections on |r| <= pi/512 (half a breakpoint step):
// sin r - r ~ r^3 (S3 + S5 r^2) and cos r - 1 ~ r^2 (C2 + C4 r^2 + C6 r^4),
// their errors those of sin r and cos r.
// A group of rows for the blocks of the kernels that rebuild.
struct rebuild_rows {
    Row S3 = rowd(-0x1.5555555554448p-3), S5 = rowd(0x1.1110fabb3551cp-7);
    Row C2 = rowd(-0x1p-1), C4 = rowd(0x1.5555555554ccfp-5), C6 = rowd(-0x1.6c16ab163b2d7p-10);
};
// Their records (frame/poly.h).
inline constexpr auto rebuild_sin_poly = approx::f64("sin f64 reconstruction", approx::Fn::sin, approx::pi / 512)
    .relative("4.07648396e-19")
    .x(1).cs(3, 2, rebuild_rows{}.S3, rebuild_rows{}.S5);
inline constexpr auto rebuild_cos_poly = approx::f64("cos f64 reconstruction", approx::Fn::cos, approx::pi / 512)
    .relative("1.91523113e-24")
    .x(0).cs(2, 2, rebuild_rows{}.C2, rebuild_rows{}.C4, rebuild_rows{}.C6);

template <class R> NEPA_INLINE Entry<R> entry(const uint64_t* table, v::bits_of<R> k) {
    const v::bits_of<R> off = v::shl64<5>(k);
    if constexpr (sizeof(R) == 16) {
        return detail::entry2(table, off);
    } else {
        const Entry<v::f64x2> a = detail::entry2(table, v::lo(off)), b = detail::entry2(table, v::hi(off));
        return join(a, b);
    }
}

template <class R> NEPA_INLINE Reduced<R> reduce(R xin, const uint64_t* table) {
    const v::bits_of<R> xb = v::bits(xin);
    const v::bits_of<R> s = v::iand(xb, v::splat64<v::bits_of<R>>(0x8000000000000000ull));
    const v::bits_of<R> e = v::iand(v::shr64<52>(xb), v::splat64<v::bits_of<R>>(0x7ffull));
    const v::bits_of<R> m = v::ior(v::iand(xb, v::splat64<v::bits_of<R>>(0x000fffffffffffffull)), v::splat64<v::bits_of<R>>(0x0010000000000000ull));
    v::bits_of<R> W0, W1, W2;
    detail::words(table, v::add64(v::shl64<4>(e), v::shl64<3>(e)), W0, W1, W2);
    const v::bits_of<R> lmask = v::splat64<v::bits_of<R>>(0xffffffffull);
    auto h32 = [](v::bits_of<R> a) NEPA_LAMBDA { return v::shr64<32>(a); };
    auto l32 = [&](v::bits_of<R> a) NEPA_LAMBDA { return v::iand(a, lmask); };
    // mul_u32 reads the low halves: ml = m, W*l = W*.
    const v::bits_of<R> mh = h32(m), ml = m;
    const v::bits_of<R> W0h = h32(W0), W1h = h32(W1), W2h = h32(W2);
    const v::bits_of<R> p_ml_W1l = mul_u32(ml, W1), p_ml_W1h = mul_u32(ml, W1h), p_ml_W0l = mul_u32(ml, W0);
    const v::bits_of<R> P64 = v::add64(v::add64(l32(p_ml_W1l), mul_u32(mh, W2h)), v::add64(h32(mul_u32(ml, W2h)), h32(mul_u32(mh, W2))));
    const v::bits_of<R> P96 = v::add64(v::add64(h32(P64), l32(p_ml_W1h)), v::add64(mul_u32(mh, W1), h32(p_ml_W1l)));
    const v::bits_of<R> P128 = v::add64(v::add64(h32(P96), l32(p_ml_W0l)), v::add64(mul_u32(mh, W1h), h32(p_ml_W1h)));
    const v::bits_of<R> P160 = v::add64(v::add64(h32(P128), l32(mul_u32(ml, W0h))), v::add64(mul_u32(mh, W0), h32(p_ml_W0l)));
    const v::bits_of<R> HI = v::ior(v::shl64<32>(P160), l32(P128));
    const v::bits_of<R> LO = v::ior(v::shl64<32>(P96), l32(P64));
    // +-(1 + the first 52 bits of the turn), rounded to 1/512 turn.
    const R SH = v::splat<R>(0x1.8p+43);
    const R a = v::from_bits<R>(v::ior(v::ior(s, v::splat64<v::bits_of<R>>(0x3ff0000000000000ull)), v::shr64<12>(HI)));
    const R b = a + SH;
    const v::bits_of<R> k = v::iand(v::bits(b), v::splat64<v::bits_of<R>>(0x1ffull));
    const R t_hi = a - (b - SH);
    // Bits 53 to 104 and 105 to 128, spliced into +-2^-52 and +-2^-104.
    const v::bits_of<R> M1 = v::ior(s, v::splat64<v::bits_of<R>>(0x3cb0000000000000ull));
    const v::bits_of<R> M2 = v::ior(s, v::splat64<v::bits_of<R>>(0x3970000000000000ull));
    const v::bits_of<R> D1 = v::ior(M1, v::ior(v::shl64<40>(v::iand(HI, v::splat64<v::bits_of<R>>(0xfffull))), v::shr64<24>(LO)));
    const v::bits_of<R> D2 = v::ior(M2, v::shl64<28>(v::iand(LO, v::splat64<v::bits_of<R>>(0xffffffull))));
    const R t_mid = v::from_bits<R>(D1) - v::from_bits<R>(M1);
    const R t_low = v::from_bits<R>(D2) - v::from_bits<R>(M2);
    // The remainder in turns as a pair, then in radians.
    const R u = t_hi + t_mid;
    const R ul = (t_mid + (t_hi - u)) + t_low;
    const R uh = v::band(u, v::splat64<R>(0xfffffffff8000000ull));
    const R um = u - uh;
    const R hi2pi = v::splat<R>(0x1.921fb54p+2), lo2pi = v::splat<R>(0x1.10b4611a62633p-28);
    const R pi2 = v::splat<R>(0x1.921fb54442d18p+2);
    const R Rh = hi2pi * uh;
    const R L = (hi2pi * um + lo2pi * uh) + (pi2 * ul + lo2pi * um);
    const R r = Rh + L;
    const R rlo = (Rh - r) + L;
    return {k, r, rlo};
}

// Tiny and NaN lanes (sincos/trig_common.h).
using trig::small;

// sin(B_k + r + rlo) = (Sh + Sl) cos r + (Ch + Cl) sin r + rlo cos(B + r),
// with Sl cos r taken as Sl.
template <class R> NEPA_INLINE R rebuild(const Reduced<R>& q, const Entry<R>& t, R S3, R S5, R C2, R C4, R C6) {
    const R r = q.r;
    const R pa = r * t.ch;
    const R pb = r * t.cl;
    const R c = t.sh + pa;
    const R main = pb + c;
    const R e1 = (t.sh - c) + pa;
    const R e2 = (c - main) + pb;
    const R corr = e2 + e1;
    const R r2 = r * r;
    const R C = t.cl + t.ch;
    const R ps = ((S5 * r2 + S3) * r2) * r;
    const R w = ps * C + corr;
    const R pc = ((C6 * r2 + C4) * r2 + C2) * r2;
    const R z = pc * t.sh + w;
    const R tail = q.rlo * (C - r * t.sh) + t.sl;
    return main + (z + tail);
}

} // namespace nepa::trig::f64
