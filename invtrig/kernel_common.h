// Pieces the inverse trigonometric kernels share: the high-word range test,
// the f64 reciprocal seed and lane-by-lane table reads.
#pragma once

#include "frame/frame.h"
#include "invtrig/invtrig.h"

// atan(t)/pi ~ t (P0 + P1 s + ... + P21 s^21), s = t^2, |t| <= 1; the f64
// full-precision atanpi and atan2pi blocks hold one copy each.
#define NEPA_ATANPI64_FULL_POLY(P)                                                                                       \
    Row P##0 = rowd(0x1.45f306dc9c883p-2), P##1 = rowd(-0x1.b2995e7b7b5edp-4), P##2 = rowd(0x1.04c26be3af8d5p-4);        \
    Row P##3 = rowd(-0x1.7483758df91cfp-5), P##4 = rowd(0x1.21bb94433ed0ap-5), P##5 = rowd(-0x1.da1baa68634ecp-6);       \
    Row P##6 = rowd(0x1.912af904b4dd1p-6), P##7 = rowd(-0x1.5bac83a460e3ep-6), P##8 = rowd(0x1.32bc4f824f7c6p-6);        \
    Row P##9 = rowd(-0x1.124120821ba9dp-6), P##10 = rowd(0x1.eea5306d0465fp-7), P##11 = rowd(-0x1.be48c140df0c8p-7);     \
    Row P##12 = rowd(0x1.8ca8ee19b9723p-7), P##13 = rowd(-0x1.5278cbef8b02ep-7), P##14 = rowd(0x1.0bad5cf20a9edp-7);     \
    Row P##15 = rowd(-0x1.78ac56b6fecf2p-8), P##16 = rowd(0x1.c3a72776ac84dp-9), P##17 = rowd(-0x1.b8ddb0f1cd2c5p-10);   \
    Row P##18 = rowd(0x1.4c3c0c907686fp-11), P##19 = rowd(-0x1.6798a20dc9977p-13), P##20 = rowd(0x1.ee969b7db1149p-16);  \
    Row P##21 = rowd(-0x1.435d571d7fb69p-19);

// atan(t)/pi ~ t (P0 + P1 s + ... + P9 s^9), s = t^2, |t| <= 1; the f64
// native atanpi and atan2pi blocks hold one copy each.
#define NEPA_ATANPI64_NATIVE_POLY(P)                                                                               \
    Row P##0 = rowd(0x1.45f306cf77b05p-2), P##1 = rowd(-0x1.b299337e33714p-4), P##2 = rowd(0x1.04bc92a8107f5p-4);  \
    Row P##3 = rowd(-0x1.73e3559d3a6f6p-5), P##4 = rowd(0x1.1d4b346c946cdp-5), P##5 = rowd(-0x1.b4b49880fa76p-6);  \
    Row P##6 = rowd(0x1.2bcdb8589ee51p-6), P##7 = rowd(-0x1.4094eca14a044p-7), P##8 = rowd(0x1.bde7db93e8b55p-9);  \
    Row P##9 = rowd(-0x1.2329940f01541p-11);

namespace nepa::fam::invtrig_common {

// The block of element type T and class C among a function's four.
template <class T, Cls C, class F32Full, class F32Native, class F64Full, class F64Native>
constexpr const auto& block_of(const F32Full& ff, const F32Native& fn, const F64Full& df, const F64Native& dn) {
    if constexpr (sizeof(T) == 4) {
        if constexpr (C == Cls::full) return ff;
        else return fn;
    } else {
        if constexpr (C == Cls::full) return df;
        else return dn;
    }
}

// The two polynomials' records (frame/poly.h), on their rows as the macros
// write them.
struct atanpi64_full_rows {
    NEPA_ATANPI64_FULL_POLY(P)
};
struct atanpi64_native_rows {
    NEPA_ATANPI64_NATIVE_POLY(P)
};
inline constexpr auto atanpi64_full_poly = approx::f64("atanpi atan2pi f64 full", approx::Fn::atanpi, 1)
    .relative("1.16943e-16")
    .cs(1, 2, atanpi64_full_rows{}.P0, atanpi64_full_rows{}.P1, atanpi64_full_rows{}.P2, atanpi64_full_rows{}.P3,
        atanpi64_full_rows{}.P4, atanpi64_full_rows{}.P5, atanpi64_full_rows{}.P6, atanpi64_full_rows{}.P7,
        atanpi64_full_rows{}.P8, atanpi64_full_rows{}.P9, atanpi64_full_rows{}.P10, atanpi64_full_rows{}.P11,
        atanpi64_full_rows{}.P12, atanpi64_full_rows{}.P13, atanpi64_full_rows{}.P14, atanpi64_full_rows{}.P15,
        atanpi64_full_rows{}.P16, atanpi64_full_rows{}.P17, atanpi64_full_rows{}.P18, atanpi64_full_rows{}.P19,
        atanpi64_full_rows{}.P20, atanpi64_full_rows{}.P21);
inline constexpr auto atanpi64_native_poly = approx::f64("atanpi atan2pi f64 native", approx::Fn::atanpi, 1)
    .relative("2.40357e-09").absolute("5.9638139355e-10")
    .cs(1, 2, atanpi64_native_rows{}.P0, atanpi64_native_rows{}.P1, atanpi64_native_rows{}.P2,
        atanpi64_native_rows{}.P3, atanpi64_native_rows{}.P4, atanpi64_native_rows{}.P5, atanpi64_native_rows{}.P6,
        atanpi64_native_rows{}.P7, atanpi64_native_rows{}.P8, atanpi64_native_rows{}.P9);

// The record of the square root's correction of the arcsine kernels,
// (1 + h/2)^(-1/2) ~ 1 - h (c1 + c2 h + ...) on |h| <= 6 * 2^-12, from the
// rows c1, c2, ... of an f32 or f64 block.
template <class T, class... Rs> constexpr approx::Poly sqrt_correction_record(const char* what, const char* rel, const Rs&... c) {
    approx::Poly p = sizeof(T) == 4 ? approx::f32(what, approx::Fn::pow1p, 6 * 0x1p-12) : approx::f64(what, approx::Fn::pow1p, 6 * 0x1p-12);
    p = p.arg(0, 2).power(-1, 2).relative(rel).x(0);
    int k = 1;
    ((p = p.c(c, k++, -1)), ...);
    return p;
}


// 32-bit lanes where a >= b, both read as signed integers.
template <class I> NEPA_INLINE I ge32(I a, I b) { return v::ixor(v::gt32(b, a), v::eq32(a, a)); }

// The range test on 32-bit words h (the bits of an f32 magnitude, or the
// high word of an f64 magnitude): flagged where h - off >= bound as signed
// integers, that is below the low end or from the high end upwards.
template <class I> NEPA_INLINE I out_of_range(I h, const Row& off, const Row& bound) {
    return ge32(v::sub32(h, ld<I>(off)), ld<I>(bound));
}

// f64 reciprocal seed of d without a division: the f32 reciprocal
// approximation of 1.f, f the leading 20 fraction bits of d, its exponent
// and leading fraction bits moved into an f64 high word, the f32 bias taken
// off and d's power of two divided out; the low word is zero.  The block
// holds the rows fmask (0x007fffff), fone (0x3f800000), fbias (0x07f00000),
// hexp (0xfff00000) and rebuild (0x7fe00000).
template <class R, class Blk> NEPA_INLINE R recip_seed(R d, const Blk& c) {
    const v::i128 hd = v::hiwords(d);
    const v::i128 m = v::ior(v::iand(v::shl32<3>(hd), ld<v::i128>(c.fmask)), ld<v::i128>(c.fone));
    const v::i128 g = v::cast<v::i128>(v::rcp(v::cast<v::f32x4>(m)));
    const v::i128 e = v::sub32(ld<v::i128>(c.rebuild), v::iand(hd, ld<v::i128>(c.hexp)));
    const v::i128 yh = v::add32(v::sub32(v::shr32<3>(g), ld<v::i128>(c.fbias)), e);
    return v::from_hiwords(yh, R{});
}

} // namespace nepa::fam::invtrig_common
