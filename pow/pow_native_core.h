// The f64 native power core, written once for the f64 native pow, powr,
// pown and rootn and the f32 full-precision pow: ln x from the nearest
// integer R to the processor's reciprocal approximation of the significand
// (scaled to [2^-10, 2^-9)), the rounded-reciprocal log table and a cubic
// log1p, then t = y ln x, and e^t by the chord step of the exponential chord
// table.  Every operation is one rounded f64 operation in the order written.
#pragma once

#include "pow/pow_common.h"

namespace nepa::powroot_common {

struct native64_block {
    alignas(64) uint64_t T[514];   // rounded-reciprocal log table, then a zero word
    alignas(64) uint64_t E[2049];  // exponential chord table
    Row frac = row64(0x000fffffffffffff), e10 = rowd(0x1p-10), one = rowd(1.0);
    Row sw = rowd(724.0), b1023 = rowd(1023.0), b1022 = rowd(1022.0);
    // ln(1 + u) ~ u + u^2 (c2 + c3 u), |u| <= 0.875 * 2^-9.
    Row c3 = rowd(0x1.55555555543c5p-2), c2 = rowd(-0x1.ffffffffff81fp-2), ln2 = rowd(0x1.62e42fefa39efp-1);
    Row s2048 = rowd(0x1.71547652b82fep+11), half = rowd(0.5), sh52 = rowd(0x1.8p+52);
    // 2^(f/2048) ~ 1 + C f, 0 <= f <= 1, C = 2^(1/2048) - 1: the chord, above the curve; the table's factor E0
    // centres it, E0 (1 + C f) within half the chord's largest relative error.
    Row C = rowd(0x1.62f3904051fa1p-12), jmask = row64(0x7ff);
    Row mag = row32(0x7fffffff), xadd = row32(0x00100000), xbound = row32(0x00200000), ybound = row32(0x7f800000);
    Row tbound = row32(0x4086232b);
    Row abs = row64(0x7fffffffffffffff);  // pown and rootn
};
// The polynomials' records (frame/poly.h).
inline constexpr auto native64_log_poly = approx::f64("pow f64 native and f32 full, ln", approx::Fn::ln1p, 0.875 * 0x1p-9)
    .relative("1.2484673466172e-09").absolute("2.1354364219851e-12")
    .x(1).cs(2, 1, native64_block{}.c2, native64_block{}.c3);
inline constexpr auto native64_chord_poly = approx::f64("pow f64 native and f32 full, chord", approx::Fn::exp2, 0, 1)
    .arg(0, 2048).relative("1.431861569266e-08")
    .x(0).c(native64_block{}.C, 1);

// The chord step: q ~ 2^(s/2048).
template <class Blk, class R> NEPA_INLINE R chord(const Blk& c, R s) {
    const R sh = ld<R>(c.sh52);
    const R a = (s - ld<R>(c.half)) + sh;
    const R n = a - sh;
    const R f = s - n;
    const v::bits_of<R> ab = v::bits(a);
    const v::i128 j8 = v::shl32<3>(v::lowords(v::iand(ab, ldi<R>(c.jmask))));
    const R Ej = v::gather_f64<R>(c.E, j8);
    const R p = Ej + Ej * (f * ld<R>(c.C));
    return v::from_bits<R>(v::add64(v::bits(p), v::shl64<52>(v::shr64<11>(ab))));
}

template <class R> struct NativeOut {
    R q, t;
};

// X a positive normal double on the fast path (any bits elsewhere).
template <class Blk, class R> NEPA_INLINE NativeOut<R> native64(const Blk& c, R X, R y) {
    const R m = v::bor(v::band(X, ld<R>(c.frac)), ld<R>(c.e10));
    const R Ri = v::round<_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC>(v::widen(v::rcp(v::narrow(m)), R{}));
    const R u = m * Ri - ld<R>(c.one);
    const R e = v::i32_to_fp(v::shr32<20>(v::hiwords(X)), R{});
    const R bias = v::bor(v::band(v::cmp_rel<_CMP_GT_OQ>(Ri, ld<R>(c.sw)), ld<R>(c.b1023)), ld<R>(c.b1022));
    const R k = e - bias;
    const R T = v::gather_f64<R>(c.T, v::sub32(v::shr32<8>(v::hiwords(Ri)), _mm_set1_epi32(0x408000)));
    const R cu = ld<R>(c.c3) * u;
    const R uu = u * u;
    const R P = u + (cu + ld<R>(c.c2)) * uu;
    const R L = (P + T) + k * ld<R>(c.ln2);
    const R t = L * y;
    return {chord(c, t * ld<R>(c.s2048)), t};
}

// a >= b as signed 32-bit integers, per lane.
NEPA_INLINE v::i128 ge32s(v::i128 a, v::i128 b) { return v::eq32(v::max_i32(a, b), a); }
NEPA_INLINE v::i256 ge32s(v::i256 a, v::i256 b) { return v::eq32(v::max_i32(a, b), a); }

// Lanes whose high word (sign cleared by `mag` where asked) is at least the bound.
template <class R> NEPA_INLINE v::i128 hi_at_least(R x, const Row& mag, const Row& bound) {
    const v::i128 h = v::iand(v::hiwords(x), l128(mag));
    return v::eq32(v::max_i32(h, l128(bound)), h);
}
// Lanes whose X is not a positive normal finite number.
template <class R> NEPA_INLINE v::i128 not_pos_normal(R X, const Row& add, const Row& bound) {
    return v::gt32(l128(bound), v::add32(v::hiwords(X), l128(add)));
}

} // namespace nepa::powroot_common
